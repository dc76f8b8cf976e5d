/*
 * Checks what can be done to a stored bill. It covers red reversal for each stock kind, refusals
 * in closed months, deletion of a settled sale, a save that fails after another user's reversal,
 * the messages for missing header fields, the stock limit on purchase returns, and a sale's
 * shortage marks. ErrorOf turns an AppError into its message, or an empty string when nothing was
 * thrown, so one expectation checks both outcomes.
 */
#include "BillFixture.h"
#include "core/bills/BillLines.h"
#include "core/bills/BillOperations.h"
#include "core/bills/StockEngine.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {
// W is the warehouse and S is the shop. Tests use them wherever two different stores are needed.
constexpr int W = BillFixture::kWarehouse, S = BillFixture::kShop;

// Only AppError is caught. Any other exception passes through and fails the test.
QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}
} // namespace

// Every stock kind reverses: the red copy negates quantities and amounts, keeps prices, and the
// stock returns to what it was before the bill.
TEST(RedReversal, EveryStockKindReturnsStockAndAmounts)
{
    // Each kind gets a fresh fixture, so stock from one kind cannot leak into the next.
    for (BillKind kind : {BillKind::Purchase, BillKind::Instore, BillKind::PurBack, BillKind::Sell, BillKind::SellBack,
                          BillKind::Adjust, BillKind::CheckInv}) {
        BillFixture f;
        const TBillKindInfo &k = BillKindInfo(kind);
        SCOPED_TRACE(k.title.toStdString());
        // Opening stock of 10 in size 1 lets every kind, including sales and returns, take stock
        // without running short.
        f.saveOpening({{1, 10}});
        const QString before = f.onHandText();
        // The 0 in size 2 still makes a size row, which is why the red copy below must also have
        // two.
        const int key = f.saveBill(kind, {{1, 3}, {2, 0}});
        // The bill must move stock, otherwise returning to "before" after the reversal would prove
        // nothing.
        ASSERT_NE(f.onHandText(), before);

        // MakeRedBill writes the red copy and returns its key. The stock returns to its state
        // before the original bill.
        const int red = TBillOperations(f.op(), f.context).MakeRedBill(k, key, QDate(2024, 1, 20));
        EXPECT_EQ(f.onHandText(), before);
        auto header = [&](const char *column, int id) {
            // The query's %1, %2 and %3 are filled with column, header table and key column for
            // each lookup.
            return f.scalar(QStringLiteral("select %1 from %2 where %3=?").arg(QLatin1String(column), k.headerTable, k.keyColumn), {id});
        };
        // The original bill is marked flag 1, the red copy flag 2, and the red copy points back to
        // the original through iReferID.
        EXPECT_EQ(header("iFlag", key), 1);
        EXPECT_EQ(header("iFlag", red), 2);
        EXPECT_EQ(header("iReferID", red), key);
        EXPECT_EQ(header("iAuditing", red), 1);
        EXPECT_EQ(header("iNum", red), -3);
        EXPECT_DOUBLE_EQ(header("iMoney", red), -header("iMoney", key));
        EXPECT_EQ(f.op().ScalarText(QStringLiteral("select dDate from %1 where %2=?").arg(k.headerTable, k.keyColumn), {red}),
                  "2024-01-20");
        // The two-argument arg fills %1 and %2 only, leaving %4 to be filled with a column name by
        // each lines.arg call.
        const QString lines = QStringLiteral("select %4 from %1 where %2=? order by ItemNo").arg(k.lineTable(), k.keyColumn);
        EXPECT_EQ(f.scalar(lines.arg("iPrice"), {red}), f.scalar(lines.arg("iPrice"), {key}));
        EXPECT_DOUBLE_EQ(f.scalar(lines.arg("iMoney"), {red}), -f.scalar(lines.arg("iMoney"), {key}));
        EXPECT_EQ(f.scalar(QStringLiteral("select count(*) from %1 where %2=?").arg(k.sizeTable(), k.keyColumn), {red}), 2);
        if (k.salesColumns) {
            EXPECT_DOUBLE_EQ(f.scalar(lines.arg("iBMoney"), {red}), -f.scalar(lines.arg("iBMoney"), {key}));
            EXPECT_DOUBLE_EQ(f.scalar(lines.arg("iCMoney"), {red}), -f.scalar(lines.arg("iCMoney"), {key}));
            // The discount is copied unchanged, not negated, because only quantities and amounts
            // flip sign.
            EXPECT_EQ(f.scalar(lines.arg("iDiscount"), {red}), 0.9);
        }
        // Both bills are done with.
        TBillOperations ops(f.op(), f.context);
        // Once reversed, the original and its red copy both refuse another reversal, and the
        // original also refuses deletion.
        EXPECT_EQ(ErrorOf([&] { ops.MakeRedBill(k, key); }), "该单据已被冲红，不能再作改动！");
        EXPECT_EQ(ErrorOf([&] { ops.MakeRedBill(k, red); }), "红单不能再作改动！");
        EXPECT_EQ(ErrorOf([&] { ops.DeleteBill(k, key); }), "该单据已被冲红，不能再作改动！");
    }
}

TEST(RedReversal, SaleHeaderKeepsCardClerkAndBankAndStartsUnsettled)
{
    BillFixture f;
    auto doc = f.document(BillKind::Sell);
    doc->newBill(QDate(2024, 1, 5));
    TDataSet &h = doc->header();
    h.fieldByName("StoreID").setValue(W);
    h.fieldByName("CustomerID").setValue(BillFixture::kCustomer);
    h.fieldByName("VIPCardID").setValue("VIP100001");
    h.fieldByName("EmployName").setValue("张三");
    h.fieldByName("BankID").setValue(2);
    h.fieldByName("iCashMoney").setValue(50.0);
    doc->appendLine("A100", BillFixture::kBlack, {{1, 1}});
    doc->save();
    // The stored total is set to 40 directly, so the test can show that the red header starts it
    // at 0.
    f.op().ExecCommand("update Sell set iTotalMoney=40");
    const int red = doc->makeRed(QDate(2024, 1, 6));
    TDataSet &r = doc->header();
    EXPECT_EQ(doc->key(), red);
    EXPECT_EQ(r.fieldByName("VIPCardID").asString(), "VIP100001");
    EXPECT_EQ(r.fieldByName("EmployName").asString(), "张三");
    EXPECT_EQ(r.fieldByName("BankID").asInteger(), 2);
    EXPECT_EQ(r.fieldByName("iCashMoney").asFloat(), -50);
    EXPECT_EQ(r.fieldByName("iTotalMoney").asFloat(), 0);
    // One piece at 100 with the 0.9 discount is 90, so the red copy holds -90.
    EXPECT_DOUBLE_EQ(r.fieldByName("iMoney").asFloat(), -90);
    // The red copy gets its own number, with a prefix drawn from its own date of 2024-01-06.
    EXPECT_TRUE(r.fieldByName("cCode").asString().startsWith("XS2401"));
}

TEST(BillState, BillsOfClosedMonthsAreRefused)
{
    BillFixture f;
    // beginMonth lets a December bill be saved first. The closing month is then set to 2024.01.
    f.context.beginMonth = "2023.12";
    const int old = f.saveBill(BillKind::Sell, {{1, 1}}, W, "A100", QDate(2023, 12, 20));
    f.context.closingMonth = "2024.01";
    const QString closed = "不能再输入结帐日期以前的单据！当前结帐日期：2024.01";
    TBillOperations ops(f.op(), f.context);
    const TBillKindInfo &sell = BillKindInfo(BillKind::Sell);
    EXPECT_EQ(ErrorOf([&] { ops.UnauditBill(sell, old); }), closed);
    EXPECT_EQ(ErrorOf([&] { ops.MakeRedBill(sell, old); }), closed);
    EXPECT_EQ(ErrorOf([&] { ops.DeleteBill(sell, old); }), closed);
    EXPECT_EQ(ErrorOf([&] { f.saveBill(BillKind::Sell, {{1, 1}}, W, "A100", QDate(2023, 12, 31)); }), closed);
    EXPECT_EQ(f.scalar("select count(*) from Sell"), 1);

    auto doc = f.document(BillKind::Sell);
    doc->load(old);
    // A loaded bill of a closed month opens read-only.
    EXPECT_FALSE(doc->canModify());
}

TEST(BillState, DeletingASettledBillPointsToReversal)
{
    BillFixture f;
    const int sale = f.saveBill(BillKind::Sell, {{1, 1}});
    // A receipt line of 20 against the sale makes the sale settled.
    f.op().ExecCommandParams("insert into RecieveD(RecieveID,ItemNo,SellID,iMoney) values(1,1,?,20)", {sale});
    TBillOperations ops(f.op(), f.context);
    EXPECT_EQ(ErrorOf([&] { ops.DeleteBill(BillKindInfo(BillKind::Sell), sale); }),
              "该单据已有收款结算，不能删除！如需取消，请使用“冲红”。");
    EXPECT_EQ(f.scalar("select count(*) from SellD"), 1);
    // A settlement of less than a cent settles nothing.
    f.op().ExecCommand("update RecieveD set iMoney=0.004");
    ops.DeleteBill(BillKindInfo(BillKind::Sell), sale);
    EXPECT_EQ(f.scalar("select count(*) from Sell") + f.scalar("select count(*) from SellDS"), 0);
    EXPECT_EQ(f.onHandRows(), 0);
}

// What the save filled in is undone when it fails, and the stored bill is untouched: another
// user reversed it while it was being edited.
TEST(BillSave, AFailedSaveLeavesTheStoredBillAsItWas)
{
    BillFixture f;
    f.saveOpening({{1, 10}});
    const int sale = f.saveBill(BillKind::Sell, {{1, 2}});
    auto doc = f.document(BillKind::Sell);
    doc->load(sale);
    doc->appendLine("A100", BillFixture::kWhite, {{1, 5}});
    // Stock is 10 - 2 = 8. Adding a line in the window changes nothing stored.
    EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, 1), 8);   // editing un-audits nothing

    // The reversal comes from outside the open document, as another user's would.
    TBillOperations(f.op(), f.context).MakeRedBill(BillKindInfo(BillKind::Sell), sale);
    EXPECT_EQ(ErrorOf([&] { doc->save(); }), "该单据已被冲红，不能再作改动！");
    // The stored lines and the stock are unchanged, while the window keeps the typed second line
    // and the audited state.
    EXPECT_EQ(f.scalar("select count(*) from SellD where SellID=?", {sale}), 1);
    EXPECT_EQ(f.onHand(W, "A100", BillFixture::kWhite, 1), 0);
    EXPECT_EQ(doc->lines().recordCount(), 2);                     // still as typed
    EXPECT_EQ(doc->header().fieldByName("iAuditing").asInteger(), 1);
}

TEST(BillChecks, HeaderAndLineChecksSayWhatIsMissing)
{
    BillFixture f;
    f.saveOpening({{1, 10}});
    const struct {
        BillKind kind;
        const char *clear;
        const char *message;
    } cases[] = {
        {BillKind::Sell, "CustomerID", "客户不能为空！"},      {BillKind::Sell, "StoreID", "出货仓不能为空！"},
        {BillKind::PurBack, "StoreID", "退货仓库不能为空！"},  {BillKind::Instore, "DepartmentID", "交库部门不能为空！"},
        {BillKind::Adjust, "StoreIDout", "出货仓不能为空！"},  {BillKind::CheckInv, "StoreID", "盘点库不能为空！"},
        {BillKind::CheckInv, "cCode", "单据编号不能为空！"},
    };
    for (const auto &c : cases) {
        auto doc = f.document(c.kind);
        doc->newBill(QDate(2024, 1, 5));
        TDataSet &h = doc->header();
        // Whichever store fields the kind has are filled. The in-store gets the shop, so a
        // transfer's two stores differ.
        for (const char *store : {"StoreID", "StoreIDout"})
            if (h.findField(store))
                h.fieldByName(store).setValue(W);
        if (h.findField("StoreIDin"))
            h.fieldByName("StoreIDin").setValue(S);
        for (const char *partner : {"CustomerID", "VendorID", "DepartmentID"})
            if (h.findField(partner))
                h.fieldByName(partner).setValue(1);
        // Lines first: a sale takes no line before its customer.
        doc->appendLine("A100", BillFixture::kBlack, {{1, 1}});
        h.fieldByName(c.clear).clear();
        const auto problem = doc->check();
        ASSERT_TRUE(problem.has_value()) << c.message;
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(problem->field, c.clear);
        // The save reports the same message as check.
        EXPECT_EQ(ErrorOf([&] { doc->save(); }), c.message);
    }

    auto transfer = f.document(BillKind::Adjust);
    transfer->newBill(QDate(2024, 1, 5));
    transfer->header().fieldByName("StoreIDin").setValue(W);
    transfer->header().fieldByName("StoreIDout").setValue(W);
    // A transfer whose in-store and out-store are the same is refused.
    EXPECT_EQ(transfer->check()->message, "调出仓库和调入仓库不能相同！");

    auto sale = f.document(BillKind::Sell);
    sale->newBill(QDate(2024, 1, 5));
    sale->header().fieldByName("StoreID").setValue(W);
    sale->header().fieldByName("CustomerID").setValue(1);
    sale->lines().append();
    sale->lines().fieldByName("cInvCode").setValue("B200");   // a style that names no colours
    sale->lines().post();
    const auto problem = sale->check();
    EXPECT_EQ(problem->message, "颜色不为能空");
    EXPECT_EQ(problem->line, 1);
}

// The purchase return takes from the store's stock, counting the other lines of the same bill.
TEST(BillEntry, PurchaseReturnRefusesMoreThanTheStoreHoldsAcrossLines)
{
    BillFixture f;
    // With 3 in stock, 5 is refused and leaves no line. Then 2 is taken, a further 2 (a total of
    // 4) is refused, and 1 (a total of 3) is taken.
    f.saveOpening({{1, 3}});
    auto doc = f.document(BillKind::PurBack);
    doc->newBill(QDate(2024, 1, 5));
    doc->header().fieldByName("StoreID").setValue(W);
    doc->header().fieldByName("VendorID").setValue(BillFixture::kVendor);
    EXPECT_EQ(ErrorOf([&] { doc->appendLine("A100", BillFixture::kBlack, {{1, 5}}); }), "库存数量不足！");
    EXPECT_EQ(doc->lines().recordCount(), 0);
    doc->appendLine("A100", BillFixture::kBlack, {{1, 2}});
    EXPECT_EQ(ErrorOf([&] { doc->appendLine("A100", BillFixture::kBlack, {{1, 2}}); }), "库存数量不足！");
    doc->appendLine("A100", BillFixture::kBlack, {{1, 1}});
    doc->save();
    // The return empties the stock of that cell, and no stock row remains for it.
    EXPECT_EQ(f.onHandRows(), 0);
    // A purchase return is entered as fully paid, so cash equals the amount.
    EXPECT_DOUBLE_EQ(doc->header().fieldByName("iCashMoney").asFloat(), doc->header().fieldByName("iMoney").asFloat());

    // Editing the saved return: its own quantities are no competition.
    doc->lines().first();
    doc->lines().edit();
    // Changing a line of the saved return is checked against the stock plus the return's own 3
    // pieces, so it passes.
    doc->lines().fieldByName("S_1").setValue(2.0);
    doc->lines().post();

    // A store chosen after the lines were typed is checked at the save.
    doc->header().edit();
    // The shop holds none of this item, so changing the store makes both check and save refuse the
    // bill.
    doc->header().fieldByName("StoreID").setValue(S);
    EXPECT_EQ(doc->check()->message, "库存数量不足！");
    EXPECT_EQ(ErrorOf([&] { doc->save(); }), "库存数量不足！");
}

TEST(BillEntry, SaleMarksCellsAboveStockAndClearsThemWhenLowered)
{
    BillFixture f;
    // With 2 in size 1, typing 3 there and 1 in size 2 marks both cells. Size 2 is marked because
    // it has no stock at all.
    f.saveOpening({{1, 2}});
    auto doc = f.document(BillKind::Sell);
    doc->newBill(QDate(2024, 1, 5));
    doc->header().fieldByName("StoreID").setValue(W);
    doc->header().fieldByName("CustomerID").setValue(BillFixture::kCustomer);
    doc->appendLine("A100", BillFixture::kBlack, {{1, 3}, {2, 1}});
    // The shortage lookup ignores the case of the style code.
    EXPECT_TRUE(doc->shortages().Has("a100", BillFixture::kBlack, 1));
    EXPECT_TRUE(doc->shortages().Has("A100", BillFixture::kBlack, 2));   // none at all: 0
    doc->lines().edit();
    doc->lines().fieldByName("S_1").setValue(2.0);
    doc->lines().post();
    EXPECT_FALSE(doc->shortages().Has("A100", BillFixture::kBlack, 1));
    // Line arithmetic with the customer's discount.
    EXPECT_DOUBLE_EQ(doc->lines().fieldByName("iBMoney").asFloat(), 300);
    EXPECT_DOUBLE_EQ(doc->lines().fieldByName("iMoney").asFloat(), 270);
    EXPECT_DOUBLE_EQ(doc->lines().fieldByName("iCMoney").asFloat(), 135);
    doc->save();
    // Once saved, size 2's stock is -1. The reloaded bill counts its own quantities back in, so
    // size 2 (-1 + 1 < 1) is marked and size 1 (0 + 2 ≥ 2) is not.
    doc->load(doc->key());
    EXPECT_TRUE(doc->shortages().Has("A100", BillFixture::kBlack, 2)) << "marks follow the shown bill";
    EXPECT_FALSE(doc->shortages().Has("A100", BillFixture::kBlack, 1));
}
