/*
 * Prints grids into PDF files through the print hook and checks the result with pdftotext and
 * pdfinfo: titles, header bands repeated on each page, footer sums, page macros, page orientation,
 * and cells that are wrapped rather than cut. PdfTarget installs the hook for its lifetime, so any
 * print started while it exists goes to its file instead of the preview, and it records whether
 * the print was asked to go straight out. Template prints read HTML documents from the directory
 * set by SetGridReportDir, named after the title without its blanks, with a second document that
 * has 1 appended. Each template test resets that directory before its first check that can return,
 * so later tests do not find these documents.
 */
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GridPrint.h"
#include "gui/widgets/GridSetup.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Compatibility forms (full-width colons, CJK radicals) and blanks do not survive a round
// trip through a PDF's text: compare without them.
QString Plain(const QString &text)
{
    // NFKC folds compatibility forms, such as full-width colons, into their plain forms, so
    // expected text written with them matches what the PDF yields.
    QString s = text.normalized(QString::NormalizationForm_KC);
    // Only spaces and tabs are removed: newlines and form feeds stay, because the memo test
    // compares lines and the page count is taken from form feeds.
    s.remove(QRegularExpression(QStringLiteral("[ \\t]")));
    return s;
}

// The text of a PDF, page by page separated by form feeds.
QString PdfText(const QString &path)
{
    QProcess p;
    // -layout keeps each printed line together as one text line; "-" sends the text to standard
    // output.
    p.start("/usr/bin/pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    return Plain(QString::fromUtf8(p.readAllStandardOutput()));
}

// Only the expected text is passed through Plain, because PdfText has already done so for the
// PDF's text.
bool Has(const QString &text, const QString &expected) { return text.contains(Plain(expected)); }

// Each record is KH plus its number padded to four digits, with sizes 1 and 2, total 3 and money
// 30.5; 150 rows give codes KH0001 to KH0150.
struct Bill {
    TDataSet ds;
    TDBGrid grid;
    explicit Bill(int rows)
    {
        ds.setFieldDefs({{"cInvCode", FieldType::String, 20}, {"S_1", FieldType::Float}, {"S_2", FieldType::Float},
                         {"iNum", FieldType::Float}, {"iMoney", FieldType::Float}});
        ds.createDataSet();
        for (int r = 1; r <= rows; ++r)
            ds.appendRecord({QStringLiteral("KH%1").arg(r, 4, 10, QLatin1Char('0')), 1, 2, 3, 30.5});
        grid.setDataSet(&ds);
        const TFieldArr arr{{"cInvCode", "款号", 90}, {"S_1", "尺码|S", 40}, {"S_2", "尺码|M", 40},
                            {"iNum", "尺码|合计", 50}, {"iMoney", "金额", 70}};
        SetupGridColumns(grid, arr, false, false);
        SumFooterExcept(grid, {});
    }
};

// Prints into a PDF instead of the preview.
struct PdfTarget {
    QString path;
    bool atOnce = false;
    explicit PdfTarget(const QString &file) : path(file)
    {
        // The hook receives the printer and the straight-to-print flag; the flag is kept for the
        // test to check, and the PDF is written instead of opening the preview.
        SetGridPrintHook([this](TGridPrinter &printer, bool printAtOnce) {
            atOnce = printAtOnce;
            EXPECT_TRUE(printer.printToPdf(path));
        });
    }
    // Removing the hook keeps the lambda, which holds this, from being called after the object is
    // gone.
    ~PdfTarget() { SetGridPrintHook(nullptr); }
};
} // namespace

// Macro names are matched without regard to case, an unknown name such as Pagex is left as it
// stands, Date and ShortDate print the same yyyy.MM.dd form, and page 2 of 7 fills Page and Pages.
TEST(GridPrint, PageMacros)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Case { const char *text, *expected; };
    const Case cases[] = {
        {"第&[Page]页共&[Pages]页", "第2页共7页"},
        {"第&[page]页", "第2页"},
        {"打印日期：&[LongDate]", "打印日期：2024年3月5日"},
        {"&[Date] &[ShortDate] &[TIME]", "2024.03.05 2024.03.05 14:07:09"},
        {"&[Pagex]", "&[Pagex]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandPageMacros(QString::fromUtf8(c.text), 2, 7, when), QString::fromUtf8(c.expected)) << c.text;
}

TEST(GridPrint, TemplatePrintWithSettingsAndDocuments)
{
    TestAccountSet set;
    QTemporaryDir dir;
    SetGridReportDir(dir.path());
    // A stored TopLeft value must show up in the printed page; the blanks around it cannot be
    // checked here, because Has removes blanks.
    SimpleValues().SetValue("TopLeft", "  Qelvo服饰  ");
    {
        QFile before(dir.filePath("采购入库单.html"));
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        // The first document uses all three placeholders; the second repeats [memo], so
        // placeholders are filled in both documents.
        before.write("<html><body><h2 align=center>[title]</h2><p>[header]</p><p>备注：[memo]</p></body></html>");
        QFile after(dir.filePath("采购入库单1.html"));
        ASSERT_TRUE(after.open(QIODevice::WriteOnly));
        after.write("<p>仓库签字：________ [memo]</p>");
    }
    Bill bill(150);
    PdfTarget target(dir.filePath("bill.pdf"));
    // The angle brackets in the header check that the text is put into the HTML as it is, not read
    // as markup; the last argument is the window's footer text.
    PrintGridWithTemplate(bill.grid, "采 购 入 库 单", "供应商：华美 <公司>  单号：CR24030001", "急件",
                          "制单人：          经手人：");
    EXPECT_FALSE(target.atOnce);
    const QString text = PdfText(target.path);
    // Reset before any check, because the ASSERT below would otherwise return with the directory
    // still set.
    SetGridReportDir(QString());

    EXPECT_TRUE(Has(text, "采 购 入 库 单")) << text.left(2000).toStdString();
    EXPECT_TRUE(Has(text, "供应商：华美 <公司>")) << "placeholders filled with the text as it is";
    EXPECT_TRUE(Has(text, "备注：急件"));
    EXPECT_TRUE(Has(text, "仓库签字：________ 急件"));
    EXPECT_TRUE(Has(text, "Qelvo服饰"));
    EXPECT_TRUE(Has(text, "制单人：")) << "the window's footer text replaces BtLeft";
    EXPECT_TRUE(Has(text, "打印日期：" + QDate::currentDate().toString("yyyy年M月d日")));
    EXPECT_FALSE(Has(text, "&["));
    // pdftotext ends each page with a form feed; one more page is counted if the last page lacks
    // it.
    const int pages = text.count(QChar('\f')) + (text.endsWith('\f') ? 0 : 1);
    ASSERT_GE(pages, 3);
    EXPECT_TRUE(Has(text, QStringLiteral("第1页共%1页").arg(pages)));
    EXPECT_TRUE(Has(text, QStringLiteral("第%1页共%1页").arg(pages)));
    // 款号 and 尺码 occur nowhere else on the pages, so their counts equal the page count only if the
    // header is printed on every page.
    EXPECT_EQ(text.count(Plain("款号")), pages) << "the titles are repeated on every page";
    EXPECT_EQ(text.count(Plain("尺码")), pages);
    EXPECT_TRUE(Has(text, "KH0150"));
    EXPECT_TRUE(Has(text, "合计"));
    // 150 rows × 30.5 = 4575.
    EXPECT_TRUE(Has(text, "4575")) << "the footer sum of the money column";
}

TEST(GridPrint, TemplatePrintWithoutDocumentsPrintsTitleAndHeader)
{
    TestAccountSet set;
    QTemporaryDir dir;
    SetGridReportDir(dir.path());
    Bill bill(3);
    PdfTarget target(dir.filePath("plain.pdf"));
    // With no document of this title in the directory, the title and header still print, and an
    // empty memo and footer are passed.
    PrintGridWithTemplate(bill.grid, "调 拨 单", "收货仓：一店", "", "");
    const QString text = PdfText(target.path);
    SetGridReportDir(QString());
    EXPECT_TRUE(Has(text, "调 拨 单"));
    EXPECT_TRUE(Has(text, "收货仓：一店"));
    EXPECT_TRUE(Has(text, "第1页共1页")) << "BtCenter's default";
    EXPECT_TRUE(Has(text, "KH0003"));
}

TEST(GridPrint, AMemoOfSeveralLinesKeepsItsLines)
{
    TestAccountSet set;
    QTemporaryDir dir;
    SetGridReportDir(dir.path());
    {
        QFile before(dir.filePath("销售单.html"));
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("<p>备注：[memo]</p>");
    }
    Bill bill(2);
    PdfTarget target(dir.filePath("memo.pdf"));
    // The memo mixes a CRLF and a bare LF; both must become line breaks in the print.
    PrintGridWithTemplate(bill.grid, "销 售 单", "", "周五前送到\r\n先付一半\n余款月结", "");
    const QString text = PdfText(target.path);
    SetGridReportDir(QString());
    EXPECT_TRUE(text.contains(Plain("备注：周五前送到\n先付一半\n余款月结"))) << text.left(400).toStdString();
}

TEST(GridPrint, SimplePrint)
{
    QTemporaryDir dir;
    Bill bill(5);
    PdfTarget target(dir.filePath("simple.pdf"));
    // true asks to print straight out, which the hook records; the last argument is the text
    // printed under the list.
    PrintGridSimple(bill.grid, "操作员列表", true, "共5人");
    EXPECT_TRUE(target.atOnce);
    const QString text = PdfText(target.path);
    EXPECT_TRUE(Has(text, "操作员列表"));
    EXPECT_TRUE(Has(text, "共5人"));
    EXPECT_TRUE(Has(text, "[Qelvo软件] " + QDate::currentDate().toString("yyyy.MM.dd") + "打印"));
    EXPECT_TRUE(Has(text, "第1页"));
    EXPECT_TRUE(Has(text, "KH0005"));
    // The money column's footer sum: 5 × 30.5 = 152.5.
    EXPECT_TRUE(Has(text, "152.5"));
}

namespace {
// A vendor list as a shop has it: codes, phone and account numbers that must print whole, and
// addresses long enough to wrap.
struct Vendors {
    TDataSet ds;
    TDBGrid grid;
    explicit Vendors(int rows, bool wide)
    {
        ds.setFieldDefs({{"cVenCode", FieldType::String, 20}, {"cVenName", FieldType::String, 60},
                         {"cVenPhone", FieldType::String, 30}, {"cVenAddress", FieldType::String, 120},
                         {"cVenAccount", FieldType::String, 30}, {"ipaymoney", FieldType::Float}});
        ds.createDataSet();
        for (int r = 1; r <= rows; ++r)
            ds.appendRecord({QStringLiteral("GYS%1").arg(r, 5, 10, QLatin1Char('0')),
                             QStringLiteral("杭州申洲针织服装有限公司第%1分公司").arg(r), QString("0571-8888123" + QString::number(r % 10)),
                             QStringLiteral("浙江省杭州市萧山区经济技术开发区建设二路%1号申洲工业园区三号楼").arg(r),
                             QString("62220210011223344" + QString::number(10 + r % 90)), 30000.0 + r});
        grid.setDataSet(&ds);
        TFieldArr arr{{"cVenCode", "供应商代码", 40}, {"cVenName", "全称", 60}, {"cVenPhone", "电话", 40},
                      {"ipaymoney", "应付金额", 40}};
        // Only the wide list shows the address and account columns; the narrow list leaves them
        // hidden.
        if (wide)
            arr << TFieldAttrib("cVenAddress", "地址", 60) << TFieldAttrib("cVenAccount", "帐号", 40);
        SetupGridColumns(grid, arr, false, false);
        ds.fieldByName("ipaymoney").displayFormat = "0.00";
    }
};

// -raw keeps the text in the order it was drawn, so a wrapped cell's pieces follow one another;
// blanks are kept here so the callers can split the text into words.
QString RawPdfText(const QString &path)
{
    QProcess p;
    p.start("/usr/bin/pdftotext", {"-raw", path, "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

QString PdfPageSize(const QString &path)
{
    QProcess p;
    p.start("/usr/bin/pdfinfo", {path});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
    // Landscape only when pdfinfo reports a width greater than the height; output it cannot parse
    // counts as portrait.
    return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble() ? "landscape" : "portrait";
}
} // namespace

// Printed lists were cut to "GYS0…" where the page was too narrow for their columns.
TEST(GridPrint, ListsPrintEveryCodeAndNumberWholeAndWrapLongTexts)
{
    QTemporaryDir dir;
    struct Case {
        const char *what;
        bool wide;
        const char *page;
    };
    const Case cases[] = {
        {"a narrow list stays on a portrait page", false, "portrait"},
        {"a wide list turns the page", true, "landscape"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Vendors vendors(12, c.wide);
        // Each case writes its own file, named after its description.
        const QString pdf = dir.filePath(QString::fromUtf8(c.what) + ".pdf");
        PdfTarget target(pdf);
        PrintGridSimple(vendors.grid, "供应商资料", false, QString());
        EXPECT_EQ(PdfPageSize(pdf), QString::fromUtf8(c.page));
        const QString lines = RawPdfText(pdf);
        // Codes, phone numbers, account numbers and amounts must each stand as one whole word: a
        // cut or wrapped value would be split or missing.
        QStringList words = lines.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        QString joined = lines;
        // With all whitespace gone, a name or address wrapped over several lines joins up again
        // into its full text.
        joined.remove(QRegularExpression("\\s"));
        for (int r = 1; r <= 12; ++r) {
            vendors.ds.setRecNo(r);
            const QString code = vendors.ds["cVenCode"].asString();
            EXPECT_TRUE(words.contains(code)) << code.toStdString();
            EXPECT_TRUE(words.contains(vendors.ds["cVenPhone"].asString()));
            // 30000 + r with two decimals, as the 0.00 display format prints it, e.g. 30001.00 for
            // the first record.
            EXPECT_TRUE(words.contains(QString::number(30000.0 + r, 'f', 2)));
            EXPECT_TRUE(joined.contains(vendors.ds["cVenName"].asString()));
            if (c.wide) {
                EXPECT_TRUE(words.contains(vendors.ds["cVenAccount"].asString()));
                EXPECT_TRUE(joined.contains(vendors.ds["cVenAddress"].asString())) << "wrapped, never cut";
            } else {
                // 工业园区 occurs only in the addresses, so it must be absent when the address column
                // is hidden.
                EXPECT_FALSE(joined.contains(QStringLiteral("工业园区"))) << "only the visible columns print";
            }
        }
        // U+2026 is the ellipsis that eliding a cut text would leave.
        EXPECT_FALSE(lines.contains(QChar(0x2026))) << "nothing is elided";
    }
}

// Columns too many for even a landscape page get smaller type before anything is cut.
TEST(GridPrint, ManyColumnsGetSmallerTypeAndStayWhole)
{
    TDataSet ds;
    QList<FieldDef> defs;
    TFieldArr arr;
    // 14 columns of width 60, each value a code and a date in one word, such as K00-20240315, too
    // wide together for one landscape page at the usual type size.
    for (int c = 0; c < 14; ++c) {
        defs << FieldDef(QStringLiteral("c%1").arg(c), FieldType::String, 20);
        arr << TFieldAttrib(QStringLiteral("c%1").arg(c), QStringLiteral("列%1").arg(c), 60);
    }
    ds.setFieldDefs(defs);
    ds.createDataSet();
    QVariantList values;
    for (int c = 0; c < 14; ++c)
        values << QStringLiteral("K%1-20240315").arg(c, 2, 10, QLatin1Char('0'));
    ds.appendRecord(values);
    TDBGrid grid;
    grid.setDataSet(&ds);
    SetupGridColumns(grid, arr, false, false);

    QTemporaryDir dir;
    TGridPrinter printer(grid);
    // Optimal widths with landscapeWhenWide let the printer fit the columns first by turning the
    // page and then by smaller type, but never below minimumFontSize.
    printer.widths = TGridPrinter::ColumnWidths::Optimal;
    printer.landscapeWhenWide = true;
    ASSERT_TRUE(printer.printToPdf(dir.filePath("many.pdf")));
    EXPECT_LT(printer.printedFontSize(), 9);
    EXPECT_GE(printer.printedFontSize(), printer.minimumFontSize);
    const QStringList words = RawPdfText(dir.filePath("many.pdf")).split(QRegularExpression("\\s+"));
    for (const QVariant &v : std::as_const(values))
        EXPECT_TRUE(words.contains(v.toString())) << v.toString().toStdString();
}

TEST(GridPrint, UnwritablePdfIsReported)
{
    Bill bill(1);
    TGridPrinter printer(bill.grid);
    // printToPdf reports a file it cannot write by returning false.
    EXPECT_FALSE(printer.printToPdf("/nonexistent-folder/x.pdf"));
}
