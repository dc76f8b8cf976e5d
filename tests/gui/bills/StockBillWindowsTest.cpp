// The stock bill windows other than the sale, driven through their actions on the small shop of
// BillFixture (opening stock: 10 of A100 black in S, M and L in the warehouse).
#include "BillFixture.h"
#include "ScriptedMessages.h"
#include "../masterdata/MasterDataGuiSupport.h"
#include "../shell/ModalDriver.h"
#include "core/bills/BillLines.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/shell/Config.h"
#include "core/shell/UserInfo.h"
#include "gui/bills/BarcodeEntryPage.h"
#include "gui/bills/BillWindow.h"
#include "gui/bills/CheckInv.h"
#include "gui/bills/CountEntry.h"
#include "gui/bills/Purchase.h"
#include "gui/masterdata/Inventory.h"
#include "gui/widgets/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr int kS = BillFixture::kS, kM = BillFixture::kM;
constexpr int kBlack = BillFixture::kBlack;
constexpr int kWarehouse = BillFixture::kWarehouse, kShop = BillFixture::kShop;

class StockBillWindows : public ::testing::Test {
public:
    void SetUp() override
    {
        SetAppPathOverride(m_app.path() + QLatin1Char('/'));
        shop = std::make_unique<BillFixture>();
        App().beginMonth = QStringLiteral("2024.01");
        App().closingMonth = QStringLiteral("2003.01");
        App().priceMode = 1;
        CurrentUser().userName = QStringLiteral("管理员");
        CurrentUser().rights = QString(180, QLatin1Char('1'));
        shop->saveOpening({{kS, 10}, {kM, 10}, {BillFixture::kL, 10}});
    }

    void TearDown() override
    {
        window.reset();
        shop.reset();
        SetAppPathOverride(QString());
    }

    TfrmBill &open(BillKind kind)
    {
        window = CreateBillWindow(kind);
        window->resize(1100, 700);
        window->show();
        return *window;
    }

    // Fills the header of a new bill as the user would choose it: stores and the partner of the kind.
    void fillHeader(int store = kWarehouse)
    {
        TDataSet &h = window->document().header();
        const TBillKindInfo &k = window->document().kind();
        if (k.kind == BillKind::Adjust) {
            h.fieldByName("StoreIDout").setValue(store);
            h.fieldByName("StoreIDin").setValue(store == kWarehouse ? kShop : kWarehouse);
        } else {
            h.fieldByName("StoreID").setValue(store);
        }
        const QHash<QString, int> partners{{"VendorID", BillFixture::kVendor},
                                           {"CustomerID", BillFixture::kCustomer},
                                           {"DepartmentID", BillFixture::kDepartment}};
        if (!k.partnerColumn.isEmpty())
            h.fieldByName(k.partnerColumn).setValue(partners.value(k.partnerColumn));
        h.post();
    }

    // Sets one size cell of a line through the grid, as typing it does.
    void typeCell(int row, int sizeId, const QVariant &value)
    {
        TDBGrid *g = window->grid();
        g->model()->setData(g->model()->index(row, g->columnOf(SizeFieldName(sizeId))), value);
        TDataSet &lines = window->document().lines();
        if (lines.isEditing())
            lines.post();
    }

    double onHand(int store, int size, const QString &style = QStringLiteral("A100"))
    {
        return shop->onHand(store, style, kBlack, size);
    }
    TOpData &op() { return shop->op(); }

    QTemporaryDir m_app;
    std::unique_ptr<BillFixture> shop;
    ScriptedMessages messages;
    std::unique_ptr<TfrmBill> window;
};

} // namespace

// One bill of each kind made, changed and undone in its window: the stock of the bill's store
// moves with the kind's sign on save and edit and comes back on 冲红 or delete; the tool bar
// shows what the kind has.
TEST_F(StockBillWindows, EachKindSavesEditsAndUndoesItsStockEffect)
{
    struct Case {
        BillKind kind;
        int sign;             // effect on the warehouse (transfers: the sending store)
        bool audit, red, navigation, print;
        bool undoByRed;       // else by deleting
    };
    const Case cases[] = {
        {BillKind::Purchase, +1, true, true, true, true, true},   {BillKind::PurBack, -1, true, true, true, true, false},
        {BillKind::SellBack, +1, true, true, true, true, true},   {BillKind::Adjust, -1, true, true, true, true, true},
        {BillKind::CheckInv, +1, true, true, true, true, false},  {BillKind::Stock, +1, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(BillKindInfo(c.kind).title.toStdString());
        messages.clear();
        TfrmBill &w = open(c.kind);
        EXPECT_EQ(w.windowTitle(), BillKindInfo(c.kind).title);
        EXPECT_EQ(w.acCheck != nullptr, c.audit);
        EXPECT_EQ(w.acMakeRed != nullptr, c.red);
        EXPECT_EQ(w.acPre != nullptr, c.navigation);
        EXPECT_EQ(w.acPrint->isEnabled(), c.print);
        const double before = onHand(kWarehouse, kS);
        const double shopBefore = onHand(kShop, kS);

        ASSERT_TRUE(w.acAdd->isEnabled());
        w.newBill();
        ASSERT_TRUE(w.isEditing()) << messages.texts().join('\n').toStdString();
        fillHeader();
        w.document().appendLine("A100", kBlack, {{kS, 2}});
        ASSERT_TRUE(w.saveBill()) << messages.texts().join('\n').toStdString();
        const int key = w.document().key();
        EXPECT_EQ(onHand(kWarehouse, kS), before + c.sign * 2);
        if (c.kind == BillKind::Adjust) {
            EXPECT_EQ(onHand(kShop, kS), shopBefore + 2);
        }

        ASSERT_TRUE(w.acEdit->isEnabled());
        w.editBill();
        typeCell(0, kS, 3);
        ASSERT_TRUE(w.saveBill()) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(w.document().key(), key);
        EXPECT_EQ(onHand(kWarehouse, kS), before + c.sign * 3);

        if (c.undoByRed) {
            ASSERT_TRUE(w.acMakeRed->isEnabled());
            w.makeRed();
            EXPECT_EQ(w.redLabel()->text(), "红单");
            EXPECT_NE(w.document().key(), key);
            EXPECT_FALSE(w.acEdit->isEnabled()); // a red bill stays as it is
        } else {
            ASSERT_TRUE(w.acDelete->isEnabled());
            w.deleteBill();
            EXPECT_FALSE(w.document().hasBill());
            EXPECT_EQ(messages.last(), "单据删除后不能恢复，您确实要删除当前单据吗？");
        }
        EXPECT_EQ(onHand(kWarehouse, kS), before);
        EXPECT_EQ(onHand(kShop, kS), shopBefore);
        window.reset();
    }
}

// Header checks of each window, in their order, and the transfer that names one store twice.
TEST_F(StockBillWindows, HeaderChecksSayWhatIsMissing)
{
    // No store is the head warehouse, which new bills would start from.
    op().ExecCommand("update Store set bStoDefaultFlag=0");
    struct Case {
        BillKind kind;
        QString message;
    };
    const Case cases[] = {
        {BillKind::Purchase, "供应商不能为空！"}, {BillKind::PurBack, "供应商不能为空！"},
        {BillKind::SellBack, "客户不能为空！"},   {BillKind::Adjust, "收货仓不能为空！"},
        {BillKind::CheckInv, "盘点库不能为空！"}, {BillKind::Stock, "仓库不能为空！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(BillKindInfo(c.kind).title.toStdString());
        TfrmBill &w = open(c.kind);
        w.newBill();
        w.document().appendLine("A100", kBlack, {{kS, 1}});
        EXPECT_FALSE(w.saveBill());
        EXPECT_EQ(messages.last(), c.message);
        EXPECT_TRUE(w.isEditing());   // the typed bill stays for correction
        w.cancelEdit();
        window.reset();
    }

    TfrmBill &w = open(BillKind::Adjust);
    w.newBill();
    fillHeader();
    w.document().header().edit();
    w.document().header().fieldByName("StoreIDin").setValue(kWarehouse);
    w.document().header().post();
    w.document().appendLine("A100", kBlack, {{kS, 1}});
    EXPECT_FALSE(w.saveBill());
    EXPECT_EQ(messages.last(), "调出仓库和调入仓库不能相同！");
    EXPECT_EQ(onHand(kWarehouse, kS), 10);
}

// A new style met in a purchase goes to the item dialog with its code, and the line goes on
// with the new item; declined, the style is refused and nothing is added.
TEST_F(StockBillWindows, PurchaseOffersAnUnknownStyleToTheItemDialog)
{
    // The shop's items were written with their keys: the next one is drawn after them.
    op().ExecCommand("update TablesID set NextID=10 where TableName='Inventory'");
    TfrmBill &w = open(BillKind::Purchase);
    w.newBill();
    fillHeader();

    messages.answers.enqueue(false);
    EXPECT_ANY_THROW(w.document().appendLine("N100", kBlack, {{kS, 2}}));
    EXPECT_EQ(messages.last(), "“货品资料”中无此货号，需要现在添加此货号吗？");
    EXPECT_EQ(op().ScalarInt("select count(*) from Inventory where cInvCode='N100'"), 0);

    messages.answers.enqueue(true);
    WhenModal<TfrmInventoryEdit>([&](TfrmInventoryEdit &dialog) {
        EXPECT_EQ(qobject_cast<QLineEdit *>(dialog.editor("cInvCode"))->text(), "N100");
        TypeInto(dialog.editor("cInvName"), "新款");
        TypeInto(dialog.editor("iInvIPrice"), "30");
        dialog.okButton()->click();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the item was not saved: " << messages.last().toStdString();
            dialog.QDialog::done(QDialog::Rejected);
        }
    });
    w.document().appendLine("N100", kBlack, {{kS, 2}});
    TDataSet &lines = w.document().lines();
    EXPECT_EQ(lines.fieldByName("cInvName").asString(), "新款");
    EXPECT_DOUBLE_EQ(lines.fieldByName("iMoney").asFloat(), 60);
    ASSERT_TRUE(w.saveBill()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(onHand(kWarehouse, kS, "N100"), 2);
}

// The goods receipt is kept for old bills only: "新单" says so and makes nothing.
TEST_F(StockBillWindows, GoodsReceiptMakesNoNewBills)
{
    const int counter = op().ScalarInt("select coalesce(max(NextID),0) from TablesID where TableName='instore'");
    TfrmBill &w = open(BillKind::Instore);
    EXPECT_EQ(w.acCheck, nullptr);
    w.newBill();
    EXPECT_EQ(messages.last(), "请使用“采购管理”中的“采购入库单”输入，此单仅为与老用户的系统兼容而保留！");
    EXPECT_FALSE(w.isEditing());
    EXPECT_FALSE(w.document().hasBill());
    EXPECT_EQ(op().ScalarInt("select count(*) from Instore"), 0);
    EXPECT_EQ(op().ScalarInt("select coalesce(max(NextID),0) from TablesID where TableName='instore'"), counter);

    // An old one is shown, changed and saved: the save audits it, but no stamp is shown.
    const int key = shop->saveBill(BillKind::Instore, {{kS, 1}});
    w.showBill(key);
    EXPECT_TRUE(w.auditStamp()->isHidden());
    // Browsing, its number can be read and copied but not typed over.
    auto *code = qobject_cast<QLineEdit *>(w.headerControl("cCode"));
    EXPECT_TRUE(code->isEnabled());
    EXPECT_TRUE(code->isReadOnly());
    EXPECT_FALSE(w.headerControl("StoreID")->isEnabled());
    w.editBill();
    EXPECT_FALSE(code->isReadOnly());
    typeCell(0, kS, 4);
    ASSERT_TRUE(w.saveBill()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(onHand(kWarehouse, kS), 14);
}

// A purchase return takes from the store only what it holds, counting every line of the bill
// with the same style, colour and size; a refused quantity leaves the cell as it was.
TEST_F(StockBillWindows, PurchaseReturnRefusesMoreThanTheStoreHoldsAcrossLines)
{
    TfrmBill &w = open(BillKind::PurBack);
    w.newBill();
    fillHeader();
    w.document().appendLine("A100", kBlack, {{kS, 6}});
    w.document().appendLine("A100", kBlack, {{kM, 1}});
    typeCell(1, kS, 5);
    EXPECT_EQ(messages.last(), "库存数量不足！");
    TDataSet &lines = w.document().lines();
    EXPECT_TRUE(lines.valueAt(1, lines.fieldIndex(SizeFieldName(kS))).isNull());
    messages.clear();
    typeCell(1, kS, 4);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.last().toStdString();
    ASSERT_TRUE(w.saveBill()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(onHand(kWarehouse, kS), 0);
    // The refund in cash is the bill's amount.
    EXPECT_DOUBLE_EQ(w.document().header().fieldByName("iCashMoney").asFloat(), 11 * 40);
}

// A transfer of more than the sending store holds is taken, its cells marked red.
TEST_F(StockBillWindows, TransferMarksCellsAboveTheSendingStoresStock)
{
    TfrmBill &w = open(BillKind::Adjust);
    w.newBill();
    fillHeader(kWarehouse);
    w.document().appendLine("A100", kBlack, {{kS, 12}, {kM, 2}});
    const THasList &marks = w.document().shortages();
    EXPECT_TRUE(marks.Has("A100", kBlack, kS));
    EXPECT_FALSE(marks.Has("A100", kBlack, kM));
    ASSERT_TRUE(w.saveBill()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(onHand(kWarehouse, kS), -2);
    EXPECT_EQ(onHand(kShop, kS), 12);
}

// A sales return refunded as an advance raises the customer's credit; its delete takes it back.
TEST_F(StockBillWindows, SalesReturnKeepsTheCustomersCredit)
{
    auto credit = [&] { return shop->scalar("select iCusFMoney from Customer where CustomerID=1"); };
    TfrmBill &w = open(BillKind::SellBack);
    w.newBill();
    fillHeader();
    w.document().header().edit();
    w.document().header().fieldByName("iCash").setValue(1);   // 退款转为预收款
    w.document().header().post();
    w.document().appendLine("A100", kBlack, {{kS, 2}});
    ASSERT_TRUE(w.saveBill()) << messages.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(credit(), 2 * 100 * 0.9);
    w.deleteBill();
    EXPECT_DOUBLE_EQ(credit(), 0);
}

// "按实盘数录入": the counted quantities become the stock through a count bill of the
// differences, which the window then shows; a second count of the store that day is asked about.
TEST_F(StockBillWindows, CountByCountedQuantities)
{
    auto &w = static_cast<TfrmCheckInv &>(open(BillKind::CheckInv));
    const QDate today = QDate::currentDate();
    WhenModal<TfrmCountEntry>([&](TfrmCountEntry &d) {
        d.storeBox()->setCurrentIndex(d.storeBox()->findData(kWarehouse));
        d.counted().appendLine("A100", kBlack, {{kS, 7}, {kM, 10}});
        d.accept();
        EXPECT_FALSE(d.isVisible()) << messages.texts().join('\n').toStdString();
    });
    w.countByCountedQuantities();
    EXPECT_EQ(onHand(kWarehouse, kS), 7);
    EXPECT_EQ(onHand(kWarehouse, kM), 10);
    EXPECT_EQ(onHand(kWarehouse, BillFixture::kL), 10);   // not counted: kept
    ASSERT_TRUE(w.document().hasBill());
    EXPECT_EQ(w.document().header().fieldByName("dDate").asDate(), today);
    EXPECT_DOUBLE_EQ(w.document().header().fieldByName("iNum").asFloat(), -3);
    EXPECT_TRUE(w.billKeys().contains(w.document().key()));
    const QString first = w.document().header().fieldByName("cCode").asString();

    // The same store again that day: asked first; declined, nothing is stored.
    messages.clear();
    messages.answers.enqueue(false);
    WhenModal<TfrmCountEntry>([&](TfrmCountEntry &d) {
        EXPECT_EQ(d.storeBox()->currentData().toInt(), kWarehouse);   // the shown bill's store
        d.counted().appendLine("A100", kBlack, {{kS, 5}});
        d.accept();
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    w.countByCountedQuantities();
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_TRUE(messages.last().contains(first)) << messages.last().toStdString();
    EXPECT_EQ(onHand(kWarehouse, kS), 7);
    EXPECT_EQ(op().ScalarInt("select count(*) from CheckInv"), 1);
}

// Opening stock of a set that begins in another month: its bills belong to that month, have no
// date, number or audit, and are fixed once a later month is closed.
TEST_F(StockBillWindows, OpeningStockBelongsToTheBeginMonthAndLocksAfterClosing)
{
    App().beginMonth = QStringLiteral("2023.07");
    TfrmBill &w = open(BillKind::Stock);
    EXPECT_EQ(w.headerControl("dDate"), nullptr);
    EXPECT_EQ(w.headerControl("cCode"), nullptr);
    EXPECT_EQ(w.acCheck, nullptr);
    w.newBill();
    EXPECT_EQ(w.document().header().fieldByName("cMonth").asString(), "2023.07");
    fillHeader(kShop);
    w.document().appendLine("B200", kBlack, {{kS, 4}});
    ASSERT_TRUE(w.saveBill()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(onHand(kShop, kS, "B200"), 4);
    EXPECT_TRUE(w.auditStamp()->isHidden());
    const int key = w.document().key();
    window.reset();

    App().closingMonth = QStringLiteral("2023.08");
    TfrmBill &locked = open(BillKind::Stock);
    locked.showBill(key);
    EXPECT_FALSE(locked.acAdd->isEnabled());
    EXPECT_FALSE(locked.acEdit->isEnabled());
    EXPECT_FALSE(locked.acDelete->isEnabled());
    window.reset();

    App().beginMonth.clear();
    App().closingMonth = QStringLiteral("2003.01");
    TfrmBill &unset = open(BillKind::Stock);
    EXPECT_FALSE(unset.acAdd->isEnabled());
}

// With the moving-average cost, a purchase, a return to the vendor and the purchase's reversal
// each leave the item's cost at the average of what is still in (opening: 10 at 10 each).
TEST_F(StockBillWindows, MovingCostFollowsPurchaseReturnAndReversal)
{
    App().priceMode = 2;
    auto cost = [&] { return shop->scalar("select iInvCPrice from Inventory where cInvCode='A100'"); };
    auto save = [&](BillKind kind, double quantity) {
        TfrmBill &w = open(kind);
        w.newBill();
        fillHeader();
        w.document().appendLine("A100", kBlack, {{kS, quantity}}, 8);
        EXPECT_TRUE(w.saveBill()) << messages.texts().join('\n').toStdString();
        return w.document().key();
    };
    const int purchase = save(BillKind::Purchase, 10);
    EXPECT_DOUBLE_EQ(cost(), (300 + 80) / 40.0);   // all three opening sizes: 30 pieces worth 300
    save(BillKind::PurBack, 5);
    EXPECT_DOUBLE_EQ(cost(), std::nearbyint((300 + 80 - 40) / 35.0 * 10000) / 10000);
    TfrmBill &w = open(BillKind::Purchase);
    w.showBill(purchase);
    w.makeRed();
    EXPECT_DOUBLE_EQ(cost(), std::nearbyint((300 - 40) / 25.0 * 10000) / 10000);
}

// Every window with a "扫描输入" page takes scans into its lines while a bill is being typed: one
// piece per scan into the scanned cell. The count dialog takes them as counted pieces.
TEST_F(StockBillWindows, ScansGoIntoTheLinesWhileEditing)
{
    shop->useSeparatorBarcodeRule();
    auto scan = [](QLineEdit *box, const char *code) {
        QTest::keyClicks(box, QString::fromLatin1(code));
        QTest::keyClick(box, Qt::Key_Return);
    };
    const QString blackS = SizeFieldName(kS);

    for (BillKind kind : {BillKind::Purchase, BillKind::PurBack, BillKind::SellBack, BillKind::Adjust,
                          BillKind::CheckInv, BillKind::Stock}) {
        SCOPED_TRACE(BillKindInfo(kind).title.toStdString());
        TfrmBill &w = open(kind);
        ASSERT_NE(w.barcodePage(), nullptr);
        EXPECT_FALSE(w.barcodePage()->box()->isEnabled());   // browsing
        w.newBill();
        fillHeader();
        scan(w.barcodePage()->box(), "A100-0101");
        scan(w.barcodePage()->box(), "A100-0101");
        TDataSet &lines = w.document().lines();
        ASSERT_EQ(lines.recordCount(), 1) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(lines.valueAt(0, lines.fieldIndex("ColorID")).toInt(), kBlack);
        EXPECT_EQ(lines.valueAt(0, lines.fieldIndex(blackS)).toDouble(), 2);
        EXPECT_TRUE(w.barcodePage()->box()->text().isEmpty());
        w.cancelEdit();
        window.reset();
    }
    EXPECT_EQ(open(BillKind::Instore).barcodePage(), nullptr);

    TfrmCountEntry count(kWarehouse);
    scan(count.barcodeBox(), "A100-0101");
    scan(count.barcodeBox(), "A100-0101");
    scan(count.barcodeBox(), "A100-0102");
    count.accept();
    EXPECT_EQ(onHand(kWarehouse, kS), 2);
    EXPECT_EQ(shop->onHand(kWarehouse, "A100", BillFixture::kWhite, kS), 1);
}

// Without a default size group no bill window opens; each says where to set one, in its words.
TEST_F(StockBillWindows, NoWindowOpensWithoutADefaultSizeGroup)
{
    op().ExecCommand("update SizeG set bFlag=0");
    const struct {
        BillKind kind;
        QString message;
    } cases[] = {
        {BillKind::Purchase, "未设置默认尺码组，请到“基础资料”中设置！"}, {BillKind::Instore, "未设置默认尺码组，请到“基础资料”中设置！"},
        {BillKind::PurBack, "未设置默认尺码组，请到“资料”中设置！"},       {BillKind::SellBack, "未设置默认尺码组，请到“资料”中设置！"},
        {BillKind::Adjust, "未设置默认尺码组，请到“资料”中设置！"},        {BillKind::CheckInv, "未设置默认尺码组，请到“资料”中设置！"},
        {BillKind::Stock, "未设置默认尺码组，请到“资料”中设置！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(BillKindInfo(c.kind).title.toStdString());
        messages.clear();
        OpenBillWindow(c.kind, nullptr);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
    }
}

// The purchase's "新增…" buttons need their own rights; without one the user is told and no list opens.
TEST_F(StockBillWindows, PurchaseAddButtonsNeedTheirRights)
{
    auto &w = static_cast<TfrmPurchase &>(open(BillKind::Purchase));
    for (const auto &[kind, right] : {std::pair{MasterDataKind::Inventory, 94}, std::pair{MasterDataKind::Vendor, 91},
                                      std::pair{MasterDataKind::Color, 99}, std::pair{MasterDataKind::Store, 95}}) {
        SCOPED_TRACE(right);
        QString rights(180, QLatin1Char('1'));
        rights[right - 1] = QLatin1Char('0');
        CurrentUser().rights = rights;
        messages.clear();
        const auto windows = QApplication::topLevelWidgets().size();
        w.addMasterData(kind);
        EXPECT_EQ(messages.texts(), QStringList{"对不起，您没有操作此功能的权限，请与系统管理员联系！"});
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    }
}
