/*
 * Checks the bill-kind registry against the test account set's schema and against its other
 * numberings. Each kind's tables and columns are probed with select queries that throw when a name
 * is missing. Every lookup must return the registry's own entry, compared by address.
 */
#include "BillFixture.h"
#include "core/bills/BillKinds.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <QSet>
#include <gtest/gtest.h>

// The registry against the schema: a misspelt table or key would only fail when a user first
// saves a bill of that kind.
TEST(BillKinds, EveryKindNamesTablesAndKeysThatExist)
{
    TestAccountSet set;
    QSet<QString> prefixes;
    for (const TBillKindInfo &k : BillKinds()) {
        SCOPED_TRACE(k.title.toStdString());
        EXPECT_NO_THROW(set.op().QueryData(QStringLiteral("select %1 from %2").arg(k.keyColumn, k.headerTable)));
        // Each kind's key counter must have exactly one TablesID row.
        EXPECT_EQ(set.op().ScalarInt(QStringLiteral("select count(*) from TablesID where TableName=?"), {k.keyCounter}), 1);
        if (k.stockBill) {
            EXPECT_NO_THROW(set.op().QueryData(QStringLiteral("select %1,ItemNo,cInvCode,ColorID,iNum from %2").arg(k.keyColumn, k.lineTable())));
            EXPECT_NO_THROW(set.op().QueryData(QStringLiteral("select %1,ItemNo,SizeID,iNum from %2").arg(k.keyColumn, k.sizeTable())));
            for (const QString &f : k.lineFields)
                EXPECT_NO_THROW(set.op().QueryData(QStringLiteral("select %1 from %2").arg(f, k.lineTable())));
            for (const TStockSide &s : k.stockSides)
                EXPECT_NO_THROW(set.op().QueryData(QStringLiteral("select %1 from %2").arg(s.storeColumn, k.headerTable)));
        }
        // Prefixes must be unique among the kinds that have one, so a prefix finds exactly one
        // kind.
        if (!k.prefix.isEmpty()) {
            EXPECT_FALSE(prefixes.contains(k.prefix));
            prefixes.insert(k.prefix);
            EXPECT_EQ(FindBillKindByPrefix(k.prefix), &k);
        }
        EXPECT_EQ(&BillKindInfo(k.code()), &k);
    }
    // BillKindInfo throws on an unknown code, while the Find functions below return null.
    EXPECT_THROW(BillKindInfo(13), AppError);
}

TEST(BillKinds, OtherNumberingsMapToTheirKinds)
{
    struct Case {
        const TBillKindInfo *(*find)(int);
        int number;
        BillKind kind;
    };
    // Each entry gives a lookup function, a number in its scheme and the kind it must find; the
    // same kind has different numbers in different schemes.
    const Case cases[] = {
        {FindBillKindByLineSizeIndex, 1, BillKind::Purchase}, {FindBillKindByLineSizeIndex, 6, BillKind::CheckInv},
        {FindBillKindByExchangeIndex, 3, BillKind::Adjust},   {FindBillKindByExchangeIndex, 5, BillKind::Sell},
        {FindBillKindByStoreExchangeIndex, 1, BillKind::Sell}, {FindBillKindByStoreExchangeIndex, 4, BillKind::CheckInv},
        {FindBillKindByPrintSlot, 1, BillKind::PurBack},       {FindBillKindByPrintSlot, 2, BillKind::Sell},
    };
    for (const Case &c : cases) {
        const TBillKindInfo *k = c.find(c.number);
        ASSERT_NE(k, nullptr) << c.number;
        EXPECT_EQ(k->kind, c.kind) << c.number;
    }
    // Numbers outside a scheme give null rather than an error.
    EXPECT_EQ(FindBillKindByLineSizeIndex(7), nullptr);
    EXPECT_EQ(FindBillKindByExchangeIndex(0), nullptr);
    EXPECT_EQ(FindBillKindByCliName(QStringLiteral("sale"))->kind, BillKind::Sell);
}
