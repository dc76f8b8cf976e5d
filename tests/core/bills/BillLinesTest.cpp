/*
 * Checks the line grid of a bill. It covers the columns and captions built for each bill kind, and
 * how size cells are stored and read back, with empty and zero kept apart and quantities rounded
 * to two decimals. It also covers renumbering on save, a line whose style has left the item list,
 * item lookups that accept only column names, and the colour group that quick entry needs. Each
 * test builds its own account database, so no state carries from one test to the next.
 */
#include "BillFixture.h"
#include "core/bills/BillLines.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

TEST(BillLineDataSet, SizeColumnsFollowTheSizeOrderAndMoneyColumnsTheKind)
{
    TestAccountSet set;
    // The size rows are rebuilt so that SizeID order differs from ItemNo order. ItemNo 1 is SizeID
    // 3, so the expected columns run S_3, S_1, S_2, following ItemNo and not the key.
    set.op().ExecCommand("delete from SizeGD");
    set.op().ExecCommand("delete from SizeTable");
    set.op().ExecCommand("insert into SizeTable(SizeID,ItemNo,Name) values(3,1,'小'),(1,2,'中'),(2,3,'大')");
    TDataSet lines;
    TFieldArr columns;
    // Kind 3 with a grid width of 1000 gives the full set of money columns, the last of which is
    // hidden.
    CreateBillLineDataSet(set.op(), lines, columns, 3, 1000);
    EXPECT_EQ(lines.fieldNames().join(','),
              "cInvCode,cInvName,ColorID,S_3,S_1,S_2,iNum,iPrice,iBMoney,iDiscount,iMoney,iCPrice,iCMoney");
    EXPECT_EQ(FindFieldAttrib(columns, "S_1")->caption, "尺码|中");
    // Three size columns share the width left after 400 is taken: (1000 - 400) / 3 = 200 each.
    EXPECT_EQ(FindFieldAttrib(columns, "S_1")->width, (1000 - 400) / 3);
    // The quantity total shares the size group's caption prefix, so it sits under the same heading
    // as the size cells.
    EXPECT_EQ(FindFieldAttrib(columns, "iNum")->caption, "尺码|合计");
    EXPECT_FALSE(FindFieldAttrib(columns, "iCMoney")->visible);

    const struct {
        int code;
        const char *money;
    } kinds[] = {{0, "iPrice,iMoney"}, {4, "iPrice,iBMoney,iDiscount,iMoney,iCPrice,iCMoney"},
                 {13, "iPrice,iBMoney,iMoney"}, {15, "iPrice,iMoney,iCPrice,iCMoney"}};
    for (const auto &k : kinds) {
        CreateBillLineDataSet(set.op(), lines, columns, k.code, 800);
        EXPECT_TRUE(lines.fieldNames().join(',').endsWith(QStringLiteral("iNum,") + k.money)) << k.code;
    }
    try {
        // Kind 9 has no layout, so the call must throw rather than return a grid.
        CreateBillLineDataSet(set.op(), lines, columns, 9, 800);
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "指定的单据类型不存在，无法创建数据集！");
    }
}

TEST(BillLines, EmptyAndZeroCellsStayApartAndQuantitiesKeepTwoDecimals)
{
    BillFixture f;
    auto doc = f.document(BillKind::Purchase);
    doc->newBill(QDate(2024, 1, 5));
    doc->header().fieldByName("VendorID").setValue(BillFixture::kVendor);
    doc->header().fieldByName("StoreID").setValue(BillFixture::kWarehouse);
    // The L cell is entered as 0, so it must still produce a size row. M is never entered on this
    // line.
    doc->appendLine("A100", BillFixture::kBlack, {{BillFixture::kS, 2}, {BillFixture::kL, 0}});
    // 1.005 and 0.333 are stored as 1.01 and 0.33, so the line total is 1.34 and not the raw
    // 1.338.
    doc->appendLine("B200", BillFixture::kWhite, {{BillFixture::kM, 1.005}, {BillFixture::kL, 0.333}});
    EXPECT_DOUBLE_EQ(doc->lines().fieldByName("iNum").asFloat(), 1.34);   // the line sums what is stored
    doc->save();

    // Four size rows, two per line. The zero cell counts, and the cell never entered writes
    // nothing.
    EXPECT_EQ(f.scalar("select count(*) from PurchaseDS where PurchaseID=?", {doc->key()}), 4);
    EXPECT_EQ(f.scalar("select iNum from PurchaseDS where PurchaseID=? and ItemNo=1 and SizeID=3", {doc->key()}), 0.0);
    EXPECT_DOUBLE_EQ(f.scalar("select iNum from PurchaseDS where PurchaseID=? and ItemNo=2 and SizeID=2", {doc->key()}), 1.01);
    // A line's stored quantity must equal the sum of its size rows.
    EXPECT_DOUBLE_EQ(f.scalar("select iNum from PurchaseD where PurchaseID=? and ItemNo=2", {doc->key()}),
                     f.scalar("select sum(iNum) from PurchaseDS where PurchaseID=? and ItemNo=2", {doc->key()}));

    doc->load(doc->key());
    TDataSet &lines = doc->lines();
    lines.first();
    // Loading a bill must leave no pending edits behind.
    EXPECT_EQ(lines.changeCount(), 0);
    // S_2 on the first line was never typed, so it reads back as null and not as 0.
    EXPECT_TRUE(lines.fieldByName("S_2").isNull());   // never entered: empty, not 0
    EXPECT_FALSE(lines.fieldByName("S_3").isNull());  // entered as 0: 0
    EXPECT_EQ(lines.fieldByName("S_3").asFloat(), 0.0);
    EXPECT_EQ(lines.fieldByName("cInvName").asString(), "衬衫");
}

TEST(BillLines, SavingRenumbersLinesInGridOrderAndKeepsALineWhoseStyleVanished)
{
    BillFixture f;
    auto doc = f.document(BillKind::Purchase);
    doc->newBill(QDate(2024, 1, 5));
    doc->header().fieldByName("VendorID").setValue(BillFixture::kVendor);
    doc->header().fieldByName("StoreID").setValue(BillFixture::kWarehouse);
    doc->appendLine("A100", BillFixture::kBlack, {{1, 1}});
    doc->appendLine("B200", BillFixture::kBlack, {{1, 2}});
    doc->appendLine("A100", BillFixture::kWhite, {{1, 3}});
    doc->save();
    const int key = doc->key();

    doc->lines().setRecNo(2);
    doc->lines().deleteRecord();
    doc->save();
    EXPECT_EQ(f.op().ScalarText("select group_concat(ItemNo||':'||cast(iNum as integer)) from (select * from PurchaseD where PurchaseID=?"
                                " order by ItemNo)", {key}),
              "1:1,2:3");

    // The style leaves the item list behind the bills' back (an import of base data does so).
    f.op().ExecCommand("drop trigger Inventory_InUse");
    f.op().ExecCommand("delete from Inventory where cInvCode='A100'");
    // After the reload the orphaned line is still shown with its code, but the missing item gives
    // it no name.
    doc->load(key);
    EXPECT_EQ(doc->lines().recordCount(), 2);
    doc->lines().first();
    EXPECT_EQ(doc->lines().fieldByName("cInvCode").asString(), "A100");
    EXPECT_TRUE(doc->lines().fieldByName("cInvName").isNull());
    EXPECT_EQ(f.scalar("select count(*) from PurchaseD where PurchaseID=?", {key}), 2);
}

TEST(BillLines, InventoryValuesOnlyNameItemColumns)
{
    BillFixture f;
    // Values come back in the order the columns were asked for.
    const QVariantList v = GetInventoryValues(f.op(), "A100", {"cInvName", "iInvOPrice"});
    EXPECT_EQ(v.at(0).toString(), "衬衫");
    EXPECT_EQ(v.at(1).toDouble(), 100.0);
    // A column text that is not a plain column name is refused with an AppError.
    EXPECT_THROW(GetInventoryValues(f.op(), "A100", {"cInvName from Inventory; drop table Sell; --"}), AppError);
    try {
        // An empty column list is refused with its own message.
        GetInventoryValues(f.op(), "A100", {});
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "空的查询语句，参数错误！");
    }
    // The item code match ignores case.
    EXPECT_TRUE(InventoryExists(f.op(), "a100"));
    // A code containing quotes is matched only as text, so it finds nothing.
    EXPECT_FALSE(InventoryExists(f.op(), "A100' or '1'='1"));
}

TEST(BillLines, QuickEntryColoursComeFromTheStylesGroup)
{
    BillFixture f;
    // A100 has a colour group of two colours. B200 has none, so quick entry is refused for it.
    auto colours = GetStyleColourGroup(f.op(), "A100");
    EXPECT_EQ(colours->recordCount(), 2);
    try {
        GetStyleColourGroup(f.op(), "B200");
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "该款式未设定颜色组，不能使用快捷输入方式！");
    }
}
