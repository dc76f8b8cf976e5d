// What a till operator and a stock clerk meet in the bill windows: nothing typed or scanned is
// lost, no line is saved that no shop could mean. Driven with keys and a scanner's characters.
#include "SellFixture.h"
#include "../masterdata/MasterDataGuiSupport.h"
#include "../shell/ModalDriver.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"
#include "gui/bills/ScanKeyCatcher.h"
#include "gui/bills/CheckInv.h"
#include "gui/bills/CountEntry.h"
#include "gui/bills/SelBillNo.h"
#include "gui/bills/SizeColorInput.h"
#include "gui/masterdata/Inventory.h"
#include "gui/widgets/LookupCombo.h"
#include "gui/shell/Main.h"
#include "gui/shell/Navigation.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolTip>
#include <QToolButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {
constexpr int kS = BillFixture::kS, kM = BillFixture::kM, kL = BillFixture::kL;
constexpr int kBlack = BillFixture::kBlack, kWhite = BillFixture::kWhite;
const QString kCancelQuestion = QStringLiteral("放弃当前单据的修改吗？");

void ChooseInCombo(QComboBox *combo, const QString &text)
{
    combo->setFocus();
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    while (combo->currentIndex() < target)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > target)
        QTest::keyClick(combo, Qt::Key_Up);
}

class BillEntryTest : public BillWindowTest {
public:
    void SetUp() override
    {
        BillWindowTest::SetUp();
        WriteConfig("DefaultStore_Sell", QStringLiteral("总仓库"));
        WriteConfig("DefaultCustomer_Sell", QStringLiteral("乙"));
    }

    // A new bill of the kind with its stores and partner chosen.
    void newBillWithHeader(BillKind kind)
    {
        TfrmBill &w = openKind(kind);
        w.newBill();
        ASSERT_TRUE(w.isEditing()) << messages.texts().join('\n').toStdString();
        TDataSet &h = w.document().header();
        if (kind == BillKind::Adjust) {
            h.fieldByName("StoreIDout").setValue(BillFixture::kWarehouse);
            h.fieldByName("StoreIDin").setValue(BillFixture::kShop);
        } else {
            h.fieldByName("StoreID").setValue(BillFixture::kWarehouse);
        }
        const QString partner = w.document().kind().partnerColumn;
        if (!partner.isEmpty())
            h.fieldByName(partner).setValue(1);
        h.post();
        w.document().markTypingStart();
    }
    QLabel *scanLine() { return window->barcodePage()->messageLine(); }
    QLineEdit *barcodeBox() { return window->barcodePage()->box(); }
    TDataSet &lines() { return window->document().lines(); }
    void focusCell(int row, const char *field)
    {
        TDBGrid *g = window->grid();
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, g->columnOf(QLatin1String(field))));
    }
};

} // namespace

// "放弃" throws away only after asking, and only when something was typed; the question's
// default is 否. In a cell being typed, Ctrl+Z is the cell's own undo.
TEST_F(BillEntryTest, CancelAsksBeforeThrowingTypingAway)
{
    const int stored = shop->saveBill(BillKind::Sell, {{kS, 2}});
    struct Case {
        const char *name;
        bool storedBill;
        std::function<void(BillEntryTest &)> type;
        bool asks;
    };
    const Case cases[] = {
        {"new bill, nothing typed", false, [](BillEntryTest &) {}, false},
        {"new bill, a line typed", false,
         [](BillEntryTest &t) {
             t.press(Qt::Key_L, Qt::ControlModifier);
             t.typeLine("A100", QStringLiteral("黑色"), {1});
         },
         true},
        {"new bill, another store", false,
         [](BillEntryTest &t) { ChooseInCombo(qobject_cast<QComboBox *>(t.window->headerControl("StoreID")), "一号店"); }, true},
        {"stored bill, nothing changed", true, [](BillEntryTest &) {}, false},
        {"stored bill, remark typed", true,
         [](BillEntryTest &t) {
             t.window->headerControl("cMemo")->setFocus();
             t.type(QStringLiteral("改"));
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmSell &w = open();
        if (c.storedBill) {
            w.showBill(stored);
            press(Qt::Key_E, Qt::ControlModifier);
        } else {
            press(Qt::Key_N, Qt::ControlModifier);
        }
        ASSERT_TRUE(w.isEditing());
        c.type(*this);
        messages.clear();
        messages.answers.clear();
        messages.answers.enqueue(false);
        w.acCancel->trigger();
        if (!c.asks) {
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('\n').toStdString();
            EXPECT_FALSE(w.isEditing());
            continue;
        }
        ASSERT_EQ(messages.texts(), QStringList{kCancelQuestion});
        EXPECT_EQ(messages.shown.last().answer, DefaultAnswer::Cancel);
        EXPECT_TRUE(w.isEditing());   // 否: the typing stays
        messages.answers.enqueue(true);
        w.acCancel->trigger();
        EXPECT_FALSE(w.isEditing());
        EXPECT_EQ(w.document().hasBill(), c.storedBill);
    }
    EXPECT_EQ(scalar("select count(*) from Sell"), 1);
    EXPECT_EQ(scalar("select count(*) from Sell where cMemo is not null"), 0);

    // Ctrl+Z while a cell is being typed undoes the typing in the cell; the bill stays.
    TfrmSell &w = open();
    w.showBill(stored);
    press(Qt::Key_E, Qt::ControlModifier);
    focusCell(0, "S_2");
    type("7");
    ASSERT_TRUE(w.grid()->editorOpen());
    messages.clear();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w.isEditing());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('\n').toStdString();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->text().contains('7'));
}

// A scan that cannot be taken is said in red beside the box, with no message box for the
// scanner's next Enter to close unread; the code stays, selected, and the next scan replaces it.
TEST_F(BillEntryTest, RefusedScansStayInTheBoxAndSayWhyBesideIt)
{
    const struct {
        const char *code;
        QString reason;
        bool withoutCustomer = false;
    } cases[] = {
        {"Z999-0101", "款号“Z999”不在货品资料中！"},
        {"A1000101", "条码“A1000101”中没有分隔符“-”，无法解析！"},
        {"A100-0109", "无此颜色！09"},
        {"A100-0101", "请先输入客户！", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        TfrmSell &w = open();
        press(Qt::Key_N, Qt::ControlModifier);
        if (c.withoutCustomer) {
            w.document().header().fieldByName("CustomerID").clear();
            press(Qt::Key_B, Qt::ControlModifier);
        }
        ASSERT_TRUE(barcodeBox()->hasFocus());
        messages.clear();
        scan(QLatin1String(c.code));
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(scanLine()->text(), c.reason);
        EXPECT_EQ(barcodeBox()->text(), QLatin1String(c.code));
        EXPECT_EQ(barcodeBox()->selectedText(), QLatin1String(c.code));
        EXPECT_EQ(lines().recordCount(), 0);
        if (c.withoutCustomer)
            continue;
        scan("A100-0101");   // typed over the selected code
        EXPECT_TRUE(barcodeBox()->text().isEmpty());
        ASSERT_EQ(lines().recordCount(), 1);
        EXPECT_EQ(lineValue(0, "S_1").toDouble(), 1);
        EXPECT_TRUE(scanLine()->text().startsWith(QStringLiteral("已录入：A100")));
    }
}

// After "保存" the cursor stays in the barcode box, and a scan starts the next customer's sale.
TEST_F(BillEntryTest, ScanAfterSavingStartsTheNextSale)
{
    TfrmSell &w = open();
    press(Qt::Key_N, Qt::ControlModifier);
    scan("A100-0101");
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(w.isEditing()) << messages.texts().join('\n').toStdString();
    const int first = savedKey();
    EXPECT_TRUE(barcodeBox()->hasFocus());
    scan("A100-0201");
    scan("A100-0201");
    ASSERT_TRUE(w.isEditing());
    EXPECT_NE(savedKey(), first);
    EXPECT_EQ(lineValue(0, "S_2").toDouble(), 2);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(scalar("select count(*) from Sell where iAuditing=1"), 2);
    EXPECT_EQ(onHand("A100", kM), 8);

    // Without the right to make sales, a saved sale is only looked at.
    CurrentUser().rights[45 - 1] = QLatin1Char('0');
    TfrmSell &browsing = open();
    browsing.showBill(first);
    EXPECT_FALSE(barcodeBox()->isEnabled());
}

// The purchase asks about a style no item has; a scan cannot answer the question, and what the
// scanner sends meanwhile is scanned once the question is answered.
TEST_F(BillEntryTest, QuestionRaisedByAScanIsNotAnsweredByTheScanner)
{
    newBillWithHeader(BillKind::Purchase);
    press(Qt::Key_B, Qt::ControlModifier);
    messages.answers.enqueue(false);
    messages.whileShown = [this](const ScriptedMessages::Shown &) { scan("A100-0101"); };
    scan("N100-0101");
    EXPECT_EQ(messages.texts(), QStringList{"“货品资料”中无此货号，需要现在添加此货号吗？"});
    ASSERT_EQ(lines().recordCount(), 1);
    EXPECT_EQ(lineValue(0, "cInvCode").toString(), "A100");
    EXPECT_EQ(lineValue(0, "S_1").toDouble(), 1);
    EXPECT_TRUE(barcodeBox()->text().isEmpty());

    // On a real question box: its default button is not pressed by the scanner's Enter.
    QMessageBox box(QMessageBox::Question, "信息", "?", QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.show();
    {
        TScanKeyCatcher catcher;
        for (const char *key : {"A", "1"})
            QTest::keyClick(&box, key[0]);
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClick(&box, 'B');
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(catcher.codes(), QStringList{"A1"});
        EXPECT_EQ(catcher.unfinished(), "B");
    }
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
}

// A discount is a factor from 0 to 1, in the scan's discount box and in the line's column.
TEST_F(BillEntryTest, DiscountIsAFactorFromZeroToOne)
{
    const QString hint = QStringLiteral("折扣请输入0到1之间的数，例如0.8");
    for (const char *typed : {"8", "abc", "1.5"}) {
        SCOPED_TRACE(typed);
        TfrmSell &w = open();
        press(Qt::Key_N, Qt::ControlModifier);
        w.discountBox()->setText(QLatin1String(typed));
        press(Qt::Key_B, Qt::ControlModifier);
        scan("A100-0101");
        EXPECT_EQ(scanLine()->text(), hint);
        EXPECT_EQ(lines().recordCount(), 0);
    }
    TfrmSell &w = open();
    press(Qt::Key_N, Qt::ControlModifier);
    w.discountBox()->setText("0.8");
    press(Qt::Key_B, Qt::ControlModifier);
    scan("A100-0101");
    ASSERT_EQ(lines().recordCount(), 1);
    EXPECT_DOUBLE_EQ(lineValue(0, "iDiscount").toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(lineValue(0, "iMoney").toDouble(), 80);

    messages.clear();
    focusCell(0, "iDiscount");
    type("8");
    press(Qt::Key_Return);
    EXPECT_EQ(messages.last(), hint);
    EXPECT_DOUBLE_EQ(lineValue(0, "iDiscount").toDouble(), 0.8);
}

// "保存" refuses a bill that moves nothing and a date before the set begins; the closing month's
// refusal comes first. A bill whose lines net to 0 is a real one.
TEST_F(BillEntryTest, SaveRefusesBillsThatMoveNothingOrPrecedeTheSet)
{
    const QString empty = QStringLiteral("单据中没有数量，不能保存！");
    struct Case {
        const char *name;
        std::function<void(BillEntryTest &)> fill;
        QString refusal;          // empty: saved
        bool atEntry = false;     // refused as typed; the bill keeps its date and saves
    };
    const Case cases[] = {
        {"no line", [](BillEntryTest &) {}, empty},
        {"only zeros", [](BillEntryTest &t) { t.window->document().appendLine("A100", kBlack, {{kS, 0}, {kM, 0}}); }, empty},
        {"an exchange netting to 0",
         [](BillEntryTest &t) {
             t.window->document().appendLine("A100", kBlack, {{kS, 1}});
             t.window->document().appendLine("A100", kBlack, {{kM, -1}});
         },
         QString()},
        {"before the set's first month",
         [](BillEntryTest &t) {
             t.window->document().appendLine("A100", kBlack, {{kS, 1}});
             auto *date = qobject_cast<QDateEdit *>(t.window->headerControl("dDate"));
             date->setFocus();
             date->setDate(QDate(2023, 12, 31));
         },
         QStringLiteral("单据日期不能早于帐套启用月份！"), true},
        {"before the closing month",
         [](BillEntryTest &t) {
             t.window->document().appendLine("A100", kBlack, {{kS, 1}});
             auto *date = qobject_cast<QDateEdit *>(t.window->headerControl("dDate"));
             date->setFocus();
             date->setDate(QDate(2002, 12, 31));
         },
         QStringLiteral("不能再输入结帐日期以前的单据！当前结帐日期：2003.01"), true},
    };
    for (BillKind kind : {BillKind::Sell, BillKind::Purchase, BillKind::Adjust, BillKind::CheckInv}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(BillKindInfo(kind).title.toStdString() + " " + c.name);
            newBillWithHeader(kind);
            messages.clear();
            c.fill(*this);
            if (c.atEntry) {
                EXPECT_EQ(messages.texts(), QStringList{c.refusal});
                EXPECT_EQ(window->document().header().fieldByName("dDate").asDate(), QDate::currentDate());
                EXPECT_TRUE(window->saveBill()) << messages.texts().join('\n').toStdString();
                continue;
            }
            const bool saved = window->saveBill();
            EXPECT_EQ(saved, c.refusal.isEmpty()) << messages.texts().join('\n').toStdString();
            if (!c.refusal.isEmpty()) {
                EXPECT_TRUE(messages.saw(c.refusal)) << messages.texts().join('\n').toStdString();
                EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where %2=?")
                                     .arg(BillKindInfo(kind).headerTable, BillKindInfo(kind).keyColumn),
                                 {savedKey()}),
                          0);
                messages.answers.enqueue(true);
                window->cancelEdit();
            }
        }
    }
    // The opening stock has no date, but the same need of a quantity.
    newBillWithHeader(BillKind::Stock);
    EXPECT_FALSE(window->saveBill());
    EXPECT_EQ(messages.last(), empty);
}

// 冲红 reverses only a bill that counts (audited and not yet reversed), in every window whose kind
// has a red right; each side of the reversal names the other's code.
TEST_F(BillEntryTest, ReversalOfAuditedBillsInEveryStockWindow)
{
    for (BillKind kind : {BillKind::Sell, BillKind::Purchase, BillKind::PurBack, BillKind::SellBack, BillKind::Adjust,
                          BillKind::CheckInv}) {
        const TBillKindInfo &k = BillKindInfo(kind);
        SCOPED_TRACE(k.title.toStdString());
        CurrentUser().rights = QString(180, QLatin1Char('1'));
        const int key = shop->saveBill(kind, {{kS, 1}});
        const QString code = op().ScalarText(QStringLiteral("select cCode from %1 where %2=?").arg(k.headerTable, k.keyColumn), {key});
        TfrmBill &w = openKind(kind);
        w.showBill(key);
        ASSERT_NE(w.acMakeRed, nullptr);
        EXPECT_TRUE(w.acMakeRed->isEnabled());
        w.unauditBill();
        EXPECT_FALSE(w.acMakeRed->isEnabled());
        messages.clear();
        RunGuarded([&] { w.makeRed(); });   // as a stale button would
        EXPECT_EQ(messages.last(), "单据未审核，不能冲红！未审核的单据可以直接修改或删除。");
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(k.headerTable)), 1);
        w.auditBill();

        CurrentUser().rights[k.rights.red - 1] = QLatin1Char('0');
        w.showBill(key);
        EXPECT_FALSE(w.acMakeRed->isEnabled());
        CurrentUser().rights[k.rights.red - 1] = QLatin1Char('1');
        w.showBill(key);
        messages.answers.enqueue(true);
        w.acMakeRed->trigger();
        const int red = w.document().key();
        ASSERT_NE(red, key) << messages.texts().join('\n').toStdString();
        const QString redCode = w.document().header().fieldByName("cCode").asString();
        EXPECT_EQ(w.redLabel()->text(), "红单");
        EXPECT_EQ(w.reversalLabel()->text(), "冲销单号：" + code);
        w.showBill(key);
        EXPECT_EQ(w.redLabel()->text(), "已冲红");
        EXPECT_EQ(w.reversalLabel()->text(), "红单单号：" + redCode);
        window.reset();
        op().ExecCommand(QStringLiteral("delete from %1").arg(k.headerTable));
        op().ExecCommand(QStringLiteral("delete from %1").arg(k.lineTable()));
        op().ExecCommand(QStringLiteral("delete from %1").arg(k.sizeTable()));
    }
    for (BillKind kind : {BillKind::Instore, BillKind::Stock})
        EXPECT_EQ(openKind(kind).acMakeRed, nullptr);
}

// A line takes its style's first colour; a colour or a size the style does not come in is asked
// about (default 否), typed or scanned.
TEST_F(BillEntryTest, ColoursAndSizesOutsideTheStyleAreAskedAbout)
{
    op().ExecCommand("insert into Color(ColorID,ItemNo,Name,BarCode) values(3,3,'红色','03')");
    op().ExecCommand("insert into SizeG(SizeGID,Name) values(2,'中大码')");
    op().ExecCommand("insert into SizeGD(SizeGID,SizeID) values(2,2),(2,3)");
    op().ExecCommand("update Inventory set SizeGID=2 where cInvCode='A100'");
    WriteConfig("DefaultColor_Sell", QString::number(kWhite));
    TfrmSell &w = open();
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_L, Qt::ControlModifier);
    type("A100");
    press(Qt::Key_Return);
    EXPECT_EQ(w.document().lines().fieldByName("ColorID").asInteger(), kBlack);   // not the remembered white
    press(Qt::Key_Return);
    // the cursor starts on the style's first size, M
    EXPECT_EQ(w.grid()->columnFieldName(w.grid()->currentIndex().column()), SizeFieldName(kM));

    const struct {
        const char *name;
        std::function<void(BillEntryTest &)> act;
        bool answer;
        QString question;
        double expectedS;      // A100 black, size S
        int colour;            // of line 1
    } cases[] = {
        {"size outside, 否", [](BillEntryTest &t) { t.focusCell(0, "S_1"); t.type("2"); t.press(Qt::Key_Return); }, false,
         "款号“A100”的尺码组中没有尺码“S”，确实要录入吗？", 0, kBlack},
        {"size outside, 是", [](BillEntryTest &t) { t.focusCell(0, "S_1"); t.type("2"); t.press(Qt::Key_Return); }, true,
         "款号“A100”的尺码组中没有尺码“S”，确实要录入吗？", 2, kBlack},
        {"colour outside, 否", [](BillEntryTest &t) { t.focusCell(0, "ColorID"); t.type("红色"); t.press(Qt::Key_Return); },
         false, "款号“A100”没有“红色”这个颜色（不在它的颜色组中），确实要录入吗？", 2, kBlack},
        {"scanned colour outside, 否",
         [](BillEntryTest &t) {
             t.press(Qt::Key_B, Qt::ControlModifier);
             t.scan("A100-0203");
         },
         false, "款号“A100”没有“红色”这个颜色（不在它的颜色组中），确实要录入吗？", 2, kBlack},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        messages.answers.enqueue(c.answer);
        c.act(*this);
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown.first().text, c.question);
        EXPECT_EQ(messages.shown.first().answer, DefaultAnswer::Cancel);
        w.grid()->closeOpenEditor();
        if (w.document().lines().isEditing() && !w.document().isBlankNewLine())
            w.document().lines().post();
        EXPECT_EQ(lineValue(0, "S_1").toDouble(), c.expectedS);
        EXPECT_EQ(lineValue(0, "ColorID").toInt(), c.colour);
    }
    EXPECT_EQ(w.document().lines().recordCount() - (w.document().isBlankNewLine() ? 1 : 0), 1);   // the scan added no line
    EXPECT_EQ(scanLine()->text(), "未录入：A100-0203");

    // A style without a colour group takes the colour last entered.
    focusCell(0, "cInvCode");
    press(Qt::Key_Down);
    type("B200");
    press(Qt::Key_Return);
    EXPECT_EQ(w.document().lines().fieldByName("ColorID").asInteger(), kBlack);
}

// The item dialog shows and keeps the style's size group.
TEST_F(BillEntryTest, ItemDialogKeepsTheStylesSizeGroup)
{
    op().ExecCommand("insert into SizeG(SizeGID,Name) values(2,'中大码')");
    op().ExecCommand("update TablesID set NextID=10 where TableName='Inventory'");
    WhenModal<TfrmInventoryEdit>([&](TfrmInventoryEdit &dialog) {
        auto *group = qobject_cast<QComboBox *>(dialog.editor("SizeGID"));
        ASSERT_NE(group, nullptr);
        ChooseInCombo(group, "中大码");
        TypeInto(dialog.editor("cInvName"), "新款");
        dialog.okButton()->click();
        if (dialog.isVisible()) {
            ADD_FAILURE() << messages.last().toStdString();
            dialog.QDialog::done(QDialog::Rejected);
        }
    });
    ASSERT_TRUE(AddItemWithStyleCode("N300", nullptr));
    EXPECT_EQ(scalar("select SizeGID from Inventory where cInvCode='N300'"), 2);
}

// Another customer chosen on a sale with lines: the lines may take that customer's discount.
TEST_F(BillEntryTest, AnotherCustomerOffersItsDiscountForTheLines)
{
    op().ExecCommand("insert into Customer(CustomerID,cCusCode,cCusName,cCusShortName,iCusDiscount) values(2,'C2','客户丙','丙',0.8)");
    for (bool reprice : {true, false}) {
        SCOPED_TRACE(reprice);
        TfrmSell &w = open();
        press(Qt::Key_N, Qt::ControlModifier);
        scan("A100-0101");
        scan("A100-0102");
        messages.clear();
        messages.answers.enqueue(reprice);
        ChooseInCombo(qobject_cast<QComboBox *>(w.headerControl("CustomerID")), "丙");
        ASSERT_EQ(messages.texts(), QStringList{"已录入的2行不是按客户“丙”的折扣计价的，要按该客户的折扣重新计算这些行吗？"});
        for (int row : {0, 1}) {
            EXPECT_DOUBLE_EQ(lineValue(row, "iDiscount").toDouble(), reprice ? 0.8 : 0.9);
            EXPECT_DOUBLE_EQ(lineValue(row, "iMoney").toDouble(), reprice ? 80 : 90);
        }
        messages.answers.enqueue(true);
        w.cancelEdit();
    }
}

// The till from a fresh start, nothing remembered: the sale opened from the console, the customer
// typed by its code, five scans, saved. The keys beyond the scans and the code are few.
TEST_F(BillEntryTest, FiveScanSaleFromTheConsoleTakesFewKeys)
{
    WriteConfig("DefaultStore_Sell", QString());
    WriteConfig("DefaultCustomer_Sell", QString());
    TfrmMain main;
    main.resize(1366, 768);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    keyPresses = 0;
    auto *saleButton = main.navigation()->findChild<QToolButton *>(QStringLiteral("销售单"));
    ASSERT_NE(saleButton, nullptr);
    while (QApplication::focusWidget() != saleButton && keyPresses < 10)
        press(Qt::Key_Tab);
    int saved = 0;
    OnModal<TfrmSell>([&](TfrmSell &w) {
        press(Qt::Key_N, Qt::ControlModifier);
        auto *customer = qobject_cast<QComboBox *>(w.headerControl("CustomerID"));
        ASSERT_TRUE(customer->hasFocus());
        const int before = keyPresses;
        type("C1");                         // the customer's code, as the clerk reads it
        keyPresses = before;
        press(Qt::Key_Return);
        ASSERT_TRUE(w.barcodeBox()->hasFocus()) << messages.texts().join('\n').toStdString();
        for (const char *code : {"A100-0101", "A100-0101", "A100-0201", "A100-0302", "A100-0102"}) {
            for (const QChar ch : QString::fromLatin1(code)) {
                QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(w.barcodeBox(), &down);
            }
            QTest::keyClick(w.barcodeBox(), Qt::Key_Return);
        }
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(w.isEditing()) << messages.texts().join('\n').toStdString();
        saved = w.document().key();
    });
    press(Qt::Key_Return);   // 销售单 on the console
    EXPECT_LE(keyPresses, 7);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(scalar("select iNum from Sell where SellID=? and iAuditing=1 and CustomerID=1 and StoreID=1", {saved}), 5);
    EXPECT_EQ(onHand("A100", kS), 8);
}

// F1 opens the help at the window's section (without a browser: where it is); the help speaks of
// every key the window has.
TEST_F(BillEntryTest, F1OpensTheHelpAtTheWindowsSection)
{
    for (BillKind kind : {BillKind::Sell, BillKind::Adjust, BillKind::CheckInv, BillKind::Stock}) {
        const TBillKindInfo &k = BillKindInfo(kind);
        SCOPED_TRACE(k.title.toStdString());
        TfrmBill &w = openKind(kind);
        messages.clear();
        QTemporaryDir emptyPath;
        const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER");
        qputenv("PATH", emptyPath.path().toLocal8Bit());
        qunsetenv("BROWSER");
        press(Qt::Key_F1);
        qputenv("PATH", path);
        if (!browser.isEmpty())
            qputenv("BROWSER", browser);
        ASSERT_EQ(messages.shown.size(), 1);
        const QString text = messages.last();
        EXPECT_TRUE(text.contains("#bill-" + k.cliName)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("“%1”").arg(k.title))) << text.toStdString();
        QFile file(text.section('\n', 1, 1));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << text.toStdString();
        const QString help = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(help.contains(QStringLiteral("id=\"bill-%1\"").arg(k.cliName)));
        for (QAction *a : w.actions())
            if (!a->shortcut().isEmpty()) {
                EXPECT_TRUE(help.contains("<kbd>" + a->shortcut().toString(QKeySequence::NativeText) + "</kbd>"))
                    << a->text().toStdString() << " " << a->shortcut().toString().toStdString();
            }
    }
}

// Customers and stores are found by what the clerk types: a code, a name, pinyin initials; a text
// that fits several shows them and chooses none; the list shows codes beside the names.
TEST_F(BillEntryTest, HeaderChoicesAreFoundByCodeNameOrPinyin)
{
    op().ExecCommand("insert into Customer(CustomerID,cCusCode,cCusName,cCusShortName) values(2,'C2','张三服饰','张三'),"
                     "(3,'K30','张氏','张氏')");
    WriteConfig("DefaultCustomer_Sell", QString());
    const struct {
        const char *typed;
        int customer;   // 0: none chosen, the matches are listed
    } cases[] = {{"C2", 2}, {"c1", 1}, {"乙", 1}, {"zs", 0}, {"zhangsan", 2}, {"K3", 3}, {"zhangshi", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmSell &w = open();
        press(Qt::Key_N, Qt::ControlModifier);
        auto *customer = qobject_cast<TLookupCombo *>(w.headerControl("CustomerID"));
        ASSERT_NE(customer, nullptr);
        ASSERT_TRUE(customer->hasFocus());
        type(QString::fromUtf8(c.typed));
        press(Qt::Key_Return);
        EXPECT_EQ(w.document().header().fieldByName("CustomerID").asInteger(), c.customer);
        EXPECT_EQ(w.barcodeBox()->hasFocus(), c.customer != 0);
        if (c.customer == 0) {
            EXPECT_EQ(customer->matches(QString::fromUtf8(c.typed)).size(), 2);
            EXPECT_TRUE(customer->hasFocus());
        }
        w.cancelEdit();
    }
    // The drop-down draws the code beside the name.
    TfrmSell &w = open();
    auto *customer = qobject_cast<TLookupCombo *>(w.headerControl("CustomerID"));
    QStyleOptionViewItem option;
    option.initFrom(customer->view());
    auto *delegate = qobject_cast<QStyledItemDelegate *>(customer->view()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QModelIndex second = customer->model()->index(1, 0);
    EXPECT_EQ(delegate->displayText(second.data(), QLocale()), "张三");   // the name stays the item's text
    EXPECT_EQ(customer->itemData(1, Qt::UserRole + 1).toString(), "C2");
}

// The lines from the keyboard: Tab past a line's last cell leaves the grid for the barcode box
// and Shift+Tab comes back; Insert adds a line; Delete empties a size cell instead of writing 0.
TEST_F(BillEntryTest, LinesAreWorkedFromTheKeyboard)
{
    const int stored = shop->saveBill(BillKind::Sell, {{kS, 2}, {kM, 1}});
    TfrmSell &w = open();
    w.showBill(stored);
    press(Qt::Key_E, Qt::ControlModifier);
    TDBGrid *g = w.grid();
    focusCell(0, "S_1");
    press(Qt::Key_Delete);
    EXPECT_TRUE(lineValue(0, "S_1").isNull());
    focusCell(0, "S_2");
    press(Qt::Key_Backspace);
    EXPECT_TRUE(lineValue(0, "S_2").isNull());
    EXPECT_EQ(w.document().lines().fieldByName("iNum").asFloat(), 0);

    const QList<int> columns = g->visibleColumns();
    int last = -1;
    for (int c : columns)
        if (!g->columnReadOnly(c))
            last = c;
    g->setCurrentIndex(g->model()->index(0, last));
    press(Qt::Key_Tab);
    EXPECT_TRUE(w.barcodeBox()->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    press(Qt::Key_Backtab);
    EXPECT_TRUE(g->hasFocus());

    focusCell(0, "cInvCode");
    press(Qt::Key_Insert);
    EXPECT_EQ(w.document().lines().recordCount(), 2);
    EXPECT_EQ(g->currentIndex().row(), 0);   // the new line stands before the current one
    type("B200");
    press(Qt::Key_Return);
    EXPECT_EQ(lineValue(0, "cInvCode").toString(), "B200");
    EXPECT_EQ(lineValue(1, "cInvCode").toString(), "A100");
}

// The count window: its key for counting, Ctrl+S in the count dialog; the quick-entry window
// shows its keys.
TEST_F(BillEntryTest, CountAndQuickEntryWindowsShowAndTakeTheirKeys)
{
    auto &count = static_cast<TfrmCheckInv &>(openKind(BillKind::CheckInv));
    EXPECT_EQ(count.acCount->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    OnModal<TfrmCountEntry>([&](TfrmCountEntry &d) {
        d.storeBox()->setCurrentIndex(d.storeBox()->findData(BillFixture::kWarehouse));
        d.counted().appendLine("A100", kBlack, {{kS, 7}});
        QTest::keyClick(d.grid(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(d.isVisible()) << messages.texts().join('\n').toStdString();
    });
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(onHand("A100", kS), 7);

    TfrmSell &w = open();
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_L, Qt::ControlModifier);
    type("A100");
    press(Qt::Key_Return);
    OnModal<TfrmSizeColorInput>([&](TfrmSizeColorInput &d) {
        auto *ok = d.findChild<QPushButton *>("btnOk");
        auto *cancel = d.findChild<QPushButton *>("btnCancel");
        EXPECT_TRUE(ok->text().contains("Ctrl+Enter")) << ok->text().toStdString();
        EXPECT_TRUE(cancel->text().contains("Esc")) << cancel->text().toStdString();
    });
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(w.isEditing());
}

// With the sizes of a real shop (24 of them), no size title, discount or amount is cut: the
// columns are as wide as what they show, and the grid scrolls sideways when the window is narrow.
// A window that is not maximised opens inside the main window, above its status bar.
TEST_F(BillEntryTest, ColumnsShowTheirTitlesAndAmountsWholeAndWindowsLeaveTheStatusBar)
{
    for (int i = 0; i < 17; ++i)
        op().ExecCommandParams("insert into SizeTable(SizeID,ItemNo,Name,BarCode) values(?,?,?,?)",
                               {8 + i, 8 + i, QString::number(i < 10 ? 27 + i : 90 + 10 * (i - 10)), QString::number(80 + i)});
    const int key = shop->saveBill(BillKind::SellBack, {{kS, 1}, {BillFixture::kL, 12}});
    for (int width : {1366, 1024}) {
        SCOPED_TRACE(width);
        TfrmBill &w = openKind(BillKind::SellBack);
        w.resize(width, 700);
        w.showBill(key);
        QApplication::processEvents();
        TDBGrid *g = w.grid();
        const QFontMetrics title(g->horizontalHeader()->font()), cell(g->font());
        for (int c : g->visibleColumns()) {
            const QString name = g->columnFieldName(c);
            if (name.compare("cInvName", Qt::CaseInsensitive) == 0)
                continue;   // the name gives way, whole in its tool tip
            int needed = title.horizontalAdvance(TDBGrid::lowerTitle(g->columnTitle(c)));
            for (int r = 0; r < g->model()->rowCount(); ++r)
                needed = std::max(needed, cell.horizontalAdvance(g->model()->index(r, c).data().toString()));
            needed = std::max(needed, cell.horizontalAdvance(g->footerText(c)));
            EXPECT_GE(g->columnWidth(c), needed + 4) << name.toStdString() << " " << g->columnTitle(c).toStdString();
        }
    }

    QMainWindow main;
    main.setGeometry(10, 10, 780, 560);
    main.statusBar()->showMessage("就绪");
    main.show();
    QApplication::processEvents();
    std::unique_ptr<TfrmBill> returns = CreateBillWindow(BillKind::SellBack, &main);
    returns->showBill(key);
    PlaceBillWindow(*returns, &main);
    const int statusTop = main.statusBar()->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_LE(returns->y() + returns->height() + 32, statusTop);   // a title bar above it included
    EXPECT_GE(returns->x(), main.frameGeometry().left());
    EXPECT_LE(returns->x() + returns->width(), main.frameGeometry().right() + 1);
}

// A size cell short of stock says in its tool tip how many there are; the bill picker says what
// its row colours mean.
TEST_F(BillEntryTest, RedCellsSayTheStockAndThePickerExplainsItsColours)
{
    TfrmSell &w = open();
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_L, Qt::ControlModifier);
    typeLine("A100", QStringLiteral("黑色"), {12, 3});
    TDBGrid *g = w.grid();
    const QModelIndex shortCell = g->model()->index(0, g->columnOf("S_1"));
    const QRect rect = g->visualRect(shortCell);
    QHelpEvent tip(QEvent::ToolTip, rect.center(), g->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(g->viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("库存不足，现有 10"));
    messages.answers.enqueue(true);
    w.cancelEdit();

    TfrmSelBillNo picker(3, "SellID", "销售单", w.layout().pickerColumns);
    auto *legend = picker.findChild<QLabel *>("lblLegend");
    ASSERT_NE(legend, nullptr);
    for (const char *meaning : {"红单", "已冲红", "未审核"})
        EXPECT_TRUE(legend->text().contains(QString::fromUtf8(meaning))) << meaning;
}
