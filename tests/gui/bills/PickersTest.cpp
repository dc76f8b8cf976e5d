/*
 * Tests three lookup windows on the small shop of BillFixture: the bill-number picker, the style
 * picker and the per-store stock display. The Pickers fixture writes sales bills straight into
 * Sell, and each test builds its window on them. The tests then check what the window lists, how
 * its rows are coloured and counted, and how searching, paging, title sorting and category choice
 * narrow or reorder the rows.
 */
#include "BillFixture.h"
#include "ScriptedMessages.h"
#include "core/data/OpData.h"
#include "gui/bills/SelBillNo.h"
#include "gui/bills/SelInventory.h"
#include "gui/bills/StoresStockDisp.h"
#include "gui/widgets/DBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TFieldArr SalesColumns()
{
    // The picker shows only these fields, under these titles: cMemo is left out, so its column
    // stays hidden.
    return {TFieldAttrib("cCode", "单号", 80), TFieldAttrib("dDate", "日期", 80), TFieldAttrib("cCusShortName", "客户", 100),
            TFieldAttrib("iNum", "数量", 60), TFieldAttrib("iAuditing", "审核", 60)};
}

struct Pickers : ::testing::Test {
    BillFixture shop;
    ScriptedMessages messages;
    TOpData &op() { return shop.op(); }

    // n sales bills, one a day backwards from 2024-06-30; the first three are a red bill, a
    // reversed one and one not audited.
    void sales(int n)
    {
        // One transaction around all the inserts, so the paging test's many bills go in with a
        // single commit.
        op().ExecCommand("begin");
        // For example, i=1 gives SellID 1, cCode "XS000001", 2024-06-30, audited, iFlag 2 and iNum
        // 1. i=3 gives XS000003 on 2024-06-28, not audited, iFlag 0.
        for (int i = 1; i <= n; ++i)
            op().ExecCommandParams("insert into Sell(SellID,cCode,dDate,CustomerID,StoreID,iAuditing,iFlag,iNum)"
                                   " values(?,?,?,1,1,?,?,?)",
                                   {i, QStringLiteral("XS%1").arg(i, 6, 10, QLatin1Char('0')),
                                    QDate(2024, 6, 30).addDays(1 - i), i == 3 ? 0 : 1, i == 1 ? 2 : i == 2 ? 1 : 0, i});
        op().ExecCommand("commit");
    }
};

} // namespace

TEST_F(Pickers, BillPickerColoursRowsCountsAndSearches)
{
    sales(5);
    TfrmSelBillNo picker(3, "SellID", "销售单", SalesColumns());
    TDBGrid *g = picker.grid();
    EXPECT_EQ(picker.totalRows(), 5);
    EXPECT_EQ(picker.counter()->text(), QStringLiteral("记录:第1行，共5行"));
    EXPECT_EQ(g->columnTitle(g->columnOf("cCode")), QStringLiteral("单号"));
    EXPECT_FALSE(g->columnVisible(g->columnOf("cMemo")));
    auto index = [&](int row, const char *field) { return g->model()->index(row, g->columnOf(field)); };
    EXPECT_EQ(index(1, "iAuditing").data().toString(), QStringLiteral("已审核"));
    EXPECT_EQ(index(2, "iAuditing").data().toString(), QString());
    g->setCurrentIndex(index(4, "cCode")); // the selection paints grey over any colour
    // Rows keep the inserted order. Row 0 is bill 1 (iFlag 2, red), row 1 is bill 2 (iFlag 1,
    // blue) and row 2 is bill 3 (not audited, green background).
    EXPECT_EQ(g->cellForeground(index(0, "cCode")), QColor(Qt::red));
    EXPECT_EQ(g->cellForeground(index(1, "cCode")), QColor(Qt::blue));
    EXPECT_EQ(g->cellBackground(index(2, "cCode")), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(g->cellBackground(index(4, "cCode")), TDBGrid::selectedCellColor());

    // The cursor starts in the search box; a part of a bill number and Enter open the one bill
    // it finds, and list the bills when there are several.
    EXPECT_EQ(picker.focusWidget(), picker.searchText());
    // Index 0 of the search column is taken here as the bill number. "0004" matches XS000004
    // alone, so Enter accepts key 4.
    picker.searchColumn()->setCurrentIndex(0);
    picker.searchText()->setText("0004");
    QTest::keyClick(picker.searchText(), Qt::Key_Return);
    EXPECT_EQ(picker.totalRows(), 1);
    EXPECT_EQ(picker.chosenKey(), 4);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // Clears the accepted result so the next search's outcome can be told apart.
    picker.setResult(0);
    // Lower-case "xs0000" still matches all five codes. The search ignores case, and several
    // matches only list the bills.
    picker.searchText()->setText("xs0000");
    QTest::keyClick(picker.searchText(), Qt::Key_Return);
    EXPECT_EQ(picker.totalRows(), 5);
    EXPECT_NE(picker.result(), QDialog::Accepted);
    picker.searchText()->setText("zz");
    picker.findChild<QPushButton *>("btnSearch")->click();
    EXPECT_EQ(picker.totalRows(), 0);
    EXPECT_EQ(picker.counter()->text(), QStringLiteral("记录:0 条"));
    picker.accept();                     // 确定 on an empty list does nothing
    EXPECT_NE(picker.result(), QDialog::Accepted);
    // With fuzzy matching on, "0000" again finds every bill.
    picker.fuzzy()->setChecked(true);
    picker.searchText()->setText("0000");
    picker.search();
    EXPECT_EQ(picker.totalRows(), 5);
}

// A chain's bills are read a page at a time, in the order of the title clicks.
TEST_F(Pickers, BillPickerReadsPagesAsTheUserScrolls)
{
    // Five bills more than two pages, so the third page read is a short one.
    sales(2 * TfrmSelBillNo::kPageRows + 5);
    TfrmSelBillNo picker(3, "SellID", "销售单", SalesColumns());
    picker.resize(800, 500);
    picker.show();
    EXPECT_EQ(picker.bills().recordCount(), TfrmSelBillNo::kPageRows);
    EXPECT_EQ(picker.totalRows(), 2 * TfrmSelBillNo::kPageRows + 5);
    picker.grid()->setFocus();
    // Ctrl+End reaches the end of the first page and reads the second. fetchMore then reads the
    // last five.
    QTest::keyClick(picker.grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(picker.bills().recordCount(), 2 * TfrmSelBillNo::kPageRows);
    picker.fetchMore();
    EXPECT_EQ(picker.bills().recordCount(), 2 * TfrmSelBillNo::kPageRows + 5);
    // no bill twice, none left out
    QSet<int> keys;
    // Collects the keys in a set: a bill read twice would leave fewer distinct keys than the bill
    // count.
    for (int r = 0; r < picker.bills().recordCount(); ++r)
        keys << picker.bills().valueAt(r, picker.bills().fieldIndex("SellID")).toInt();
    EXPECT_EQ(keys.size(), 2 * TfrmSelBillNo::kPageRows + 5);

    // a title click sorts in the database: the oldest bill first
    TDBGrid *g = picker.grid();
    // A title click reloads a single page, sorted in the database. Dates go back one day per bill,
    // so the oldest, and first, is the one with the highest key.
    g->titleClicked(g->columnOf("dDate"), Qt::NoModifier);
    EXPECT_EQ(picker.bills().recordCount(), TfrmSelBillNo::kPageRows);
    picker.bills().first();
    EXPECT_EQ(picker.chosenKey(), 2 * TfrmSelBillNo::kPageRows + 5);
}

TEST_F(Pickers, StylePickerFiltersByCategoryAndSearch)
{
    // Category 0101 sits under 01. A100 goes into the sub-category and B200 into the parent.
    op().ExecCommand("insert into InventoryC(InventoryCID,cInvCCode,cInvCName) values(1,'01','上衣'),(2,'0101','衬衫类')");
    op().ExecCommand("update Inventory set InventoryCID=2 where cInvCode='A100'");
    op().ExecCommand("update Inventory set InventoryCID=1 where cInvCode='B200'");
    TfrmSelInventory picker;
    EXPECT_EQ(picker.styles().recordCount(), 2);
    QComboBox *category = picker.categoryChoice();
    EXPECT_EQ(category->itemText(0), QStringLiteral("<全部>"));
    category->setCurrentIndex(category->findData(1));
    // only the category itself, not its sub-categories
    ASSERT_EQ(picker.styles().recordCount(), 1);
    EXPECT_EQ(picker.chosenStyle(), QStringLiteral("B200"));
    category->setCurrentIndex(0);
    // With all categories chosen again, the search box alone narrows the list.
    picker.searchBox()->setText("cs"); // 衬衫 by its pinyin initials
    ASSERT_EQ(picker.styles().recordCount(), 1);
    EXPECT_EQ(picker.chosenStyle(), QStringLiteral("A100"));
    QTest::keyClick(picker.searchBox(), Qt::Key_Return);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

TEST_F(Pickers, StoreStockListsEveryStoreOfEverySize)
{
    // Two stores hold A100 in size M: one with 4 pieces, one short by 1.
    op().ExecCommand("insert into OnHand(StoreID,cInvCode,ColorID,SizeID,iNum) values(1,'A100',1,2,4),(2,'A100',1,2,-1)");
    TfrmStoresStockDisp display("A100", BillFixture::kBlack);
    EXPECT_EQ(display.styleBox()->text(), QStringLiteral("A100"));
    EXPECT_EQ(display.colorBox()->text(), QStringLiteral("黑色"));
    ASSERT_EQ(display.list()->rowCount(), 1);
    EXPECT_EQ(display.list()->item(0, 0)->text(), QStringLiteral("M"));
    // One row per size. Each store's quantity, negatives included, follows its name; B200 gets no
    // rows at all.
    EXPECT_EQ(display.list()->item(0, 1)->text(), QStringLiteral("一号店:-1 总仓库:4"));
    EXPECT_EQ(TfrmStoresStockDisp("B200", BillFixture::kBlack).list()->rowCount(), 0);
}
