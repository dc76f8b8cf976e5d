/*
 * Checks two queries on a fixture database. StoreStockDistribution turns one style and colour's
 * on-hand stock into one row per size, each naming every store's quantity. GetVipPoints turns a
 * card's audited sales, less its audited returns, into whole points.
 */
#include "BillFixture.h"
#include "core/bills/StoreStock.h"
#include "core/data/OpData.h"

#include <gtest/gtest.h>

TEST(StoreStock, SizesInSizeOrderStoresByNameNegativesShown)
{
    BillFixture f;
    // In the expected text, store 2 appears as 一号店 and store 1 as 总仓库. The last row has ColorID 2,
    // and the result holds only 1.5 at size 1, so that row never reaches the kBlack rows.
    f.op().ExecCommand(QStringLiteral("insert into OnHand(StoreID,cInvCode,ColorID,SizeID,iNum) values"
                                      " (1,'A100',1,3,5),(2,'A100',1,3,-2),(2,'A100',1,1,1.5),(1,'A100',2,1,9)"));
    const QList<TStoreStockRow> rows = StoreStockDistribution(f.op(), QStringLiteral("A100"), BillFixture::kBlack);
    ASSERT_EQ(rows.size(), 2);
    // Size 1 comes first even though its row was inserted after the size 3 rows, and 1.5 is
    // printed as it is.
    EXPECT_EQ(rows.at(0).sizeId, 1);
    EXPECT_EQ(rows.at(0).stores, QStringLiteral("一号店:1.5"));
    EXPECT_EQ(rows.at(1).sizeId, 3);
    // 一号店 sorts before 总仓库 by pinyin (yi < zong).
    EXPECT_EQ(rows.at(1).stores, QStringLiteral("一号店:-2 总仓库:5"));
    // A style with no stock at all gives an empty list.
    EXPECT_TRUE(StoreStockDistribution(f.op(), QStringLiteral("B200"), BillFixture::kBlack).isEmpty());
    EXPECT_EQ(ColorName(f.op(), BillFixture::kWhite), QStringLiteral("白色"));
}

TEST(VipPoints, AuditedSalesLessAuditedReturnsTruncated)
{
    BillFixture f;
    // Writes one header row and one detail row. The detail table is the header name plus D, and
    // both key on the header name plus ID, so Sell and SellBack can share this helper.
    auto bill = [&](const char *table, int key, const char *card, int audited, double money) {
        const QString t = QLatin1String(table);
        f.op().ExecCommandParams(QStringLiteral("insert into %1(%1ID,VIPCardID,iAuditing,CustomerID,StoreID) values(?,?,?,1,1)").arg(t),
                                 {key, QLatin1String(card), audited});
        f.op().ExecCommandParams(QStringLiteral("insert into %1D(%1ID,ItemNo,cInvCode,ColorID,iMoney) values(?,1,'A100',1,?)").arg(t),
                                 {key, money});
    };
    // 0.1 + 0.2 + 99.7 is 99.99999999999999 in binary: it must still count as 100 points.
    bill("Sell", 1, "V01", 1, 0.1);
    bill("Sell", 2, "V01", 1, 0.2);
    bill("Sell", 3, "V01", 1, 99.7);
    bill("Sell", 4, "V01", 0, 500);      // not audited
    bill("Sell", 5, "V02", 1, 50);       // another card
    EXPECT_EQ(GetVipPoints(f.op(), QStringLiteral("V01")), 100);
    bill("SellBack", 1, "V01", 1, 30.6);
    // 100 less the audited return of 30.6 leaves 69.4, which truncates to 69.
    EXPECT_EQ(GetVipPoints(f.op(), QStringLiteral("V01")), 69);
    bill("SellBack", 2, "V02", 1, 50.5);
    EXPECT_EQ(GetVipPoints(f.op(), QStringLiteral("V02")), 0); // −0.5 truncates toward zero
    EXPECT_EQ(GetVipPoints(f.op(), QStringLiteral("nobody")), 0);
}
