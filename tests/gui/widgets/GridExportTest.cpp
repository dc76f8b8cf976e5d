/*
 * Exports a small sales grid to an .xlsx file with ExportGridToExcel and reads the workbook back
 * through a Python openpyxl script, so the checks see what a spreadsheet program would see.
 * ScriptedMessages stands in for the dialogs: each path put into its files queue answers one save
 * dialog, an empty queue acts as a cancelled dialog, and every message shown is recorded. Sales
 * builds a two-record data set with one hidden key column, a two-level header band and a sum
 * footer. Each test builds its own Sales, so sorting in one test does not reach another.
 */
#include "ScriptedMessages.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GridExport.h"
#include "gui/widgets/GridSetup.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Every cell of the first sheet as openpyxl reads it: numbers stay numbers, dates come back as
// ISO text, empty cells as null.
QJsonArray ReadBack(const QString &path)
{
    // The script turns date cells into ISO text because JSON has no date type, and prints the
    // sheet as a list of rows, each a list of cell values.
    const char *script = R"(
import json, sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def cell(v):
    if isinstance(v, (datetime.datetime, datetime.date)):
        return v.isoformat()
    return v
print(json.dumps([[cell(c.value) for c in row] for row in ws.iter_rows()]))
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, path});
    // EXPECT rather than ASSERT, so a failed or slow script still returns; its unparsable output
    // gives an empty array, which the callers' row-count checks then catch.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

struct Sales {
    TDataSet ds;
    TDBGrid grid;
    Sales()
    {
        // SellID has no entry in the column list below, so the grid keeps it hidden and the export
        // must leave it out.
        ds.setFieldDefs({{"SellID", FieldType::Integer}, {"cInvCode", FieldType::String, 20},
                         {"S_1", FieldType::Float}, {"S_2", FieldType::Float}, {"iNum", FieldType::Float},
                         {"iMoney", FieldType::Currency}, {"dDate", FieldType::Date}, {"bVip", FieldType::Boolean}});
        ds.createDataSet();
        // Each record leaves one cell empty, S_2 in this one and dDate in the next, so both a null
        // number and a null date are exported.
        ds.appendRecord({1, "男衬衫", 1, QVariant(), 1, 99.5, QDate(2024, 3, 5), true});
        ds.appendRecord({2, "O'Neil 夹克", 2, 3, 5, 1200.25, QVariant(), false});
        ds["iMoney"].displayFormat = "0.00";
        grid.setDataSet(&ds);
        // A "|" splits a title into band and column: 尺码 becomes one band over S, M and 合计, while
        // the other titles stand alone over both header rows.
        const TFieldArr arr{{"cInvCode", "款号", 90}, {"S_1", "尺码|S", 40}, {"S_2", "尺码|M", 40},
                            {"iNum", "尺码|合计", 50}, {"iMoney", "金额", 70}, {"dDate", "日期", 80},
                            {"bVip", "会员", 40}};
        SetupGridColumns(grid, arr, false, false);
        SumFooterExcept(grid, {});
    }
};
} // namespace

TEST(GridExport, WritesTheGridAsShown)
{
    ScriptedMessages messages;
    QTemporaryDir dir;
    Sales s;
    // Sorting by iNum descending puts the record with iNum 5 first and the one with iNum 1 second,
    // so the rows below are checked in that order.
    SortAdoByMarkers({{"iNum", {}, SortMarker::Down}}, s.ds); // the export follows the order shown
    messages.files.enqueue(dir.filePath("销售明细")); // the suffix is added
    ASSERT_TRUE(ExportGridToExcel(s.grid));
    EXPECT_EQ(messages.last(), "数据导出成功！");

    const QJsonArray rows = ReadBack(dir.filePath("销售明细.xlsx"));
    ASSERT_EQ(rows.size(), 5); // two title rows, two records, the footer
    const QJsonArray upper = rows.at(0).toArray(), lower = rows.at(1).toArray();
    EXPECT_EQ(upper.at(0).toString(), "款号");
    EXPECT_EQ(upper.at(1).toString(), "尺码");
    // The merged band keeps its text in its first cell only, so the cell to its right reads back
    // as null.
    EXPECT_TRUE(upper.at(2).isNull()) << "the band is one text spread over its columns";
    EXPECT_EQ(lower.at(1).toString(), "S");
    EXPECT_EQ(lower.at(3).toString(), "合计");
    EXPECT_EQ(upper.at(4).toString(), "金额");

    const QJsonArray first = rows.at(2).toArray(), second = rows.at(3).toArray();
    // Seven visible columns out of the eight fields.
    EXPECT_EQ(first.size(), 7) << "the hidden key column is left out";
    EXPECT_EQ(first.at(0).toString(), "O'Neil 夹克");
    EXPECT_EQ(first.at(3).toDouble(), 5.0);
    EXPECT_EQ(first.at(4).toDouble(), 1200.25);
    EXPECT_TRUE(first.at(5).isNull());
    EXPECT_EQ(first.at(6).toBool(), false);
    EXPECT_TRUE(second.at(2).isNull());
    // openpyxl reads a date cell back as a datetime, so the date comes back with a midnight time
    // part.
    EXPECT_EQ(second.at(5).toString(), "2024-03-05T00:00:00");
    EXPECT_EQ(second.at(6).toBool(), true);

    const QJsonArray footer = rows.at(4).toArray();
    EXPECT_EQ(footer.at(0).toString(), "合计");
    // The footer sums each column: S_1 gives 1 + 2 = 3 and iMoney gives 99.5 + 1200.25 = 1299.75.
    EXPECT_EQ(footer.at(1).toDouble(), 3.0);
    EXPECT_EQ(footer.at(4).toDouble(), 1299.75);
}

TEST(GridExport, CancelAndWriteFailure)
{
    ScriptedMessages messages;
    Sales s;
    // No path is queued, so the save dialog answers as cancelled: the export returns false and
    // shows nothing.
    EXPECT_FALSE(ExportGridToExcel(s.grid)); // the dialog was cancelled
    EXPECT_TRUE(messages.shown.isEmpty());

    // The folder does not exist, so writing fails; exactly one error box is expected and no
    // success message.
    messages.files.enqueue("/nonexistent-folder/out.xlsx");
    EXPECT_FALSE(ExportGridToExcel(s.grid));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, IMessageService::Kind::Error);
    EXPECT_TRUE(messages.last().startsWith("数据导出失败")) << messages.last().toStdString();
    EXPECT_FALSE(messages.saw("数据导出成功！"));
}

TEST(GridExport, FileNameEndsInTheSuffixOfWhatIsWritten)
{
    ScriptedMessages messages;
    QTemporaryDir dir;
    Sales s;
    // A typed .xls suffix is replaced by .xlsx in the same letter case, an existing .xlsx is kept,
    // and a missing suffix is added.
    const struct { const char *typed, *written; } cases[] = {
        {"plain", "plain.xlsx"}, {"old.xls", "old.xlsx"}, {"OLD2.XLS", "OLD2.XLSX"}, {"new.xlsx", "new.xlsx"},
    };
    for (const auto &c : cases) {
        messages.files.enqueue(dir.filePath(c.typed));
        ASSERT_TRUE(ExportGridToExcel(s.grid)) << c.typed;
        EXPECT_EQ(ReadBack(dir.filePath(c.written)).size(), 5) << c.typed;
    }
    // Four files for four exports, so nothing was written under the typed .xls names.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}
