/*
 * Tests the look and behaviour of master-data list windows: the search box, printing, window size
 * and row highlighting. ListLooks reuses MasterDataWindowFixture. ShownColumn reads a column
 * through the grid's model, so it sees only the rows the current filter shows. ShowActive shows
 * and activates a window so key clicks reach it. The print test lets the grid print hook write a
 * PDF and then reads the text back with the pdftotext program.
 */
#include "MasterDataGuiSupport.h"
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "gui/masterdata/MasterDataEditDialog.h"
#include "gui/masterdata/MasterDataListWindow.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GridPrint.h"
#include "gui/widgets/GridSearchBox.h"
#include "core/masterdata/MasterDataSet.h"
#include "core/foundation/AppContext.h"
#include "core/shell/UserInfo.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ListLooks : MasterDataWindowFixture {};

// columnOf maps a column name to its model column, and each row's display text is collected in
// shown order.
QStringList ShownColumn(const TDBGrid *grid, const char *column)
{
    QStringList values;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        values << grid->model()->index(r, grid->columnOf(column)).data().toString();
    return values;
}

void ShowActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    // processEvents lets the show and activation take effect before keys are sent.
    QApplication::processEvents();
}

} // namespace

TEST_F(ListLooks, SearchBoxFiltersAsOneTypesByCodeNameAndPinyin)
{
    op().ExecCommand("insert into employ(employid,employno,name,paymoney) "
                     "values(1,'E01','张三',3000),(2,'E02','李四',2500),(3,'E03','张小明',4000),(4,'E04','王五',3500)");
    TMasterDataListWindow window(MasterDataKind::Employ);
    ShowActive(window);
    window.grid()->setFocus();
    QTest::keyClick(window.grid(), Qt::Key_F, Qt::ControlModifier);
    TGridSearchBox *box = window.searchBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), box) << "Ctrl+F reaches the box";

    struct Case {
        const char *typed;
        QStringList names;
    };
    // The cases run in order on one box. TypeInto selects all first, so each case replaces the
    // previous text.
    const Case cases[] = {
        {"zs", {"张三"}},            // pinyin initials
        {"ZX", {"张小明"}},
        {"zhang", {"张三", "张小明"}}, // spelled
        {"李", {"李四"}},            // the name itself
        {"e0", {"张三", "李四", "张小明", "王五"}},
        {"E03", {"张小明"}},         // the code
        {"3000", {}},                // amounts are no search terms
        {"", {"张三", "李四", "张小明", "王五"}},
    };
    for (const Case &c : cases) {
        TypeInto(box, QString::fromUtf8(c.typed));
        // An empty string sends no keys and only selects the text, so Backspace erases it.
        if (!*c.typed)
            QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(ShownColumn(window.grid(), "name"), c.names) << c.typed;
    }
    // Esc empties the box; Enter goes on to the list
    TypeInto(box, "ls");
    // Escape with text in the box empties it and brings back all four rows without closing the
    // window.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(window.grid()->model()->rowCount(), 4);
    EXPECT_TRUE(window.isVisible()) << "an Esc that emptied the box does not close the list";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.grid());
}

// The income/expense choice still decides which items are listed while searching.
TEST_F(ListLooks, SearchKeepsTheListsOwnChoice)
{
    op().ExecCommand("insert into IEType(IETypeID,IEType,iFlag) values(1,'利息',0),(2,'房租',1),(3,'水电费',1)");
    TMasterDataListWindow window(MasterDataKind::IEType);
    // With index 1 chosen, "fz" finds 房租 (iFlag 1). With index 0 it finds nothing, because 利息 does
    // not match, so the search always stays within the chosen kind.
    window.kindChoice()->setCurrentIndex(1);
    TypeInto(window.searchBox(), "fz");
    EXPECT_EQ(ShownColumn(window.grid(), "IEType"), QStringList{"房租"});
    window.kindChoice()->setCurrentIndex(0);
    EXPECT_TRUE(ShownColumn(window.grid(), "IEType").isEmpty());
    window.searchBox()->clear();
    EXPECT_EQ(ShownColumn(window.grid(), "IEType"), QStringList{"利息"});
}

// The printed vendor list cut its codes to "GYS0…" and printed other columns than the screen.
TEST_F(ListLooks, VendorListPrintsTheScreensColumnsWithWholeCodesAndAmounts)
{
    // The 15 vendors have codes GYS001 to GYS015, long short names, a phone number and a balance
    // of 10000*v+0.5.
    for (int v = 1; v <= 15; ++v)
        op().ExecCommandParams("insert into Vendor(VendorID,cVenCode,cVenShortName,cVenName,cVenPhone,iVenBMoney) "
                               "values(?,?,?,?,?,?)",
                               {v, QStringLiteral("GYS%1").arg(v, 3, 10, QLatin1Char('0')),
                                QStringLiteral("杭州申洲针织服装%1厂").arg(v), QStringLiteral("杭州申洲针织服装有限公司"),
                                QStringLiteral("0571-8888%1").arg(v, 4, 10, QLatin1Char('0')), 10000.0 * v + 0.5});
    TMasterDataListWindow window(MasterDataKind::Vendor);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("vendors.pdf");
    QStringList titles;
    SetGridPrintHook([&](TGridPrinter &printer, bool) {
        EXPECT_EQ(printer.title, "供应商资料");
        for (int c : printer.grid().visibleColumns())
            titles << printer.grid().columnTitle(c);
        EXPECT_TRUE(printer.printToPdf(pdf));
    });
    window.acPrint->trigger();
    SetGridPrintHook(nullptr);
    // The printout carries only the three columns the screen shows.
    EXPECT_EQ(titles, QStringList({"供应商代码", "简称", "应付金额"}));

    QProcess text;
    text.start("pdftotext", {"-raw", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    // NFKC normalisation folds compatibility characters so the PDF's words compare with plain
    // strings.
    const QString page = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    const QStringList words = page.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (int v = 1; v <= 15; ++v) {
        EXPECT_TRUE(words.contains(QStringLiteral("GYS%1").arg(v, 3, 10, QLatin1Char('0')))) << v;
        // Amounts are printed with two decimals and no grouping: for v=3 the word is "30000.50".
        EXPECT_TRUE(words.contains(QString::number(10000.0 * v + 0.5, 'f', 2))) << v;
    }
    // An ellipsis in the text would mean a code was cut short.
    EXPECT_FALSE(page.contains(QChar(0x2026))) << page.toStdString();
    EXPECT_FALSE(page.contains("0571-8888")) << "the phone is no column of the list";
}

TEST_F(ListLooks, ListsOpenAtAUsefulSizeAndReopenAtTheSizeTheUserGaveThem)
{
    const QSize first = TMasterDataListWindow(MasterDataKind::Brand).sizeHint();
    EXPECT_GE(first.width(), 560);
    EXPECT_GE(first.height(), 500) << "no 420×420 lists";
    {
        // The size given before the window closes is what the next Brand window reports as its
        // sizeHint.
        TMasterDataListWindow window(MasterDataKind::Brand);
        window.resize(first);
        window.show();
        window.resize(720, 610);
        window.close();
    }
    EXPECT_EQ(TMasterDataListWindow(MasterDataKind::Brand).sizeHint(), QSize(720, 610));
    // A Bank window keeps the default height, so sizes are remembered per kind of list.
    EXPECT_EQ(TMasterDataListWindow(MasterDataKind::Bank).sizeHint().height(), first.height()) << "per window";
}

// The current row is highlighted whole; the grey ▶/*/I column beside it only repeated that.
TEST_F(ListLooks, ListsHighlightTheWholeRowWithoutAnIndicatorColumn)
{
    for (MasterDataKind kind : {MasterDataKind::Vendor, MasterDataKind::Color, MasterDataKind::Employ}) {
        TMasterDataListWindow window(kind);
        EXPECT_EQ(window.grid()->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_TRUE(window.grid()->verticalHeader()->isHidden());
    }
}
