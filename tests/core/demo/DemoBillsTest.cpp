#include "TestAccountSet.h"
#include "core/bills/BillContext.h"
#include "core/demo/DemoBills.h"
#include "core/bills/StockEngine.h"
#include "core/data/OpData.h"
#include "core/demo/DemoData.h"

#include <gtest/gtest.h>

// The demo's bills are ones the program could have made: every kind that moves stock, all
// audited, a shop never sells what it does not hold, and the on-hand stock is what the bills say.
TEST(DemoBills, AYearOfBillsKeepsTheStockTheBillsSay)
{
    TestAccountSet set;
    TDemoOptions options;
    options.shops = 2;
    options.styles = 30;
    options.years = 1;
    FillDemoData(set.db(), options);
    TOpData &op = set.op();
    for (const char *table : {"Stock", "Purchase", "PurBack", "Adjust", "Sell", "SellBack", "CheckInv"})
        EXPECT_GT(op.ScalarInt(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(op.ScalarInt("select count(*) from Sell where iAuditing<>1"), 0);
    EXPECT_EQ(op.ScalarInt("select count(*) from Sell where iFlag=2"), op.ScalarInt("select count(*) from Sell where iFlag=1"));
    EXPECT_EQ(op.ScalarInt("select count(*) from Sell h where iNum<>(select sum(iNum) from SellD d where d.SellID=h.SellID)"), 0);
    EXPECT_EQ(op.ScalarInt("select count(*) from OnHand where StoreID<>1 and iNum<0"), 0);

    TBillContext context;
    context.beginMonth = DemoBillsStart(options).toString("yyyy.MM");
    const QString made = op.ScalarText("select group_concat(StoreID||cInvCode||ColorID||'/'||SizeID||'='||iNum,';') from OnHand");
    TStockEngine(op, context).RebuildOnHandForAll();
    EXPECT_EQ(op.ScalarText("select group_concat(StoreID||cInvCode||ColorID||'/'||SizeID||'='||iNum,';') from OnHand"), made);
    // New bills continue the demo's numbering.
    EXPECT_GT(op.GetNextID("sell"), op.ScalarInt("select max(SellID) from Sell"));
}
