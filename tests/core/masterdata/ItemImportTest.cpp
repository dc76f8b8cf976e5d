/*
 * Tests the item import. ImportItemLines takes text lines and ImportItemFile takes a file path;
 * both add new Inventory rows through the fixture's TOpData and return a TItemImportResult with an
 * imported count and a list of problems, each holding a line number and a reason. The fixture adds
 * two colours and an existing item A01, and sets Inventory's NextID to 10 so the keys given to new
 * rows can be checked. The first test mixes good and faulty lines and checks which are refused,
 * what is stored and the text that report builds. The second writes the same rows once as GBK and
 * once as UTF-8 with a byte-order mark, and expects both to import.
 */
#include "ScriptedMessages.h"
#include "core/masterdata/ItemStore.h"
#include "TestAccountSet.h"
#include "core/masterdata/ItemImport.h"

#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

struct ItemImport : ::testing::Test {
    TestAccountSet set;
    ScriptedMessages messages;
    TOpData &op() { return set.op(); }
    // This setup runs before each test body. With NextID at 10, the first imported item gets
    // InventoryID 10, and the first test reads that row back.
    ItemImport()
    {
        op().ExecCommand("insert into Color(ColorID,Name) values(1,'红'),(2,'蓝')");
        op().ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName) values(1,'A01','旧衬衫')");
        op().ExecCommand("update TablesID set NextID=10 where TableName='Inventory'");
    }
};

// Collects each problem's line number in order, so the whole list of refused lines can be compared
// in one expectation.
QList<int> LinesOf(const TItemImportResult &r)
{
    QList<int> lines;
    for (const TItemImportProblem &p : r.problems)
        lines << p.line;
    return lines;
}

} // namespace

TEST_F(ItemImport, MessyLinesAreImportedOrReportedByNumber)
{
    const QStringList lines{
        "款号,货品名称,采购价,吊牌价,成本价",        // 1 header
        " A02 , 衬衫 ,50,99,60",                      // 2 spaces around
        "a01,重复的旧款,1,2,3",                       // 3 exists (other case)
        "A03,裤子,40,80",                             // 4 four fields
        "a02,又一件,1,2,3",                           // 5 twice in the file
        "A04,,1,2,3",                                 // 6 no name
        "A05,外套,五十,2,3",                          // 7 price not a number
        "A06,T恤,30,69,35,\"红,蓝\"",                 // 8 with colours
        "A07,背心,30,69,35,红/紫",                    // 9 unknown colour
        "",                                           // 10 blank: not a problem
        "\"A08\",\"短裤, 夏款\",20,,",                // 11 quoted comma, empty prices
        "A09,毛衣,nan,2,3",                           // 12 numbers no shop means
        "A10,围巾,1,-inf,3",                          // 13
        "A11,帽子,1,2,1e20",                          // 14
    };
    const TItemImportResult r = ImportItemLines(op(), lines);
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(LinesOf(r), (QList<int>{3, 4, 5, 6, 7, 9, 12, 13, 14}));
    EXPECT_EQ(r.problems.at(2).reason, "款号“a02”与第2行重复");
    EXPECT_EQ(r.problems.at(4).reason, "采购价“五十”不是有效的数字！");
    EXPECT_EQ(r.problems.at(5).reason, "没有颜色“紫”，请先在颜色资料中添加");
    EXPECT_EQ(r.problems.at(6).reason, "采购价“nan”不是有效的数字！");
    EXPECT_EQ(r.problems.at(7).reason, "吊牌价“-inf”不是有效的数字！");
    // The out-of-range value is quoted as the number is formatted back ("1e+20"), not as it was
    // typed.
    EXPECT_EQ(r.problems.at(8).reason, "成本价“1e+20”超出范围，应在-9999999999.99到9999999999.99之间！");

    EXPECT_EQ(op().ScalarText("select cInvName from Inventory where cInvCode='A01'"), "旧衬衫");
    EXPECT_EQ(op().ScalarText("select cInvCode||'|'||cInvName||'|'||iInvIPrice||'|'||iInvOPrice||'|'||iInvCPrice"
                              " from Inventory where InventoryID=10"),
              "A02|衬衫|50.0|99.0|60.0");
    // The quoted field "红,蓝" holds one comma-separated list, which becomes A06's colour group.
    EXPECT_EQ(TItemStore(op()).GetColorNames(op().ScalarInt("select InventoryID from Inventory where cInvCode='A06'")), "红,蓝");
    EXPECT_EQ(op().ScalarText("select cInvName from Inventory where cInvCode='A08'"), "短裤, 夏款");
    // One existing row plus three imported rows.
    EXPECT_EQ(op().ScalarInt("select count(*) from Inventory"), 4);
    // NextID moves from 10 to 13, one step for each imported row; refused lines use no key.
    EXPECT_EQ(op().ScalarInt("select NextID from TablesID where TableName='Inventory'"), 13);

    // report(2) spells out only the first two problems, and the closing line counts the other 9 −
    // 2 = 7.
    const QString report = r.report(2);
    EXPECT_TRUE(report.startsWith("数据导入成功！共导入 3 条记录。\r以下 9 行未导入：\r第3行：款号“a01”已存在\r第4行："))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith("……另有 7 行未一一列出。"));
}

TEST_F(ItemImport, ReadsGbkAndUtf8Files)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("B01,针织衫,10,20,12\r\nB02,风衣,30,60,35\r\n");
    // The same two CRLF-ended rows are written once GBK-encoded and once as UTF-8 behind a
    // byte-order mark. ImportItemFile gets only the path, so both encodings must be read correctly
    // from the bytes alone.
    QStringEncoder gbk("GBK");
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {{"gbk.csv", gbk.encode(text)}, {"utf8.txt", QByteArray("\xEF\xBB\xBF") + text.toUtf8()}};
    for (const auto &f : files) {
        // Removing the B rows before each pass stops the second file from finding B01 and B02
        // already present and refusing them.
        op().ExecCommand("delete from Inventory where cInvCode like 'B%'");
        QFile file(dir.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        // Closing flushes the bytes before the importer opens the same path.
        file.close();
        const TItemImportResult r = ImportItemFile(op(), file.fileName());
        EXPECT_EQ(r.imported, 2) << f.name;
        EXPECT_TRUE(r.problems.isEmpty()) << f.name;
        EXPECT_EQ(op().ScalarText("select cInvName from Inventory where cInvCode='B02'"), "风衣") << f.name;
    }
}
