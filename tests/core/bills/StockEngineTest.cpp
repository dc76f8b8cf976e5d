#include "BillFixture.h"
#include "core/bills/BillOperations.h"
#include "core/bills/StockEngine.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {
constexpr int W = BillFixture::kWarehouse, S = BillFixture::kShop;
}

// Each kind moves the stock of its store by its sign; a transfer moves two stores.
TEST(StockRebuild, EveryKindMovesItsStoreByItsSign)
{
    const struct {
        BillKind kind;
        double warehouse, shop;
    } cases[] = {
        {BillKind::Purchase, 13, 0}, {BillKind::Instore, 13, 0}, {BillKind::PurBack, 7, 0}, {BillKind::Sell, 7, 0},
        {BillKind::SellBack, 13, 0}, {BillKind::CheckInv, 13, 0}, {BillKind::Adjust, 7, 3},
    };
    for (const auto &c : cases) {
        BillFixture f;
        SCOPED_TRACE(BillKindInfo(c.kind).title.toStdString());
        f.saveOpening({{BillFixture::kS, 10}});
        EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, BillFixture::kS), 10);
        const int key = f.saveBill(c.kind, {{BillFixture::kS, 3}});
        EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, BillFixture::kS), c.warehouse);
        EXPECT_EQ(f.onHand(S, "A100", BillFixture::kBlack, BillFixture::kS), c.shop);

        TBillOperations ops(f.op(), f.context);
        EXPECT_TRUE(ops.UnauditBill(BillKindInfo(c.kind), key));   // an unaudited bill counts for nothing
        EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, BillFixture::kS), 10);
        EXPECT_EQ(f.onHandRows(), 1);                                // a zero balance has no row
        EXPECT_FALSE(ops.UnauditBill(BillKindInfo(c.kind), key));
    }
}

// A bill that takes a cell's whole stock leaves no row for it, in each store it moves; so does
// deleting the opening stock that a cell had.
TEST(StockRebuild, ACellBroughtToNothingLeavesNoRow)
{
    const struct {
        BillKind kind;
        int rowsLeft;   // a transfer puts the pieces into the other store
    } cases[] = {{BillKind::Sell, 0}, {BillKind::PurBack, 0}, {BillKind::Adjust, 1}, {BillKind::Stock, 0}};
    for (const auto &c : cases) {
        BillFixture f;
        SCOPED_TRACE(BillKindInfo(c.kind).title.toStdString());
        const int opening = f.saveOpening({{BillFixture::kS, 10}});
        f.saveOpening({{BillFixture::kS, 4}}, S, "B200");   // another store and style keep theirs
        if (c.kind == BillKind::Stock)
            TBillOperations(f.op(), f.context).DeleteBill(BillKindInfo(BillKind::Stock), opening);
        else
            f.saveBill(c.kind, {{BillFixture::kS, 10}});
        EXPECT_EQ(f.onHandRows("A100"), c.rowsLeft);
        EXPECT_EQ(f.onHand(S, "B200", BillFixture::kBlack, BillFixture::kS), 4);
        const QString incremental = f.onHandText();
        TStockEngine(f.op(), f.context).RebuildOnHandForAll();
        EXPECT_EQ(f.onHandText(), incremental);
    }
}

TEST(StockRebuild, CountLinesAreSignedDifferences)
{
    BillFixture f;
    f.saveOpening({{BillFixture::kS, 5}, {BillFixture::kM, 5}});
    f.saveBill(BillKind::CheckInv, {{BillFixture::kS, -2}, {BillFixture::kM, 1}});
    EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, BillFixture::kS), 3);
    EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, BillFixture::kM), 6);
}

// A set that begins in another month than the closing month keeps its opening stock; opening
// stock of other months does not count.
TEST(StockRebuild, OpeningStockIsTheBeginMonths)
{
    BillFixture f;
    f.context.beginMonth = "2024.03";
    f.saveOpening({{BillFixture::kS, 10}});
    f.op().ExecCommand("insert into Stock(StockID,cMonth,StoreID) values(900,'2003.01',1)");
    f.op().ExecCommand("insert into StockD(StockID,ItemNo,cInvCode,ColorID,iNum) values(900,1,'A100',1,4)");
    f.op().ExecCommand("insert into StockDS(StockID,ItemNo,SizeID,iNum) values(900,1,1,4)");
    TStockEngine(f.op(), f.context).RebuildOnHandForAll();
    EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, BillFixture::kS), 10);
}

TEST(StockRebuild, IncrementalStockEqualsTheFullRebuildAfterEditsDeletesAndReversals)
{
    BillFixture f;
    f.saveOpening({{1, 20}, {2, 20}});
    f.saveOpening({{1, 8}}, W, "B200");
    const int sale = f.saveBill(BillKind::Sell, {{1, 2}, {2, 1}});
    const int transfer = f.saveBill(BillKind::Adjust, {{1, 4}}, W, "B200");
    f.saveBill(BillKind::SellBack, {{2, 1}});
    const int purchase = f.saveBill(BillKind::Purchase, {{1, 6}, {3, 2}});

    // The sale changes style: the old style's stock must come back.
    auto doc = f.document(BillKind::Sell);
    doc->load(sale);
    doc->lines().first();
    doc->lines().deleteRecord();
    doc->appendLine("B200", BillFixture::kWhite, {{1, 1}});
    doc->save();
    EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, 1), 26);

    TBillOperations ops(f.op(), f.context);
    ops.MakeRedBill(BillKindInfo(BillKind::Adjust), transfer);
    ops.DeleteBill(BillKindInfo(BillKind::Purchase), purchase);
    ops.UnauditBill(BillKindInfo(BillKind::Sell), sale);
    ops.AuditBill(BillKindInfo(BillKind::Sell), sale);

    const QString incremental = f.onHandText();
    TStockEngine(f.op(), f.context).RebuildOnHandForAll();
    EXPECT_EQ(f.onHandText(), incremental);
    EXPECT_FALSE(incremental.isEmpty());
}

TEST(StockRebuild, EnoughStockReadsTheStoresRowAndCountsNoneAsZero)
{
    BillFixture f;
    f.saveOpening({{1, 3}});
    TStockEngine engine(f.op(), f.context);
    EXPECT_TRUE(engine.HasEnoughStock("A100", BillFixture::kBlack, 3, W, 1));
    EXPECT_FALSE(engine.HasEnoughStock("A100", BillFixture::kBlack, 3.01, W, 1));
    EXPECT_FALSE(engine.HasEnoughStock("A100", BillFixture::kBlack, 1, S, 1));
    EXPECT_TRUE(engine.HasEnoughStock("A100", BillFixture::kBlack, 0, S, 1));
}

TEST(MovingCost, PurchaseOnTopOfOpeningStockAverages)
{
    BillFixture f;
    f.context.priceMode = 2;
    f.saveOpening({{1, 10}}, W, "A100", 10);   // 10 pieces worth 100
    auto doc = f.document(BillKind::Purchase);
    doc->newBill(QDate(2024, 1, 5));
    doc->header().fieldByName("VendorID").setValue(BillFixture::kVendor);
    doc->header().fieldByName("StoreID").setValue(W);
    doc->appendLine("A100", BillFixture::kBlack, {{1, 10}}, 8);
    doc->save();
    EXPECT_DOUBLE_EQ(f.scalar("select iInvCPrice from Inventory where cInvCode='A100'"), 9);

    // A reversal takes the purchase out again: back to the opening stock's price.
    doc->makeRed(QDate(2024, 1, 6));
    EXPECT_DOUBLE_EQ(f.scalar("select iInvCPrice from Inventory where cInvCode='A100'"), 10);
}

TEST(MovingCost, NoStockOrANegativeAmountLeavesTheLastCost)
{
    BillFixture f;
    f.context.priceMode = 2;
    // Returned more than was bought: nothing is left to average over.
    f.saveBill(BillKind::Purchase, {{1, 2}});
    EXPECT_DOUBLE_EQ(f.scalar("select iInvCPrice from Inventory where cInvCode='A100'"), 40);
    f.op().ExecCommand("insert into Stock(StockID,cMonth,StoreID) values(900,'2024.01',1)");
    f.op().ExecCommand("insert into StockD(StockID,ItemNo,cInvCode,ColorID,iNum,iMoney) values(900,1,'A100',1,5,-300)");
    f.op().ExecCommand("insert into StockDS(StockID,ItemNo,SizeID,iNum) values(900,1,1,5)");
    TStockEngine engine(f.op(), f.context);
    engine.RebuildOnHandForStyle("A100");
    EXPECT_LT(engine.GetMovingCostPrice("A100"), 0);
    engine.UpdateCostPricesForStyles({"A100"});
    EXPECT_DOUBLE_EQ(f.scalar("select iInvCPrice from Inventory where cInvCode='A100'"), 40);
    f.saveBill(BillKind::PurBack, {{1, 7}});
    EXPECT_DOUBLE_EQ(engine.GetMovingCostPrice("A100"), 0);   // nothing left to average over
    EXPECT_DOUBLE_EQ(f.scalar("select iInvCPrice from Inventory where cInvCode='A100'"), 40);

    // Price mode 1 leaves the cost to the user.
    f.context.priceMode = 1;
    f.saveBill(BillKind::Purchase, {{1, 100}});
    EXPECT_DOUBLE_EQ(f.scalar("select iInvCPrice from Inventory where cInvCode='A100'"), 40);
}
