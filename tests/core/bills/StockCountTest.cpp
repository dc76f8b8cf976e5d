// Counting a store: the user enters what is on the shelves, the bill holds the differences.
#include "BillFixture.h"
#include "core/bills/StockCount.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {
constexpr int W = BillFixture::kWarehouse, Black = BillFixture::kBlack, White = BillFixture::kWhite;
constexpr int S = BillFixture::kS, M = BillFixture::kM, L = BillFixture::kL;
const QDate kDay(2024, 1, 20);
} // namespace

TEST(StockCount, CountedQuantitiesBecomeTheStockAndOnlyDifferencesAreStored)
{
    BillFixture f;
    f.saveOpening({{S, 10}, {M, 5}, {L, 2}});
    // M as on the books, L not counted at all, S twice (two shelves), white S found unbooked,
    // and the style spelled in small letters as a scanner may send it.
    const TCountSaved saved = SaveCountedStock(f.op(), f.context, W, kDay,
                                               {{"a100", Black, S, 6}, {"A100", Black, S, 1.5}, {"A100", Black, M, 5},
                                                {"A100", White, S, 3}},
                                               QStringLiteral("年终盘点"));
    ASSERT_GT(saved.key, 0);
    EXPECT_TRUE(saved.code.startsWith("PD2401"));
    EXPECT_EQ(saved.changedCells, 2);
    EXPECT_EQ(f.onHand(W, "A100", Black, S), 7.5);
    EXPECT_EQ(f.onHand(W, "A100", Black, M), 5);
    EXPECT_EQ(f.onHand(W, "A100", Black, L), 2);
    EXPECT_EQ(f.onHand(W, "A100", White, S), 3);
    EXPECT_EQ(f.scalar("select iNum from CheckInv where CheckInvID=?", {saved.key}), 0.5); // -2.5 + 3
    EXPECT_EQ(f.scalar("select count(*) from CheckInvD where CheckInvID=? and cInvCode='A100'", {saved.key}), 2);
    EXPECT_EQ(f.scalar("select iAuditing from CheckInv where CheckInvID=?", {saved.key}), 1);
    EXPECT_EQ(CountBillOfDay(f.op(), W, kDay), saved.code);
    EXPECT_EQ(CountBillOfDay(f.op(), W, kDay.addDays(1)), QString());
    EXPECT_EQ(CountBillOfDay(f.op(), BillFixture::kShop, kDay), QString());
}

// Two users count the same shelf and both save: differences taken when the count was typed
// would take the stock down twice.
TEST(StockCount, TheSameCountSavedTwiceMovesTheStockOnce)
{
    BillFixture f;
    f.saveOpening({{S, 10}});
    const QList<TCountedCell> count{{"A100", Black, S, 8}};
    EXPECT_GT(SaveCountedStock(f.op(), f.context, W, kDay, count).key, 0);
    const TCountSaved again = SaveCountedStock(f.op(), f.context, W, kDay, count);
    EXPECT_EQ(again.key, 0);
    EXPECT_EQ(f.onHand(W, "A100", Black, S), 8);
    EXPECT_EQ(f.scalar("select count(*) from CheckInv"), 1);
}

TEST(StockCount, RefusalsWriteNothing)
{
    BillFixture f;
    f.saveOpening({{S, 10}});
    const QString before = f.onHandText();
    const struct {
        const char *what;
        int store;
        QDate date;
        QList<TCountedCell> cells;
    } cases[] = {
        {"unknown style", W, kDay, {{"A100", Black, S, 1}, {"NOSUCH", Black, S, 1}}},
        {"unknown store", 99, kDay, {{"A100", Black, S, 1}}},
        {"closed month", W, QDate(2002, 12, 31), {{"A100", Black, S, 1}}},
        {"negative count", W, kDay, {{"A100", Black, S, 1}, {"A100", Black, M, -2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(SaveCountedStock(f.op(), f.context, c.store, c.date, c.cells), AppError);
        EXPECT_EQ(f.onHandText(), before);
        EXPECT_EQ(f.scalar("select count(*) from CheckInv"), 0);
        EXPECT_EQ(f.scalar("select count(*) from CheckInvD"), 0);
    }
}
