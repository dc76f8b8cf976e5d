// The key mapping of imported bills and its place in the upgrade chain.
#include "TestAccountSet.h"
#include "core/bills/BillKinds.h"
#include "core/data/Schema.h"
#include "core/data/SimpleValueDB.h"
#include "core/exchange/ForeignBillKeys.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

TEST(ForeignBillKeys, ABillOfACopyMapsToOneLocalKeyAndAnotherCopysBillToAnother)
{
    TestAccountSet set;
    TOpData &op = set.op();
    const TBillKindInfo &sell = BillKindInfo(BillKind::Sell);
    op.ExecCommand("update TablesID set NextID=40 where TableName='sell'");
    bool created = false;
    const TForeignBill a{&sell, "copy-a", 5, 2, 0, 0};
    EXPECT_EQ(MapForeignBillID(op, a, &created), 40);
    EXPECT_TRUE(created);
    EXPECT_EQ(MapForeignBillID(op, a, &created), 40);
    EXPECT_FALSE(created);
    // The same bill with its store changed where it was made is still the same bill.
    EXPECT_EQ(MapForeignBillID(op, {&sell, "copy-a", 5, 3, 0, 0}), 40);
    EXPECT_EQ(op.ScalarInt("select StoreID from DownDataID where ServerID=40"), 3);
    EXPECT_EQ(MapForeignBillID(op, {&sell, "copy-b", 5, 3, 0, 0}), 41);
    // Files that name no copy keep the older identity, stores included.
    EXPECT_EQ(MapForeignBillID(op, {&sell, "", 5, 3, 0, 0}), 42);
    EXPECT_EQ(MapForeignBillID(op, {&sell, "", 5, 4, 0, 0}), 43);
    EXPECT_EQ(FindForeignBill(op, {&sell, "", 5, 3, 0, 0})->localKey, 42);
    EXPECT_FALSE(FindForeignBill(op, {&BillKindInfo(BillKind::SellBack), "copy-a", 5, 3, 0, 0}));
}

TEST(ForeignBillKeys, AnOlderSetGetsTheIdentityWithOneLocalBillEach)
{
    TestAccountSet set;
    TOpData &op = set.op();
    // As the version before left the table: no copy, no digest, one bill mapped twice.
    op.ExecCommand("drop index DownDataID_Identity");
    op.ExecCommand("drop index DownDataID_Server");
    op.ExecCommand("alter table DownDataID drop column Digest");
    op.ExecCommand("alter table DownDataID drop column SourceCopy");
    op.ExecCommand("insert into DownDataID(TableName,ClientID,ServerID,StoreID,StoreIDin,StoreIDout) values"
                   "('sell',5,10,2,0,0),('sell',5,11,2,0,0),('sell',5,12,3,0,0),('adjust',5,13,null,1,2)");
    op.SetSchemaVersion(15);   // the version before the step that adds the identity

    EXPECT_EQ(op.UpgradeSchema(SimpleValues()), kCurrentSchemaVersion);
    EXPECT_EQ(op.ScalarText("select group_concat(ServerID) from (select ServerID from DownDataID order by ServerID)"), "10,12,13");
    EXPECT_EQ(op.ScalarInt("select count(*) from DownDataID where StoreID=0 and TableName='adjust'"), 1);
    const TBillKindInfo &sell = BillKindInfo(BillKind::Sell);
    EXPECT_EQ(FindForeignBill(op, {&sell, "", 5, 2, 0, 0})->localKey, 10);
    EXPECT_THROW(op.ExecCommand("insert into DownDataID(TableName,ClientID,ServerID,StoreID,StoreIDin,StoreIDout,SourceCopy)"
                                " values('sell',5,99,2,0,0,'')"),
                 AppError);
}
