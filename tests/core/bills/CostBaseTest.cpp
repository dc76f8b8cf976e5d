#include "BillFixture.h"
#include "core/bills/BillOperations.h"
#include "core/bills/CostBase.h"
#include "core/bills/StockEngine.h"
#include "core/data/OpData.h"

#include <gtest/gtest.h>

namespace {

constexpr int W = BillFixture::kWarehouse;
constexpr int kS = BillFixture::kS, kBlack = BillFixture::kBlack;

QString Totals(BillFixture &f)
{
    return f.op().ScalarText(QStringLiteral("select group_concat(cInvCode||'='||iNum||'/'||iMoney,';') from"
                                            " (select * from CostBase order by cInvCode)"));
}

double Cost(BillFixture &f, const char *style)
{
    return f.scalar("select iInvCPrice from Inventory where cInvCode=?", {QString::fromLatin1(style)});
}

int SavePurchase(BillFixture &f, double quantity, double price, const QString &style = QStringLiteral("A100"))
{
    auto doc = f.document(BillKind::Purchase);
    doc->newBill(QDate(2024, 1, 10));
    doc->header().fieldByName(QStringLiteral("VendorID")).setValue(BillFixture::kVendor);
    doc->header().fieldByName(QStringLiteral("StoreID")).setValue(W);
    doc->header().post();
    doc->appendLine(style, kBlack, {{kS, quantity}}, price);
    doc->save();
    return doc->key();
}

} // namespace

// The running totals the moving cost reads follow every way a bill starts or stops counting,
// and the cost each step leaves is the one the full definition gives.
TEST(CostBase, TotalsFollowEveryChangeOfABillAndGiveTheDefinedCost)
{
    BillFixture f;
    f.context.priceMode = 2;
    TStockEngine engine(f.op(), f.context);
    TBillOperations ops(f.op(), f.context);
    const TBillKindInfo &purchase = BillKindInfo(BillKind::Purchase);
    auto expectDefined = [&](const char *step) {
        SCOPED_TRACE(step);
        const QString incremental = Totals(f);
        RebuildCostBase(f.op(), f.context, {});
        EXPECT_EQ(Totals(f), incremental);
        for (const char *style : {"A100", "B200"}) {
            const double defined = engine.GetMovingCostPrice(QString::fromLatin1(style));
            if (defined > 0)
                EXPECT_DOUBLE_EQ(Cost(f, style), defined) << style;
        }
    };
    f.saveOpening({{kS, 10}}, W, QStringLiteral("A100"), 10);
    expectDefined("opening stock");
    const int first = SavePurchase(f, 10, 8);
    expectDefined("a purchase");
    SavePurchase(f, 5, 13.37, QStringLiteral("B200"));
    f.saveBill(BillKind::Sell, {{kS, 4}});
    f.saveBill(BillKind::SellBack, {{kS, 1}});
    f.saveBill(BillKind::PurBack, {{kS, 2}});
    expectDefined("sales, returns");
    ASSERT_TRUE(ops.UnauditBill(purchase, first));
    expectDefined("un-audited");
    ASSERT_TRUE(ops.AuditBill(purchase, first));
    const int red = ops.MakeRedBill(purchase, first, QDate(2024, 1, 12));
    EXPECT_GT(red, 0);
    expectDefined("reversed");
    const int edited = SavePurchase(f, 3, 20);
    auto doc = f.document(BillKind::Purchase);
    doc->load(edited);
    doc->lines().edit();
    doc->lines().fieldByName(QStringLiteral("S_1")).setValue(6);
    doc->lines().post();
    doc->save();
    expectDefined("an edited purchase");
    ops.DeleteBill(purchase, edited);
    expectDefined("deleted");
}

// The totals are counted for one open period: a later closing month counts them again, and a set
// kept at price mode 1 counts them only when the first purchase in mode 2 needs them.
TEST(CostBase, TotalsAreCountedAgainForAnotherPeriodAndAtFirstUse)
{
    BillFixture f;
    f.saveOpening({{kS, 4}}, W, QStringLiteral("A100"), 25);
    SavePurchase(f, 10, 8);
    EXPECT_EQ(f.scalar("select count(*) from CostBase"), 0) << "price mode 1 keeps no totals";
    f.context.priceMode = 2;
    SavePurchase(f, 10, 12);
    EXPECT_DOUBLE_EQ(Cost(f, "A100"), 12.5);   // (100 + 80 + 120) / 24
    f.context.closingMonth = QStringLiteral("2024.02");   // January closed: only the opening stock is left
    TStockEngine(f.op(), f.context).UpdateCostPricesForStyles({QStringLiteral("A100")});
    EXPECT_DOUBLE_EQ(Cost(f, "A100"), 25);
}
