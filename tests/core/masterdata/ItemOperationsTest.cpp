/*
 * Tests the operations on item detail tables: colour groups, size-group members, item barcodes and
 * per-store stock limits, read and rewritten through TItemStore and TItemBarcodes over the
 * fixture's TOpData. The fixture adds three colours with barcodes, items A01 and B02, and stores 2
 * and 3. A store 1, which is neither inserted nor deleted here, also shows up in the stock limits.
 * The tests check that a rewrite keeps the old rows when one of its inserts fails, that barcode
 * lists are refused before anything is deleted, and that reads come back in order.
 */
#include "ScriptedMessages.h"
#include "core/masterdata/ItemStore.h"
#include "core/bills/ItemBarcodes.h"
#include "TestAccountSet.h"
#include "core/data/DataSet.h"
#include "core/foundation/AppError.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct ItemOperations : ::testing::Test {
    TestAccountSet set;
    ScriptedMessages messages;
    TOpData &op() { return set.op(); }

    ItemOperations()
    {
        op().ExecCommand("insert into Color(ColorID,Name,BarCode) values(1,'红','01'),(2,'蓝','02'),(3,'白','03')");
        op().ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName) values(1,'A01','衬衫'),(2,'B02','长裤')");
        op().ExecCommand("insert into Store(StoreID,cStoName) values(2,'一店'),(3,'二店')");
    }
    // Converts the UTF-8 SQL literal and returns its single integer.
    int count(const char *sql) { return op().ScalarInt(QString::fromUtf8(sql)); }
};

} // namespace

TEST_F(ItemOperations, ColourGroupNamesInNameOrder)
{
    // Colour ids given as {2, 1} come back sorted, and GetColorNames joins the names with commas.
    TItemStore(op()).SaveColorGroup(1, {2, 1});
    EXPECT_EQ(TItemStore(op()).GetColorGroup(1), (QList<int>{1, 2}));
    EXPECT_EQ(TItemStore(op()).GetColorNames(1), "红,蓝");
    // An item with no colour group gives an empty string, not an error.
    EXPECT_EQ(TItemStore(op()).GetColorNames(2), "");
    // A second save replaces the group instead of adding to it.
    TItemStore(op()).SaveColorGroup(1, {3});
    EXPECT_EQ(TItemStore(op()).GetColorNames(1), "白");
}

// Every rewrite deletes the old rows and inserts the new ones: when an insert fails, the old
// rows must still be there.
TEST_F(ItemOperations, AFailedRewriteKeepsTheOldRows)
{
    // Gives every detail table some rows for A01 or group 1, including a stored low limit of 5 on
    // the first store, so each failed rewrite has something to lose.
    TItemStore(op()).SaveColorGroup(1, {1, 2});
    TItemStore(op()).SaveSizeGroupSizes(1, {1, 2, 3});
    TItemBarcodes(op()).Save("A01", {{"X1", "A01", 1, 1}});
    auto limits = TItemStore(op()).GetStockLimits("A01");
    limits->first();
    limits->edit();
    (*limits)["iinvlnum"].setValue(5);
    limits->post();
    TItemStore(op()).SaveStockLimits("A01", *limits);

    struct Case {
        const char *name;
        const char *trigger;  // makes the insert of the rewrite fail
        std::function<void()> rewrite;
        const char *countSql;
        int rowsBefore;
    };
    // Each trigger aborts the insert of one specific new row partway through a rewrite. For
    // example, the colour group deletes {1, 2}, inserts 2, then fails on 3. Counting afterwards
    // shows the two old rows still there, so the delete was undone along with the inserts.
    const Case cases[] = {
        {"colour group", "create trigger Fail before insert on ColorGroup when new.ColorID=3 begin select raise(abort,'x'); end",
         [&] { TItemStore(op()).SaveColorGroup(1, {2, 3}); }, "select count(*) from ColorGroup where InventoryID=1", 2},
        {"size group", "create trigger Fail before insert on SizeGD when new.SizeID=5 begin select raise(abort,'x'); end",
         [&] { TItemStore(op()).SaveSizeGroupSizes(1, {4, 5}); }, "select count(*) from SizeGD where SizeGID=1", 3},
        {"item barcodes", "create trigger Fail before insert on iBarcode when new.cBarcode='X3' begin select raise(abort,'x'); end",
         [&] { TItemBarcodes(op()).Save("A01", {{"X2", "A01", 1, 1}, {"X3", "A01", 1, 2}}); },
         "select count(*) from iBarcode where cBarcode='X1'", 1},
        {"stock limits", "create trigger Fail before insert on InvStock when new.StoreID=3 begin select raise(abort,'x'); end",
         [&] { TItemStore(op()).SaveStockLimits("A01", *limits); }, "select count(*) from InvStock where cInvCode='A01' and iInvLnum=5", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        op().ExecCommand(QString::fromUtf8(c.trigger));
        // The abort raised by the trigger must reach the caller as AppError and not be swallowed.
        EXPECT_THROW(c.rewrite(), AppError);
        // Dropping the trigger lets the next case create another trigger named Fail.
        op().ExecCommand("drop trigger Fail");
        EXPECT_EQ(count(c.countSql), c.rowsBefore);
    }
}

TEST_F(ItemOperations, ItemBarcodesOfAnotherStyleAreRefusedBeforeAnythingIsDeleted)
{
    TItemBarcodes(op()).Save("A01", {{"X1", "A01", 1, 1}, {"X2", "A01", 1, 2}});
    TItemBarcodes(op()).Save("B02", {{"Y1", "B02", 2, 1}});
    struct Case {
        QList<TItemBarcode> codes;
        const char *message;
    };
    // Each case replaces B02's codes and must be refused for one reason. Another style's code is
    // matched without case ("x1" against X1), a blank code is reported by its 1-based row, a
    // repeat within the list is matched without case, and a colour or size of 0 counts as not
    // chosen.
    const Case cases[] = {
        {{{"Y2", "B02", 2, 2}, {"x1", "B02", 2, 3}}, "条码“x1”已是款号“A01”的条码，不能重复使用！"},
        {{{"Y2", "B02", 2, 2}, {" ", "B02", 2, 3}}, "第2行的条码为空！"},
        {{{"Y2", "B02", 2, 2}, {"y2", "B02", 2, 3}}, "条码“y2”重复，请删除多余的一行！"},
        {{{"Y2", "B02", 0, 2}}, "条码“Y2”还没有选择颜色！"},
        {{{"Y2", "B02", 2, 0}}, "条码“Y2”还没有选择尺码！"},
    };
    for (const Case &c : cases) {
        try {
            TItemBarcodes(op()).Save("B02", c.codes);
            ADD_FAILURE() << c.message;
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // After every refusal B02 still has only Y1 and A01 keeps both codes, so the checks run
        // before the old rows are deleted.
        EXPECT_EQ(op().ScalarText("select group_concat(cBarcode) from iBarcode where cInvCode='B02'"), "Y1");
        EXPECT_EQ(count("select count(*) from iBarcode where cInvCode='A01'"), 2);
    }
    // " Y2 " is stored trimmed and replaces Y1 entirely.
    TItemBarcodes(op()).Save("B02", {{" Y2 ", "B02", 2, 2}});
    EXPECT_EQ(TItemBarcodes(op()).Lookup("Y2")->style, "B02");
    // Lookup gives an empty optional for a code that no longer exists.
    EXPECT_FALSE(TItemBarcodes(op()).Lookup("Y1").has_value());
}

TEST_F(ItemOperations, StockLimitsShowEveryStoreAndSaveARowForEach)
{
    op().ExecCommand("insert into InvStock(cInvCode,StoreID,iInvHnum,iInvLnum,iInvCnum) values('A01',2,100,10,50)");
    auto limits = TItemStore(op()).GetStockLimits("A01");
    // One row per store (1, 2 and 3), even where InvStock has no row. Only store 2 has one, so two
    // rows show a null low limit.
    ASSERT_EQ(limits->recordCount(), 3);
    int empty = 0;
    for (limits->first(); !limits->eof(); limits->next())
        empty += (*limits)["iinvlnum"].isNull() ? 1 : 0;
    EXPECT_EQ(empty, 2);

    limits->first();
    limits->edit();
    (*limits)["iinvhnum"].setValue(12.345);
    limits->post();
    TItemStore(op()).SaveStockLimits("A01", *limits);
    EXPECT_EQ(count("select count(*) from InvStock where cInvCode='A01'"), 3);
    // 12.345 is stored as 12.35, rounded to two decimal places.
    EXPECT_DOUBLE_EQ(op().ScalarFloat("select iInvHnum from InvStock where cInvCode='A01' and StoreID=1"), 12.35);
    EXPECT_DOUBLE_EQ(op().ScalarFloat("select iInvLnum from InvStock where cInvCode='A01' and StoreID=2"), 10);
    // Store 3 had no InvStock row. Saving writes one for it, with its null low limit stored as 0.
    EXPECT_EQ(count("select count(*) from InvStock where cInvCode='A01' and StoreID=3 and iInvLnum=0"), 1);
}

TEST_F(ItemOperations, SizeGroupsListTheirSizesInSizeOrder)
{
    // Giving size 1 ItemNo 10 sorts it after size 3. The repeated 3 in the input is read back
    // once.
    op().ExecCommand("update SizeTable set ItemNo=10 where SizeID=1");
    TItemStore(op()).SaveSizeGroupSizes(1, {1, 3, 3});
    EXPECT_EQ(TItemStore(op()).GetSizeGroupSizes(1), (QList<int>{3, 1}));
}

TEST_F(ItemOperations, OneDefaultSizeGroupAtATime)
{
    op().ExecCommand("insert into SizeG(SizeGID,Name,bFlag) values(2,'裤装',0),(3,'童装',1)");
    // Setting group 2 as the default clears group 3's flag, leaving one flagged group.
    TItemStore(op()).SetDefaultSizeGroup(2);
    EXPECT_EQ(TItemStore(op()).GetDefaultSizeGroup(), 2);
    EXPECT_EQ(count("select count(*) from SizeG where bFlag"), 1);
    op().ExecCommand("update SizeG set bFlag=0");
    // With no group flagged, the default reads as 0.
    EXPECT_EQ(TItemStore(op()).GetDefaultSizeGroup(), 0);
}

