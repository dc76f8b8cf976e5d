// The base tables mirrored from the head office into a shop's copy: the sender's rows come in,
// what the shop still needs or owns stays, clashes are reported and break nothing.
#include "ExchangeFixture.h"
#include "core/data/DataSetFile.h"
#include "core/data/OpData.h"
#include "core/exchange/ExchangeExport.h"
#include "core/exchange/ExchangeTables.h"
#include "core/finance/PartnerBalances.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Scans the report's entries for one with exactly this outcome, group and subject; gives false if
// none matches.
bool Noted(const TExchangeReport &report, ExchangeOutcome outcome, const QString &group, const QString &subject)
{
    for (const TExchangeEntry &e : report.entries())
        if (e.outcome == outcome && e.group == group && e.subject == subject)
            return true;
    return false;
}

} // namespace

TEST(BaseExchange, TheMirrorKeepsWhatTheShopStillUsesOrOwnsAndRemovesTheRest)
{
    ExchangeFixture f;
    TOpData &head = f.head();
    TOpData &shop = f.shop->op();
    // A vendor the head office gave the shop, used there by a purchase of its own and later
    // given up at the head office; rows the shop made itself.
    head.ExecCommand("insert into Vendor(VendorID,cVenCode,cVenShortName) values(2,'V2','乙厂')");
    // The first exchange gives the shop vendor 2, which its purchase is then pointed at before the
    // head office deletes it.
    ExportBaseTables(head, f.folder("base1"));
    f.import(shop, f.folder("base1"));
    f.saveIn(shop, BillKind::Purchase, {{BillFixture::kS, 1}});
    shop.ExecCommand("update Purchase set VendorID=2");
    head.ExecCommand("delete from Vendor where VendorID=2");
    // None of the shop's own rows is in the head office's files: the customer, VIP card and
    // expense are expected to be kept, and the brand is expected to be removed.
    shop.ExecCommand("insert into Brand(BrandID,cBraName) values(9,'本店品牌')");
    shop.ExecCommand("insert into Customer(CustomerID,cCusCode,cCusShortName) values(5,'S5','本店客户')");
    shop.ExecCommand("insert into VIP(VIPID,VIPCardID,VIPName) values(4,'VIP004','王')");
    shop.ExecCommand("insert into Expense(ExpenseID,cCode,dDate,imoney) values(1,'FY24010001','2024-01-05',80)");

    ExportBaseTables(head, f.folder("base2"));
    const TExchangeReport report = f.import(shop, f.folder("base2"));
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Kept, "供应商", "乙厂")) << report.detailLines().join('\n').toStdString();
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Kept, "客户", "本店客户"));
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Kept, "VIP卡", "VIP004"));
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Kept, "费用开支单", "FY24010001"));
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Removed, "品牌", "本店品牌"));
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from Vendor where VendorID=2"), 1);
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from Brand where BrandID=9"), 0);
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from Expense"), 1);
    // The counters lie past every key present, kept rows included.
    EXPECT_EQ(shop.ScalarInt("select NextID from TablesID where TableName='Customer'"), 6);

    const QString before = ExchangeFixture::Dump(shop);
    // Importing the same files again reports no change and leaves every row as it was.
    EXPECT_FALSE(f.import(shop, f.folder("base2")).changed());
    EXPECT_EQ(ExchangeFixture::Dump(shop), before);
}

TEST(BaseExchange, AnEmptyButValidFileEmptiesNothingThatBillsUse)
{
    ExchangeFixture f;
    TOpData &shop = f.shop->op();
    f.saveIn(shop, BillKind::Sell, {{BillFixture::kS, 1}});
    const QString folder = f.folder("base");
    ExportBaseTables(f.head(), folder);
    // Each file is loaded, emptied and saved in the same format, so the import sees valid files
    // with no rows.
    for (const char *file : {"INVENTORY.DAT", "COLOR.DAT", "STORE.DAT"}) {
        TDataSet rows;
        LoadDataSetFile(rows, QDir(folder).filePath(file));
        rows.emptyDataSet();
        SaveDataSetFile(rows, QDir(folder).filePath(file));
    }
    const TExchangeReport report = f.import(shop, folder);
    // A100, the colour and the shop stay because the saved sell bill uses them; B200 is removed
    // since no bill names it.
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Kept, "货品", "A100")) << report.detailLines().join('\n').toStdString();
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Kept, "颜色", "黑色"));
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Kept, "仓库", "一号店"));
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Removed, "货品", "B200"));   // no bill here names it
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from Inventory where cInvCode='A100'"), 1);
    // The bill line survives the emptied files.
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from SellD"), 1);
}

TEST(BaseExchange, ARowWhoseCodeOrKeyHereIsAnothersIsRefusedAndTheLocalRowStays)
{
    ExchangeFixture f;
    TOpData &head = f.head();
    TOpData &shop = f.shop->op();
    // The shop's own vendor, which its purchase names; the head office has another under its code.
    shop.ExecCommand("insert into Vendor(VendorID,cVenCode,cVenShortName) values(9,'V9','本店的厂')");
    f.saveIn(shop, BillKind::Purchase, {{BillFixture::kS, 1}});
    shop.ExecCommand("update Purchase set VendorID=9");
    // The code differs from the shop's V9 only in case, and the clash is still caught.
    head.ExecCommand("insert into Vendor(VendorID,cVenCode,cVenShortName) values(3,'v9','总部的厂')");
    shop.ExecCommand("insert into Customer(CustomerID,cCusCode,cCusShortName) values(3,'S3','本店客户')");
    // Same CustomerID with a different code: a key clash rather than a code clash.
    head.ExecCommand("insert into Customer(CustomerID,cCusCode,cCusShortName) values(3,'H3','总部客户')");
    head.ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName) values(7,'C300','外套')");
    // Same code C300 under different IDs, and the shop's sell bill uses its own row.
    shop.ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName) values(8,'C300','本店外套')");
    f.saveIn(shop, BillKind::Sell, {{BillFixture::kS, 1}}, BillFixture::kShop, "C300");
    head.ExecCommand("insert into Vendor(VendorID,cVenCode,cVenShortName) values(4,'V4','丙厂')");

    ExportBaseTables(head, f.folder("base"));
    const TExchangeReport report = f.import(shop, f.folder("base"));
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Refused, "供应商", "总部的厂")) << report.detailLines().join('\n').toStdString();
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Refused, "客户", "总部客户"));
    EXPECT_TRUE(Noted(report, ExchangeOutcome::Refused, "货品", "C300"));
    EXPECT_EQ(shop.ScalarText("select cVenShortName from Vendor where VendorID=9"), "本店的厂");
    EXPECT_EQ(shop.ScalarText("select cCusShortName from Customer where CustomerID=3"), "本店客户");
    EXPECT_EQ(shop.ScalarText("select cInvName from Inventory where cInvCode='C300'"), "本店外套");
    // Of IDs 3 and 4 only vendor 4 arrived, so refusing one row does not stop the others.
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from Vendor where VendorID in (3,4)"), 1);   // the rest came
}

TEST(BaseExchange, ItemsKeepTheirCodeAndArriveWithoutPricesFeesAndColourGroupsGoWhole)
{
    ExchangeFixture f;
    TOpData &head = f.head();
    TOpData &shop = f.shop->op();
    // A style renamed at the head office keeps the code the shop's bills know it by.
    head.ExecCommand("update Inventory set cInvName='新衬衫', iInvOPrice=120 where InventoryID=1");
    // The shop's changed code must survive an import that renames the style.
    shop.ExecCommand("update Inventory set cInvCode='A100X' where InventoryID=1");
    head.ExecCommand("insert into Fee(cFeeName,iFeeFlag) values('运费',2),('杂费',2)");
    shop.ExecCommand("insert into Fee(cFeeName,iFeeFlag) values('本店费用',2)");
    head.ExecCommand("delete from ColorGroup where InventoryID=1 and ColorID=2");
    shop.ExecCommand("insert into Inventory(InventoryID,cInvCode) values(30,'LOCAL')");
    shop.ExecCommand("insert into ColorGroup(InventoryID,ColorID) values(30,1)");
    f.saveIn(shop, BillKind::Sell, {{BillFixture::kS, 1}}, BillFixture::kShop, "LOCAL");

    const QString folder = f.folder("base");
    ExportBaseTables(head, folder);
    TDataSet items;
    LoadDataSetFile(items, QDir(folder).filePath("INVENTORY.DAT"));
    for (items.first(); !items.eof(); items.next()) {
        // The export leaves purchase and cost prices empty for every item.
        EXPECT_TRUE(items.fieldByName("iInvIPrice").isNull());
        EXPECT_TRUE(items.fieldByName("iInvCPrice").isNull());
    }
    f.import(shop, folder);
    EXPECT_EQ(shop.ScalarText("select cInvCode||'/'||cInvName from Inventory where InventoryID=1"), "A100X/新衬衫");
    EXPECT_EQ(shop.ScalarFloat("select iInvOPrice from Inventory where InventoryID=1"), 120);
    // Only LOCAL, which never came from the head office, still has a cost price.
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from Inventory where iInvCPrice is not null"), 1);  // LOCAL
    // The head office's two fees replace the shop's own fee.
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from Fee"), 2);
    // ColorGroup for item 1 arrives whole: the colour deleted at the head office is gone in the
    // shop too.
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from ColorGroup where InventoryID=1"), 1);
    // LOCAL's colour group stays, since the item is used by the shop's bill.
    EXPECT_EQ(ExchangeFixture::Count(shop, "select count(*) from ColorGroup where InventoryID=30"), 1);
}

// What a customer owes follows the bills and money of the copy that holds it: the sender's
// figures never overwrite it, and a repeat of the same files writes nothing.
TEST(BaseExchange, APartnersBalancesStayThoseOfThisCopysOwnBillsAndMoney)
{
    ExchangeFixture f;
    TOpData &shop = f.shop->op();
    // Balance figures set at the head office; only iCusBMoney is expected to come across.
    f.head().ExecCommand("update Customer set iCusBMoney=100, iCusDMoney=900, iCusFMoney=50 where CustomerID=1");
    f.saveIn(shop, BillKind::SellBack, {{BillFixture::kS, 1}});
    ExportBaseTables(f.head(), f.folder("base"));
    f.import(shop, f.folder("base"));
    EXPECT_EQ(shop.ScalarFloat("select iCusBMoney from Customer where CustomerID=1"), 100);
    const QString figures = shop.ScalarText("select iCusDMoney||'/'||iCusFMoney from Customer where CustomerID=1");
    {
        // Recomputing the credit from the shop's own sell-back bill gives the same figures, so the
        // import did not overwrite them.
        TTransaction t(shop.database());
        RefreshCustomerCredit(shop, 1);
        EXPECT_EQ(shop.ScalarText("select iCusDMoney||'/'||iCusFMoney from Customer where CustomerID=1"), figures);
    }
    // The head office's 900 was not copied.
    EXPECT_NE(shop.ScalarFloat("select iCusDMoney from Customer where CustomerID=1"), 900);
    const QString before = ExchangeFixture::Dump(shop);
    // A repeat of the same files writes nothing, balances included.
    EXPECT_FALSE(f.import(shop, f.folder("base")).changed());
    EXPECT_EQ(ExchangeFixture::Dump(shop), before);
}
