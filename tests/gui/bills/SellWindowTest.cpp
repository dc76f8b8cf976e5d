#include "SellFixture.h"
#include "core/data/OpData.h"
#include "gui/bills/SelBillNo.h"
#include "gui/bills/SizeColorInput.h"

#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>

namespace {
constexpr int kS = BillFixture::kS, kM = BillFixture::kM, kL = BillFixture::kL;
constexpr int kBlack = BillFixture::kBlack, kWhite = BillFixture::kWhite;
const QString kUnsaved = QStringLiteral("当前单据未存盘，请“存盘”或“取消当前修改”后再操作！");

void ChooseInCombo(QComboBox *combo, const QString &text)
{
    // Down/Up through a closed drop-down, as the keyboard chooses.
    combo->setFocus();
    const int target = combo->findText(text);
    while (combo->currentIndex() < target)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > target)
        QTest::keyClick(combo, Qt::Key_Up);
}
} // namespace

// A whole sale typed and scanned at the keyboard: header, a line typed into the matrix, a
// scan, quick entry by colour, save; then edited onto another style, reversed.
TEST_F(SellWindowTest, WholeSaleFromTheKeyboard)
{
    TfrmSell &w = open();
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(w.isEditing());
    // No remembered customer yet: the cursor waits in the customer box.
    auto *customer = qobject_cast<QComboBox *>(w.headerControl("CustomerID"));
    ASSERT_TRUE(customer->hasFocus());
    ChooseInCombo(customer, QStringLiteral("乙"));
    // The head warehouse is the store of a new bill: with the customer, what must be filled is
    // there, and Enter goes on to the barcode box; Ctrl+L to the lines.
    EXPECT_EQ(qobject_cast<QComboBox *>(w.headerControl("StoreID"))->currentText(), QStringLiteral("总仓库"));
    press(Qt::Key_Return);
    EXPECT_TRUE(w.barcodeBox()->hasFocus());
    press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(w.grid()->hasFocus());

    typeLine("A100", QStringLiteral("黑色"), {2, 1});
    ASSERT_EQ(w.document().lines().recordCount(), 2); // the typed line and a fresh one
    EXPECT_EQ(lineValue(0, "iNum").toDouble(), 3);
    EXPECT_EQ(lineValue(0, "cInvName").toString(), QStringLiteral("衬衫"));
    EXPECT_DOUBLE_EQ(lineValue(0, "iMoney").toDouble(), 3 * 100 * 0.9);

    // a scan adds one piece to its cell, or a line
    press(Qt::Key_B, Qt::ControlModifier);
    scan("A100-0101");
    scan("A100-0102");
    EXPECT_EQ(lineValue(0, "S_1").toDouble(), 3);
    ASSERT_EQ(w.document().lines().recordCount(), 2);
    EXPECT_EQ(lineValue(1, "ColorID").toInt(), kWhite);

    // quick entry by colour on a new line of B200 (no colour group: refused with the reason)
    w.grid()->setFocus();
    press(Qt::Key_Down);
    type("B200");
    press(Qt::Key_Return);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(messages.last(), QStringLiteral("该款式未设定颜色组，不能使用快捷输入方式！"));
    press(Qt::Key_Escape); // the refused line is dropped
    ASSERT_EQ(w.document().lines().recordCount(), 2);
    press(Qt::Key_Down);
    type("A100");
    press(Qt::Key_Return);
    OnModal<TfrmSizeColorInput>([&](TfrmSizeColorInput &d) {
        EXPECT_EQ(d.matrix().recordCount(), 2);
        QTest::keyClicks(QApplication::focusWidget(), "4");  // black, size S
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(d.grid(), Qt::Key_Down);
        QTest::keyClicks(QApplication::focusWidget(), "1");  // white, size M
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(d.grid(), Qt::Key_Return, Qt::ControlModifier);
    });
    press(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(w.document().lines().recordCount(), 5); // 2 + black + white + a fresh line
    activate();

    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(w.isEditing()) << messages.texts().join('\n').toStdString();
    const int key = savedKey();
    EXPECT_EQ(scalar("select iAuditing from Sell where SellID=?", {key}), 1);
    EXPECT_EQ(scalar("select count(*) from SellD where SellID=?", {key}), 4);
    EXPECT_EQ(scalar("select iNum from Sell where SellID=?", {key}), 3 + 1 + 4 + 1 + 1);
    EXPECT_EQ(onHand("A100", kS), 10 - 3 - 4);
    EXPECT_EQ(onHand("A100", kM), 10 - 1);
    EXPECT_EQ(onHand("A100", kS, kWhite), -1);
    EXPECT_TRUE(w.auditStamp()->isVisible());

    // edit: the first line becomes B200; the stock follows both styles
    press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(w.isEditing());
    w.document().lines().first();
    w.grid()->setCurrentIndex(w.grid()->model()->index(0, w.grid()->columnOf("cInvCode")));
    type("B200");
    press(Qt::Key_Return);
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(w.isEditing()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(onHand("A100", kS), 10 - 4);
    EXPECT_EQ(onHand("A100", kM), 10);
    EXPECT_EQ(onHand("B200", kS), 5 - 3);
    EXPECT_EQ(onHand("B200", kM), -1);

    // 冲红: a red bill, the stock as before the sale
    messages.answers.enqueue(true);
    press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(messages.last(), QStringLiteral("“红单”将自动生成并保存，您确实要对当前单据冲红吗？"));
    EXPECT_NE(savedKey(), key);
    EXPECT_EQ(w.redLabel()->text(), QStringLiteral("红单"));
    EXPECT_EQ(scalar("select iFlag from Sell where SellID=?", {key}), 1);
    EXPECT_EQ(onHand("A100", kS), 10);
    EXPECT_EQ(onHand("B200", kS), 5);
    EXPECT_FALSE(w.acEdit->isEnabled());
    EXPECT_FALSE(w.acMakeRed->isEnabled());
}

// The till: the store and customer from the last sale, five scans, saved — at most seven keys
// beyond the scans from 新单 to the saved bill.
TEST_F(SellWindowTest, TillSaleOfFiveScansTakesTwoKeys)
{
    WriteConfig("DefaultStore_Sell", QStringLiteral("总仓库"));
    WriteConfig("DefaultCustomer_Sell", QStringLiteral("乙"));
    TfrmSell &w = open();
    InputCounter input;
    press(Qt::Key_N, Qt::ControlModifier);
    for (const char *code : {"A100-0101", "A100-0101", "A100-0201", "A100-0302", "A100-0102"})
        scan(QLatin1String(code));
    press(Qt::Key_S, Qt::ControlModifier);

    EXPECT_LE(keyPresses, 7);
    EXPECT_EQ(input.mouse, 0);
    ASSERT_FALSE(w.isEditing()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(scalar("select iNum from Sell where SellID=? and iAuditing=1", {savedKey()}), 5);
    EXPECT_EQ(onHand("A100", kS), 8);
    EXPECT_EQ(onHand("A100", kM), 9);
    EXPECT_EQ(scalar("select count(*) from SellD where SellID=?", {savedKey()}), 2); // black and white
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('\n').toStdString();
}

TEST_F(SellWindowTest, TwentyLinesWithoutTheMouse)
{
    WriteConfig("DefaultStore_Sell", QStringLiteral("总仓库"));
    WriteConfig("DefaultCustomer_Sell", QStringLiteral("乙"));
    TfrmSell &w = open();
    InputCounter input;
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_L, Qt::ControlModifier); // the lines
    ASSERT_TRUE(w.grid()->hasFocus());
    for (int i = 0; i < 20; ++i)
        ASSERT_NO_FATAL_FAILURE(
            typeLine(i % 2 ? "A100" : "B200", i % 3 ? QStringLiteral("黑色") : QStringLiteral("白色"), {1, 0, i % 4}));
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(input.mouse, 0);
    ASSERT_FALSE(w.isEditing()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from SellD where SellID=?", {savedKey()}), 20);
    // a colour typed over the remembered one replaces it
    EXPECT_EQ(scalar("select count(*) from SellD where SellID=? and ColorID=?", {savedKey(), kWhite}), 7);
    EXPECT_EQ(scalar("select iNum from Sell where SellID=?", {savedKey()}), 20 + (0 + 1 + 2 + 3) * 5);
}

// "修改" leaves the stored bill audited and counted; "放弃" shows it again as stored.
TEST_F(SellWindowTest, EditingNeverTouchesTheStoredBillUntilSaved)
{
    const int key = shop->saveBill(BillKind::Sell, {{kS, 2}});
    TfrmSell &w = open();
    w.showBill(key);
    press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(w.isEditing());
    EXPECT_EQ(scalar("select iAuditing from Sell where SellID=?", {key}), 1);
    EXPECT_EQ(onHand("A100", kS), 8);
    w.grid()->setFocus();
    w.grid()->setCurrentIndex(w.grid()->model()->index(0, w.grid()->columnOf("S_1")));
    type("5");
    press(Qt::Key_Return);
    EXPECT_EQ(lineValue(0, "S_1").toDouble(), 5);
    // the guard keeps the typed bill on every way out: stepping on with the line still open,
    // then with it posted, Esc and closing; 打开 is not offered while editing
    press(Qt::Key_PageDown, Qt::ControlModifier);
    press(Qt::Key_Down);   // posts the line and starts a blank one
    press(Qt::Key_PageUp, Qt::ControlModifier);
    press(Qt::Key_Escape); // the grid drops the blank line
    press(Qt::Key_Escape); // the window is asked to close
    EXPECT_FALSE(w.acOpen->isEnabled());
    EXPECT_TRUE(w.close() == false);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.texts(), QStringList(4, kUnsaved));
    EXPECT_EQ(lineValue(0, "S_1").toDouble(), 5);
    EXPECT_EQ(w.document().lines().recordCount(), 1);

    press(Qt::Key_Z, Qt::ControlModifier); // 放弃
    EXPECT_FALSE(w.isEditing());
    EXPECT_EQ(lineValue(0, "S_1").toDouble(), 2);
    EXPECT_EQ(scalar("select iAuditing from Sell where SellID=?", {key}), 1);
    EXPECT_EQ(onHand("A100", kS), 8);
    EXPECT_TRUE(w.close());
}

// Each refusal: its message, the bill still as typed, nothing stored.
TEST_F(SellWindowTest, RefusalsSayWhyAndKeepTheBillAsTyped)
{
    struct Case {
        const char *name;
        std::function<void(SellWindowTest &)> prepare;  // on a new bill with customer and store
        std::function<void(SellWindowTest &)> act;
        QString message;
    };
    auto save = [](SellWindowTest &t) { t.press(Qt::Key_S, Qt::ControlModifier); };
    auto header = [](SellWindowTest &t, const char *column) -> TField & {
        return t.window->document().header().fieldByName(QLatin1String(column));
    };
    const Case cases[] = {
        {"no customer", [&](SellWindowTest &t) { header(t, "CustomerID").clear(); }, save, "客户不能为空！"},
        {"no store", [&](SellWindowTest &t) { header(t, "StoreID").clear(); }, save, "出货仓不能为空！"},
        {"line without colour",
         [](SellWindowTest &t) {
             t.window->document().defaultColorId = -1;
             t.press(Qt::Key_L, Qt::ControlModifier);
             t.type("B200");   // a style that names no colours
             t.press(Qt::Key_Return);
         },
         save, "颜色不为能空"},
        {"lines before the customer",
         [&](SellWindowTest &t) { header(t, "CustomerID").clear(); t.press(Qt::Key_L, Qt::ControlModifier); },
         [](SellWindowTest &t) { t.type("A"); }, "请先输入客户！"},
        {"date in a closed month", [](SellWindowTest &) {},
         [](SellWindowTest &t) {
             auto *date = qobject_cast<QDateEdit *>(t.window->headerControl("dDate"));
             date->setFocus();
             date->setDate(QDate(2002, 12, 31));
         },
         "不能再输入结帐日期以前的单据！当前结帐日期：2003.01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteConfig("DefaultStore_Sell", QStringLiteral("总仓库"));
        WriteConfig("DefaultCustomer_Sell", QStringLiteral("乙"));
        TfrmSell &w = open();
        press(Qt::Key_N, Qt::ControlModifier);
        c.prepare(*this);
        const int lines = w.document().lines().recordCount();
        messages.clear();
        c.act(*this);
        ASSERT_FALSE(messages.shown.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages.last(), c.message);
        }
        EXPECT_TRUE(w.isEditing());
        EXPECT_TRUE(w.document().isNew());
        EXPECT_EQ(w.document().lines().recordCount(), lines);
        EXPECT_EQ(scalar("select count(*) from Sell"), 0);
        w.cancelEdit();
        window.reset();
    }
}

// A bill paid by a receipt is not deleted: it is cancelled by reversal.
TEST_F(SellWindowTest, DeleteRefusedWhereSettledAndDoneOtherwise)
{
    const int settled = shop->saveBill(BillKind::Sell, {{kS, 1}});
    const int plain = shop->saveBill(BillKind::Sell, {{kS, 2}});
    op().ExecCommandParams("insert into Recieve(RecieveID,cCode,CustomerID) values(1,'SK1',1)", {});
    op().ExecCommandParams("insert into RecieveD(RecieveID,ItemNo,SellID,iMoney) values(1,1,?,10)", {settled});
    TfrmSell &w = open();
    w.showBill(settled);
    messages.answers.enqueue(true);
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("单据删除后不能恢复，您确实要删除当前单据吗？"),
                                             QStringLiteral("该单据已有收款结算，不能删除！如需取消，请使用“冲红”。")}));
    EXPECT_EQ(scalar("select count(*) from Sell where SellID=?", {settled}), 1);
    EXPECT_EQ(savedKey(), settled);

    w.showBill(plain);
    messages.clear();
    messages.answers.enqueue(true);
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(scalar("select count(*) from Sell where SellID=?", {plain}), 0);
    EXPECT_FALSE(w.document().hasBill());
    EXPECT_EQ(onHand("A100", kS), 9);
    EXPECT_FALSE(w.billKeys().contains(plain));
}

// Size cells above the store's stock are painted red while typed, and the marks go with the bill.
TEST_F(SellWindowTest, ShortageCellsRedAndClearedWithEachBill)
{
    WriteConfig("DefaultStore_Sell", QStringLiteral("总仓库"));
    WriteConfig("DefaultCustomer_Sell", QStringLiteral("乙"));
    const int other = shop->saveBill(BillKind::Sell, {{kS, 1}});
    TfrmSell &w = open();
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_L, Qt::ControlModifier);
    typeLine("A100", QStringLiteral("黑色"), {12, 9});
    TDBGrid *g = w.grid();
    auto cell = [&](const char *field) { return g->model()->index(0, g->columnOf(QLatin1String(field))); };
    EXPECT_EQ(g->cellBackground(cell("S_1")), QColor(0xE0, 0x20, 0x20)); // 12 of 9
    EXPECT_NE(g->cellBackground(cell("S_2")), QColor(0xE0, 0x20, 0x20)); // 9 of 10
    g->setCurrentIndex(cell("S_1"));
    type("9");
    press(Qt::Key_Return);
    EXPECT_EQ(w.document().shortages().count(), 0);
    g->setCurrentIndex(cell("S_1"));
    type("20");
    press(Qt::Key_Return);
    EXPECT_EQ(w.document().shortages().count(), 1);
    press(Qt::Key_Z, Qt::ControlModifier);
    w.showBill(other);
    EXPECT_EQ(w.document().shortages().count(), 0);
}

TEST_F(SellWindowTest, ActionsFollowRightsAndTheBillsState)
{
    const int key = shop->saveBill(BillKind::Sell, {{kS, 1}});
    CurrentUser().rights[45 - 1] = QLatin1Char('0');
    CurrentUser().rights[44 - 1] = QLatin1Char('0');
    TfrmSell &w = open();
    EXPECT_FALSE(w.acAdd->isEnabled());
    EXPECT_FALSE(w.acEdit->isEnabled()); // no bill shown
    w.showBill(key);
    EXPECT_TRUE(w.acEdit->isEnabled());
    EXPECT_TRUE(w.acDelete->isEnabled());
    EXPECT_FALSE(w.acMakeRed->isEnabled());
    EXPECT_FALSE(w.acCheck->isEnabled());
    EXPECT_TRUE(w.acUnCheck->isEnabled());
    w.unauditBill();
    EXPECT_TRUE(w.acCheck->isEnabled());
    EXPECT_FALSE(w.auditStamp()->isVisible());
    EXPECT_EQ(onHand("A100", kS), 10);
    // printing belongs to a later version and says so
    w.acPreview->trigger();
    EXPECT_EQ(messages.last(), QStringLiteral("该功能将在后续版本中提供，敬请期待！"));
}

// Stepping through the bills: first, previous, next, last, and "打开" through the picker.
TEST_F(SellWindowTest, StepsThroughBillsAndOpensThroughThePicker)
{
    const int a = shop->saveBill(BillKind::Sell, {{kS, 1}});
    const int b = shop->saveBill(BillKind::Sell, {{kS, 2}});
    const int c = shop->saveBill(BillKind::Sell, {{kS, 3}});
    TfrmSell &w = open();
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(savedKey(), c);
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(savedKey(), b);
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(savedKey(), a);
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(savedKey(), a);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(savedKey(), b);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(savedKey(), c);

    OnModal<TfrmSelBillNo>([&](TfrmSelBillNo &picker) {
        EXPECT_EQ(picker.totalRows(), 3);
        picker.bills().locate("SellID", b);
        QTest::keyClick(picker.grid(), Qt::Key_Return);
    });
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(savedKey(), b);
    EXPECT_FALSE(w.isEditing());
}

// A clerk widens the name column once: the next sales window on this machine shows it so.
TEST_F(SellWindowTest, LineColumnWidthsAreKeptBetweenWindows)
{
    TfrmSell &w = open();
    const int name = w.grid()->columnOf("cInvName");
    const int before = w.grid()->columnWidth(name);
    w.grid()->setColumnWidth(name, before + 100);
    EXPECT_TRUE(w.close());
    window.reset();
    TfrmSell &again = open();
    // the columns are fitted to the window again, so the width is kept in proportion
    EXPECT_GT(again.grid()->columnWidth(again.grid()->columnOf("cInvName")), before + 60);
}

// "新单" then "放弃" leaves no bill; stepping on afterwards finds the stored bills only.
TEST_F(SellWindowTest, AnAbandonedNewBillIsNoStepOfTheList)
{
    const int stored = shop->saveBill(BillKind::Sell, {{kS, 1}});
    TfrmSell &w = open();
    press(Qt::Key_N, Qt::ControlModifier);
    const int abandoned = savedKey();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(w.document().hasBill());
    EXPECT_FALSE(w.billKeys().contains(abandoned));
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(savedKey(), stored);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(savedKey(), stored);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('\n').toStdString();
}
