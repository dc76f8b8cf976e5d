// Bills carried between the head office and a shop by exchange files: the same bills and stock
// on both sides, repeats that write nothing, no bill twice however it travels.
#include "ExchangeFixture.h"
#include "core/bills/BillOperations.h"
#include "core/data/OpData.h"
#include "core/exchange/CopyIdentity.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {

// Short names for the fixture's size columns and store keys, so a bill line reads as {size,
// quantity} and stock strings as S/M/L.
constexpr int S = BillFixture::kS, M = BillFixture::kM, L = BillFixture::kL;
constexpr int kShop = BillFixture::kShop, kWarehouse = BillFixture::kWarehouse, kBlack = BillFixture::kBlack;

// Builds the shop store's on-hand stock of one style in black as "S/M/L", e.g. 11 of S, 5 of M and
// none of L give "11/5/0"; one string lets a single assertion cover all three sizes.
QString ShopStock(TOpData &op, const QString &style = QStringLiteral("A100"))
{
    QStringList cells;
    for (int size : {S, M, L})
        cells << QString::number(ExchangeFixture::OnHand(op, kShop, style, kBlack, size));
    return cells.join(QLatin1Char('/'));
}

} // namespace

TEST(BillExchange, TheHeadOfficesBillsForAShopArriveWithTheSameStockAndARepeatWritesNothing)
{
    ExchangeFixture f;
    // Three of these four bills touch the shop and go into the export filtered by kShop; the
    // warehouse purchase of 7 L stays behind, which is why 3 are added and L stays 0.
    f.saveBill(BillKind::Purchase, {{S, 10}, {M, 5}}, kShop);
    f.saveBill(BillKind::Adjust, {{S, 3}}, kWarehouse);    // warehouse → shop
    f.saveBill(BillKind::Sell, {{S, 2}}, kShop);
    f.saveBill(BillKind::Purchase, {{L, 7}}, kWarehouse);  // not the shop's
    const QString folder = f.folder("to-shop");
    f.exportBills(f.head(), folder, kShop);

    TOpData &shop = f.shop->op();
    const TExchangeReport first = f.import(shop, folder);
    // The report's detail lines are printed only on failure, to show what happened to each bill.
    EXPECT_EQ(first.count(ExchangeOutcome::Added), 3) << first.detailLines().join('\n').toStdString();
    EXPECT_EQ(ShopStock(shop), ShopStock(f.head()));
    // S is 10 bought + 3 transferred − 2 sold = 11; M is the 5 bought.
    EXPECT_EQ(ShopStock(shop), "11/5/0");
    // The shop's stock text must equal the fixture's rebuilt text, so the import's stock writes
    // agree with a rebuild.
    EXPECT_EQ(ExchangeFixture::StockText(shop), f.RebuiltStockText(shop));
    // Each bill is numbered here, under its own kind's prefix.
    const QString month = QDate::currentDate().toString("yyMM");
    // A code is the kind's prefix, today's two-digit year and month, then a four-digit sequence;
    // each kind's first bill in this copy gets 0001.
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from Purchase where cCode=?", {QString("CR" + month + "0001")}), 1);
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from Adjust where cCode=?", {QString("DB" + month + "0001")}), 1);
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from Sell where cCode=?", {QString("XS" + month + "0001")}), 1);
    // Purchases reach a shop without what was paid; sales cost what the shop's items cost.
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from PurchaseD where iPrice is not null or iMoney is not null"), 0);
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from SellD where iCPrice<>0"), 0);

    // A dump of the whole copy before the repeat; equality afterwards proves the second import
    // wrote nothing, not only that it reported no change.
    const QString before = ExchangeFixture::Dump(shop);
    const TExchangeReport second = f.import(shop, folder);
    EXPECT_FALSE(second.changed());
    // All three bills come back Unchanged, matched to the copies the first import made.
    EXPECT_EQ(second.count(ExchangeOutcome::Unchanged), 3);
    EXPECT_EQ(ExchangeFixture::Dump(shop), before);
}

TEST(BillExchange, AShopsBillsReachTheHeadOfficeOnceAndNoBillComesBackTwice)
{
    ExchangeFixture f;
    TOpData &shop = f.shop->op();
    // The head office moves 5 S to the shop, and the shop takes the transfer in; after the shop
    // sells 2, its S stands at 3.
    f.saveBill(BillKind::Adjust, {{S, 5}}, kWarehouse);
    f.exportBills(f.head(), f.folder("down1"), kShop);
    f.import(shop, f.folder("down1"));
    f.saveIn(shop, BillKind::Sell, {{S, 2}});

    // The shop's own export: four kinds, no purchases, no base files.
    f.exportBills(shop, f.folder("up"), kShop, {BillKind::Sell, BillKind::SellBack, BillKind::Adjust, BillKind::CheckInv});
    // The head office takes the shop's sale but skips the transfer, which started at the head
    // office; its shop stock becomes 5 − 2 = 3.
    const TExchangeReport up = f.import(f.head(), f.folder("up"));
    EXPECT_EQ(up.count(ExchangeOutcome::Added, "销售单"), 1) << up.detailLines().join('\n').toStdString();
    EXPECT_EQ(up.count(ExchangeOutcome::Skipped, "调拨单"), 1);   // the head office's own transfer
    EXPECT_EQ(ShopStock(f.head()), "3/0/0");

    // Everything of the shop goes down again: the sale it made and the transfer it had.
    f.exportBills(f.head(), f.folder("down2"), kShop);
    // Going down again, the sale is skipped because it started at the shop, and the transfer is
    // unchanged, so the shop's dump and stock stay as they were.
    const QString before = ExchangeFixture::Dump(shop);
    const TExchangeReport down = f.import(shop, f.folder("down2"));
    EXPECT_EQ(down.count(ExchangeOutcome::Skipped, "销售单"), 1);
    EXPECT_EQ(down.count(ExchangeOutcome::Unchanged, "调拨单"), 1);
    EXPECT_EQ(ExchangeFixture::Dump(shop), before);
    EXPECT_EQ(ShopStock(shop), "3/0/0");
    // One sale and one transfer at the head office: the round trip made no second copy of either.
    EXPECT_EQ(ExchangeFixture::Count(f.head(), "select count(*) from Sell"), 1);
    EXPECT_EQ(ExchangeFixture::Count(f.head(), "select count(*) from Adjust"), 1);
}

TEST(BillExchange, TwoShopsBillsWithEqualKeysStayTwoBills)
{
    ExchangeFixture f;
    // A second shop copy with its own copy identity; both copies save their sale under the same
    // store key kShop.
    auto second = f.newCopy("shop2");
    const int a = f.saveIn(f.shop->op(), BillKind::Sell, {{S, 1}});
    const int b = f.saveIn(second->op(), BillKind::Sell, {{M, 2}});
    // Both copies hand out the same local key for their first sale; the test needs this, so that
    // only the copies' identities can keep the two bills apart.
    ASSERT_EQ(a, b);
    f.exportBills(f.shop->op(), f.folder("one"), kShop, {BillKind::Sell});
    f.exportBills(second->op(), f.folder("two"), kShop, {BillKind::Sell});
    EXPECT_NE(StoredCopyId(f.shop->op()), StoredCopyId(second->op()));

    EXPECT_EQ(f.import(f.head(), f.folder("one")).count(ExchangeOutcome::Added), 1);
    EXPECT_EQ(f.import(f.head(), f.folder("two")).count(ExchangeOutcome::Added), 1);
    EXPECT_EQ(ExchangeFixture::Count(f.head(), "select count(*) from Sell"), 2);
    // Both sales count against kShop at the head office: −1 S from the first and −2 M from the
    // second.
    EXPECT_EQ(ShopStock(f.head()), "-1/-2/0");
    EXPECT_FALSE(f.import(f.head(), f.folder("one")).changed());
    EXPECT_FALSE(f.import(f.head(), f.folder("two")).changed());
    // Still two rows after the repeat imports, one per bill taken, so reading either folder again
    // adds none.
    EXPECT_EQ(ExchangeFixture::Count(f.head(), "select count(*) from DownDataID"), 2);
}

// A bill the shop changed after sending it: the head office takes the change only while its own
// copy of the bill is as the last import left it.
TEST(BillExchange, AChangedBillReplacesTheLocalOneUnlessItWasChangedHere)
{
    // Each case changes the head office's copy in one way, then expects one outcome for the
    // changed bill and the shop's stock of both styles afterwards.
    struct Case {
        const char *name;
        std::function<void(ExchangeFixture &, int headKey)> changeHere;
        ExchangeOutcome outcome;
        const char *stockA100;   // the shop's A100 stock at the head office afterwards (S/M/L)
        const char *stockB200;
    };
    const TBillKindInfo &sell = BillKindInfo(BillKind::Sell);
    // The sale of 3 S of A100 leaves −3; an Updated or Added bill of 4 S of B200 turns that into
    // 0/0/0 and −4/0/0. Reversal and un-audit clear the −3 here, and the refusal keeps B200 at 0.
    // Settling keeps the sale, so A100 stays −3. After a delete, the new version is added as a
    // fresh bill.
    const QList<Case> cases{
        {"untouched", [](ExchangeFixture &, int) {}, ExchangeOutcome::Updated, "0/0/0", "-4/0/0"},
        {"reversed here",
         [&](ExchangeFixture &f, int key) { TBillOperations(f.head(), f.context).MakeRedBill(sell, key, QDate(2024, 1, 11)); },
         ExchangeOutcome::Refused, "0/0/0", "0/0/0"},
        {"un-audited here", [&](ExchangeFixture &f, int key) { TBillOperations(f.head(), f.context).UnauditBill(sell, key); },
         ExchangeOutcome::Refused, "0/0/0", "0/0/0"},
        {"settled here",
         [](ExchangeFixture &f, int key) { f.head().ExecCommandParams("update Sell set iTotalMoney=10 where SellID=?", {key}); },
         ExchangeOutcome::Refused, "-3/0/0", "0/0/0"},
        {"deleted here", [&](ExchangeFixture &f, int key) { TBillOperations(f.head(), f.context).DeleteBill(sell, key); },
         ExchangeOutcome::Added, "0/0/0", "-4/0/0"},
    };
    for (const Case &c : cases) {
        // Names the case in any failure message, since every case runs the same assertions.
        SCOPED_TRACE(c.name);
        ExchangeFixture f;
        TOpData &shop = f.shop->op();
        const int sale = f.saveIn(shop, BillKind::Sell, {{S, 3}});
        f.exportBills(shop, f.folder("first"), kShop, {BillKind::Sell});
        f.import(f.head(), f.folder("first"));
        // The head office holds only this one sale, so the unfiltered select finds its local key.
        const int headKey = f.head().ScalarInt("select SellID from Sell");
        c.changeHere(f, headKey);
        // Read after the local change, so the Updated case can check that the code survived the
        // replacement.
        const QString codeHere = f.head().ScalarText("select cCode from Sell where SellID=?", {headKey});

        // Where it was made, the sale now holds 4 pieces of another style.
        shop.ExecCommandParams("update SellD set cInvCode='B200', iNum=4 where SellID=?", {sale});
        // The size rows and the header get the same 4 as the detail, so the shop's bill stays
        // consistent across all three tables.
        shop.ExecCommandParams("update SellDS set iNum=4 where SellID=?", {sale});
        shop.ExecCommandParams("update Sell set iNum=4 where SellID=?", {sale});
        f.exportBills(shop, f.folder("second"), kShop, {BillKind::Sell});
        const TExchangeReport report = f.import(f.head(), f.folder("second"));
        EXPECT_EQ(report.count(c.outcome, "销售单"), 1) << report.detailLines().join('\n').toStdString();
        EXPECT_EQ(ShopStock(f.head()), c.stockA100);
        EXPECT_EQ(ShopStock(f.head(), "B200"), c.stockB200);
        // The stock table must agree with a rebuild whatever the outcome, refusals included.
        EXPECT_EQ(ExchangeFixture::StockText(f.head()), f.RebuiltStockText(f.head()));
        if (c.outcome == ExchangeOutcome::Updated) {
            // The bill keeps its number here.
            EXPECT_EQ(f.head().ScalarText("select cCode from Sell where SellID=?", {headKey}), codeHere);
            EXPECT_EQ(f.head().ScalarText("select cInvCode from SellD where SellID=?", {headKey}), "B200");
        }
    }
}

TEST(BillExchange, ARedBillReversesTheLocalCopyOfItsOriginal)
{
    ExchangeFixture f;
    TOpData &shop = f.shop->op();
    // 3 S sold at the shop reach the head office as −3.
    const int sale = f.saveIn(shop, BillKind::Sell, {{S, 3}});
    f.exportBills(shop, f.folder("sale"), kShop, {BillKind::Sell});
    f.import(f.head(), f.folder("sale"));
    // The red bill is made at the shop, so it travels in the next export together with its
    // original.
    TBillOperations(shop, f.context).MakeRedBill(BillKindInfo(BillKind::Sell), sale, QDate(2024, 1, 12));

    f.exportBills(shop, f.folder("red"), kShop, {BillKind::Sell});
    const TExchangeReport report = f.import(f.head(), f.folder("red"));
    // The red bill is the one added; the original, already here, comes back Unchanged.
    EXPECT_EQ(report.count(ExchangeOutcome::Added), 1) << report.detailLines().join('\n').toStdString();
    EXPECT_EQ(report.count(ExchangeOutcome::Unchanged), 1);
    const int original = f.head().ScalarInt("select SellID from Sell where iFlag=1");
    EXPECT_GT(original, 0);
    // The red bill refers to the head office's own key for the original, not to the shop's key, so
    // the reference was mapped on import.
    EXPECT_EQ(f.head().ScalarInt("select iReferID from Sell where iFlag=2"), original);
    // −3 from the sale and +3 from its reversal give 0.
    EXPECT_EQ(ShopStock(f.head()), "0/0/0");
    EXPECT_EQ(ExchangeFixture::StockText(f.head()), f.RebuiltStockText(f.head()));
}

TEST(BillExchange, OnlyTheTickedBillsOfTheListedOnesAreTaken)
{
    ExchangeFixture f;
    TOpData &shop = f.shop->op();
    const int one = f.saveIn(shop, BillKind::Sell, {{S, 1}});
    const int two = f.saveIn(shop, BillKind::Sell, {{M, 2}});
    f.exportBills(shop, f.folder("up"), kShop, {BillKind::Sell});

    // A bill in the files that the window never showed: the files changed since they were opened.
    const QString before = ExchangeFixture::Dump(f.head());
    // The first list holds the bills shown and the second the ticked ones; only `one` was shown
    // here, though the files also hold `two`.
    TBillPicks stale{{int(BillKind::Sell), {{one}, {one}}}};
    // A bill outside the shown list fails the whole import with AppError, rather than importing
    // the rest.
    try {
        f.import(f.head(), f.folder("up"), false, stale);
        FAIL() << "a bill the user was not shown was imported";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "非法数据！");
    }
    EXPECT_EQ(ExchangeFixture::Dump(f.head()), before);

    // Both bills shown and only `two` ticked: one bill is added, so the stock holds just its −2 M.
    TBillPicks picks{{int(BillKind::Sell), {{one, two}, {two}}}};
    const TExchangeReport report = f.import(f.head(), f.folder("up"), false, picks);
    EXPECT_EQ(report.count(ExchangeOutcome::Added), 1);
    EXPECT_EQ(ShopStock(f.head()), "0/-2/0");
}

TEST(BillExchange, ADryRunTellsWhatTheImportWouldDoAndWritesNothing)
{
    ExchangeFixture f;
    // A transfer of 4 S gives the shop import something to add.
    f.saveBill(BillKind::Adjust, {{S, 4}}, kWarehouse);
    f.exportBills(f.head(), f.folder("down"), kShop);
    const QString before = ExchangeFixture::Dump(f.shop->op());
    // The third argument asks for a dry run; the dump check that follows proves it wrote nothing.
    const TExchangeReport dry = f.import(f.shop->op(), f.folder("down"), true);
    EXPECT_EQ(ExchangeFixture::Dump(f.shop->op()), before);
    const TExchangeReport real = f.import(f.shop->op(), f.folder("down"));
    // Its report lines match the real import's line for line, so the dry run predicts the real one
    // exactly.
    EXPECT_EQ(dry.summaryLines(), real.summaryLines());
    EXPECT_EQ(dry.detailLines(), real.detailLines());
    EXPECT_NE(ExchangeFixture::Dump(f.shop->op()), before);
}

TEST(BillExchange, ABillNamingWhatThisCopyLacksIsRefusedAndTheOthersAreTaken)
{
    ExchangeFixture f;
    TOpData &shop = f.shop->op();
    // A style only the shop's copy has; the head office has no Inventory row for C300.
    shop.ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName) values(50,'C300','外套')");
    // This sale names C300 and is refused at the head office; the next sale, of the default A100,
    // is taken.
    f.saveIn(shop, BillKind::Sell, {{S, 1}}, kShop, "C300");
    f.saveIn(shop, BillKind::Sell, {{S, 2}});
    f.exportBills(shop, f.folder("up"), kShop, {BillKind::Sell});
    const TExchangeReport report = f.import(f.head(), f.folder("up"));
    EXPECT_EQ(report.count(ExchangeOutcome::Added), 1);
    ASSERT_EQ(report.count(ExchangeOutcome::Refused), 1);
    // The refusal's detail line names the missing style.
    const QString line = report.detailLines().filter("拒绝").first();
    EXPECT_TRUE(line.contains("本帐套中没有款号 C300")) << line.toStdString();
    // Only the sale that was taken leaves a DownDataID row; the refused one records none.
    EXPECT_EQ(ExchangeFixture::Count(f.head(), "select count(*) from DownDataID"), 1);
}
