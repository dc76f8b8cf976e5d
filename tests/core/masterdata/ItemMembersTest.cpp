/*
 * Tests item-related master data edited through TMasterDataSet: the size list, the Inventory list,
 * and size groups saved with SaveSizeGroup. Each test opens a set of one MasterDataKind, appends
 * or edits a row and posts it, then checks both the set's current row and what reached the
 * database through the fixture's TOpData. An empty required field makes the save throw AbortError
 * after a message recorded by ScriptedMessages. A clashing code or name throws AppError, whose
 * message quotes the clash, and the row stays in Insert state with what was typed.
 */
#include "ScriptedMessages.h"
#include "core/masterdata/ItemStore.h"
#include "TestAccountSet.h"
#include "core/foundation/AppError.h"
#include "core/masterdata/MasterDataSet.h"
#include "core/masterdata/SizeGroups.h"

#include <gtest/gtest.h>

namespace {
struct ItemMembers : ::testing::Test {
    TestAccountSet set;
    ScriptedMessages messages;
    TOpData &op() { return set.op(); }
};
} // namespace

TEST_F(ItemMembers, ANewSizeSortsAfterTheLastEvenAfterDeletes)
{
    // The template's sizes stand at 1..7; with one taken out of the middle, "six sizes + 1"
    // would put a new size beside the last one instead of after it.
    op().ExecCommand("delete from SizeTable where ItemNo=3");
    TMasterDataSet sizes(MasterDataKind::Size);
    sizes.open();
    sizes.append();
    // ItemNo comes from the highest remaining ItemNo plus one (7 + 1 = 8), not from the count of
    // rows (6 + 1 = 7).
    EXPECT_EQ(sizes["ItemNo"].asInteger(), 8);
    EXPECT_EQ(sizes["SizeID"].asInteger(), 8);
    sizes["Name"].setValue("4XL");
    sizes["BarCode"].setValue("01"); // S has it
    try {
        // Barcode "01" already belongs to another size, so post must throw. Reaching ADD_FAILURE
        // means the duplicate was saved.
        sizes.post();
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "尺码条码“01”已经存在，不能重复！");
    }
    // The refused row is still appended, so a new barcode can be set and posted without appending
    // again.
    sizes["BarCode"].setValue("08");
    sizes.post();
    sizes.last();
    EXPECT_EQ(sizes["Name"].asString(), "4XL");
}

TEST_F(ItemMembers, CostPriceFollowsThePurchasePriceUntilTypedItself)
{
    TMasterDataSet items(MasterDataKind::Inventory);
    items.open();
    items.append();
    items["cInvCode"].setValue("A01");
    items["cInvName"].setValue("衬衫");
    items["iInvIPrice"].setValue(80);
    // Setting the purchase price copies it into the cost price while the cost has not been typed.
    EXPECT_EQ(items["iInvCPrice"].asFloat(), 80);
    items["iInvCPrice"].setValue(75);
    items.post();
    items.requery(); // the handlers outlive reading the table again
    items.edit();
    items["iInvIPrice"].setValue(90);
    // In a fresh edit after requery, the cost follows the purchase price again, so the handler is
    // still attached to the reread rows.
    EXPECT_EQ(items["iInvCPrice"].asFloat(), 90);
    items.cancel();
    // The cancel dropped the edit, so the cost stored by the first post, 75, remains.
    EXPECT_EQ(op().ScalarFloat("select iInvCPrice from Inventory where cInvCode='A01'"), 75);
}

TEST_F(ItemMembers, ADoubledStyleCodeIsRefusedWithItsReasonAndKeepsWhatWasTyped)
{
    op().ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName) values(1,'A01','衬衫')");
    TMasterDataSet items(MasterDataKind::Inventory);
    items.open();
    items.append();
    items["cInvName"].setValue("长裤");
    // With no code the post aborts after exactly one message.
    EXPECT_THROW(items.post(), AbortError);
    EXPECT_EQ(messages.texts(), QStringList{"款号不能为空！"});
    // "a01 " is trimmed and compared without case, so it matches the existing A01. The quoted code
    // in the message is the trimmed text.
    items["cInvCode"].setValue("a01 ");
    try {
        items.post();
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "款号“a01”已经存在，不能重复！");
    }
    EXPECT_EQ(items.state(), TDataSet::State::Insert);
    EXPECT_EQ(items["cInvName"].asString(), "长裤");
    EXPECT_EQ(op().ScalarInt("select count(*) from Inventory"), 1);
}

TEST_F(ItemMembers, SavingADefaultSizeGroupClearsTheOtherMarksAndStoresItsSizes)
{
    TMasterDataSet groups(MasterDataKind::SizeG);
    groups.open();
    groups.append();
    EXPECT_FALSE(groups["bFlag"].asBoolean());
    groups["bFlag"].setValue(true);
    // With no name the save throws before any SizeGD row is written for the new group.
    EXPECT_THROW(SaveSizeGroup(op(), groups, {1, 2}), AbortError); // no name: nothing written
    EXPECT_EQ(messages.texts(), QStringList{"名称不能为空！"});
    EXPECT_EQ(op().ScalarInt("select count(*) from SizeGD where SizeGID=2"), 0);

    groups["Name"].setValue("裤装");
    // Saving with bFlag set makes group 2 the only flagged group. Its sizes, passed as {3, 2}, are
    // read back in size order.
    SaveSizeGroup(op(), groups, {3, 2});
    EXPECT_EQ(TItemStore(op()).GetDefaultSizeGroup(), 2);
    EXPECT_EQ(op().ScalarInt("select count(*) from SizeG where bFlag"), 1);
    EXPECT_EQ(TItemStore(op()).GetSizeGroupSizes(2), (QList<int>{2, 3}));
    groups.first();
    // The first group in the list has its bFlag shown cleared after another group became the
    // default.
    EXPECT_FALSE(groups["bFlag"].asBoolean()); // the list shows the template's group unmarked

    // A doubled name is refused; the members stay as they were.
    groups.append();
    // An existing group's name: the save throws AppError before any SizeGD rows are written, and
    // the row stays in Insert state.
    groups["Name"].setValue("常用尺码");
    try {
        SaveSizeGroup(op(), groups, {1});
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "尺码组“常用尺码”已经存在，不能重复！");
    }
    EXPECT_EQ(op().ScalarInt("select count(*) from SizeGD where SizeGID=3"), 0);
    EXPECT_EQ(groups.state(), TDataSet::State::Insert);
}
