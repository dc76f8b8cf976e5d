/*
 * Tests TMasterDataSet across the master-data kinds: keys drawn from TablesID, defaults of new
 * rows, required fields, balances derived by the query, the income/expense filter, uniqueness of
 * codes and names, trimming of typed text, protection of VIP card numbers in use, the discount
 * range, the single head warehouse and delete warnings. A row is posted either directly, where a
 * refusal throws AbortError after one message, or through PostWithMessage and DeleteWithConfirm,
 * which return false and show the refusal as a message. ScriptedMessages records every message so
 * its text and kind can be compared. rowCount shows that a refused post wrote nothing.
 */
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "core/data/DataSetHelpers.h"
#include "core/masterdata/CustomerDiscount.h"
#include "core/masterdata/MasterDataSet.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {

struct MasterDataFixture : ::testing::Test {
    TestAccountSet set;
    ScriptedMessages messages;
    TOpData &op() { return set.op(); }
    // Counts all rows of the kind's table, named by MasterDataMember.
    int rowCount(MasterDataKind kind)
    {
        return op().ScalarInt(QStringLiteral("select count(*) from %1").arg(MasterDataMember(kind).table));
    }
    // A new row of the member as typed into its dialog, not saved yet.
    static void AppendTyped(TMasterDataSet &ds, const QList<QPair<QString, QString>> &values)
    {
        // Opens the set and appends one row, setting each column from text even where the column
        // is numeric. The row is left unposted so the caller chooses how to post it.
        ds.open();
        ds.append();
        for (const auto &[column, value] : values)
            ds[column].setValue(value);
    }
};

} // namespace

TEST_F(MasterDataFixture, NewRowsDrawTheirKeysFromTablesID)
{
    // NextID 41 is the key the next append takes. Each post moves it on, so after two posts it
    // reads 43.
    op().ExecCommand("update TablesID set NextID=41 where TableName='Customer'");
    TMasterDataSet ds(MasterDataKind::Customer);
    ds.open();

    ds.append();
    EXPECT_EQ(ds["CustomerID"].asInteger(), 41);
    ds["cCusShortName"].setValue("华联");
    ds.post();
    // An append right after a post draws the next key, 42, rather than repeating 41.
    ds.append(); // what "增加" does after saving
    EXPECT_EQ(ds["CustomerID"].asInteger(), 42);
    ds["cCusShortName"].setValue("百盛");
    ds.post();

    EXPECT_EQ(op().ScalarText("select cCusShortName from Customer where CustomerID=42"), "百盛");
    EXPECT_EQ(op().ScalarInt("select NextID from TablesID where TableName='Customer'"), 43);
}

TEST_F(MasterDataFixture, NewRowsTakeTheMembersDefaults)
{
    op().ExecCommand("update TablesID set NextID=7 where TableName='Department'");
    {
        TMasterDataSet departments(MasterDataKind::Department);
        departments.open();
        departments.append();
        EXPECT_EQ(departments["DepartmentID"].asInteger(), 7);
        // A new department's code defaults to its key as text.
        EXPECT_EQ(departments["cDepCode"].asString(), "7");
        departments.cancel();
    }
    struct Case {
        MasterDataKind kind;
        const char *column;
        QVariant expected;
    };
    // Each case appends a row and compares the default by its text form, so a bool, int or string
    // default is matched the same way.
    const Case cases[] = {
        {MasterDataKind::Store, "bStoDefaultFlag", false},
        {MasterDataKind::Store, "cStoValueStyle", QStringLiteral("移动加权平均")},
        {MasterDataKind::Employ, "isoperate", 1},
        {MasterDataKind::Employ, "sex", QStringLiteral("男")},
        {MasterDataKind::IEType, "iFlag", 0}, // income is chosen at start
    };
    for (const Case &c : cases) {
        TMasterDataSet ds(c.kind);
        ds.open();
        ds.append();
        EXPECT_EQ(ds[c.column].value().toString(), c.expected.toString()) << c.column;
        ds.cancel();
    }
}

TEST_F(MasterDataFixture, EmptyRequiredFieldStopsTheSaveAfterItsMessage)
{
    struct Case {
        MasterDataKind kind;
        QList<QPair<QString, QString>> values;
        QString message;
        IMessageService::Kind box;
    };
    // Whitespace-only text counts as empty. Each kind's missing field gives one message of the
    // kind listed, Info or Acknowledge, and for a vendor only the first missing name is reported.
    const QList<Case> cases{
        {MasterDataKind::Customer, {{"cCusCode", "C01"}}, "客户简称不能为空！", IMessageService::Kind::Info},
        {MasterDataKind::Customer, {{"cCusShortName", "   "}}, "客户简称不能为空！", IMessageService::Kind::Info},
        // the short name is reported first, the full name only once the short name is there
        {MasterDataKind::Vendor, {}, "供应商简称不能为空！", IMessageService::Kind::Info},
        {MasterDataKind::Vendor, {{"cVenShortName", "申洲"}}, "供应商全称不能为空！", IMessageService::Kind::Info},
        {MasterDataKind::Store, {{"cStoAddress", "南京路"}}, "仓库名称不能为空！", IMessageService::Kind::Info},
        {MasterDataKind::Color, {{"barcode", "01"}}, "颜色名称不能为空！", IMessageService::Kind::Acknowledge},
        {MasterDataKind::Employ, {{"employno", "007"}}, "姓名不能为空！", IMessageService::Kind::Acknowledge},
        {MasterDataKind::VIP, {{"VIPName", "王"}}, "VIP编号不能为空！", IMessageService::Kind::Acknowledge},
        {MasterDataKind::Unit, {}, "名称不能为空！", IMessageService::Kind::Acknowledge},
    };
    for (const Case &c : cases) {
        messages.clear();
        const int before = rowCount(c.kind);
        TMasterDataSet ds(c.kind);
        AppendTyped(ds, c.values);
        // The post must throw after exactly one message, leave the row in Insert state and leave
        // the table's row count unchanged.
        EXPECT_THROW(ds.post(), AbortError) << c.message.toStdString();
        ASSERT_EQ(messages.shown.size(), 1) << c.message.toStdString();
        EXPECT_EQ(messages.shown.first().text, c.message);
        EXPECT_EQ(messages.shown.first().kind, c.box) << c.message.toStdString();
        EXPECT_EQ(ds.state(), TDataSet::State::Insert);
        EXPECT_EQ(rowCount(c.kind), before) << MasterDataMember(c.kind).table.toStdString();
    }
}

TEST_F(MasterDataFixture, CustomerWithShortNameButNoCodeSaves)
{
    TMasterDataSet ds(MasterDataKind::Customer);
    ds.open();
    ds.append();
    // A name with an apostrophe saves intact, and a customer without a code raises no message.
    ds["cCusShortName"].setValue("O'Neil 服饰");
    ds.post();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(op().ScalarText("select cCusShortName from Customer"), "O'Neil 服饰");
}

TEST_F(MasterDataFixture, BalancesAreDerivedByTheQuery)
{
    // Balance = B + D − F: for the customer 100 + 50 − 30 = 120, and for the vendor 10 + 5 − 2.5 =
    // 12.5.
    op().ExecCommand("insert into Customer(CustomerID,cCusShortName,iCusBMoney,iCusDMoney,iCusFMoney) values(1,'甲',100,50,30)");
    op().ExecCommand("insert into Vendor(VendorID,cVenShortName,iVenBMoney,iVenDMoney,iVenFMoney) values(1,'乙',10,5,2.5)");
    TMasterDataSet customers(MasterDataKind::Customer);
    customers.open();
    EXPECT_DOUBLE_EQ(customers["irecievemoney"].asFloat(), 120.0);
    TMasterDataSet vendors(MasterDataKind::Vendor);
    vendors.open();
    EXPECT_DOUBLE_EQ(vendors["ipaymoney"].asFloat(), 12.5);

    // the derived column is shown but never written back
    customers.edit();
    // Editing another column saves that column while the derived balance keeps its value of 120.
    customers["cCusPhone"].setValue("021-1");
    customers.post();
    EXPECT_EQ(op().ScalarText("select cCusPhone from Customer"), "021-1");
    EXPECT_DOUBLE_EQ(customers["irecievemoney"].asFloat(), 120.0);

    // a new row shows its balance as the query would, not blank
    op().ExecCommand("update TablesID set NextID=2 where TableName in ('Customer','Vendor')");
    // NextID was set to 2 so the new rows do not clash with the keys 1 already present. After
    // posting, the new row's balance is 0 rather than null.
    for (TMasterDataSet *ds : {&customers, &vendors}) {
        ds->append();
        ds->fieldByName(ds == &customers ? "cCusShortName" : "cVenShortName").setValue("丙");
        if (ds == &vendors)
            ds->fieldByName("cVenName").setValue("丙厂");
        ASSERT_TRUE(PostWithMessage(*ds));
        const TField &balance = ds->fieldByName(ds == &customers ? "irecievemoney" : "ipaymoney");
        EXPECT_FALSE(balance.isNull());
        EXPECT_DOUBLE_EQ(balance.asFloat(), 0.0);
    }
}

TEST_F(MasterDataFixture, IncomeExpenseKindFiltersAndStampsNewItems)
{
    op().ExecCommand("insert into IEType(IETypeID,IEType,iFlag) values(1,'利息收入',0),(2,'房租',1),(3,'水电',1)");
    op().ExecCommand("update TablesID set NextID=10 where TableName='IEType'");
    TMasterDataSet ds(MasterDataKind::IEType);
    ds.open();
    // At open only the income kind, iFlag 0, is shown, so one of the three rows appears.
    EXPECT_EQ(ds.recordCount(), 1);

    // Kind 1 shows the two iFlag-1 rows. A row appended while that kind is chosen is stored with
    // iFlag 1 and key 10, and the list grows to 3.
    ds.setChosenKind(1);
    EXPECT_EQ(ds.recordCount(), 2);
    ds.append();
    ds["IEType"].setValue("工资");
    ds.post();
    EXPECT_EQ(op().ScalarInt("select iFlag from IEType where IETypeID=10"), 1);
    EXPECT_EQ(ds.recordCount(), 3);
    for (ds.first(); !ds.eof(); ds.next())
        EXPECT_EQ(ds["iFlag"].asInteger(), 1);

    // Going back to kind 0 shows only the single income row again.
    ds.setChosenKind(0);
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds["IEType"].asString(), "利息收入");
}

TEST_F(MasterDataFixture, RowsWithoutGeneratedKeysAreFoundByName)
{
    // Unit and Fee rows have no generated key, so they are found by name.
    op().ExecCommand("insert into Unit(cUnName) values('米'),('码')");
    op().ExecCommand("insert into Fee(cFeeName,iFeeFlag) values('运费',2)");
    TMasterDataSet units(MasterDataKind::Unit);
    units.open();
    ASSERT_TRUE(units.locate("cUnName", "码"));
    units.edit();
    units["cUnName"].setValue("打");
    units.post();
    // Renaming 码 to 打 changed only that row: 米 and 打 remain and 码 is gone.
    EXPECT_EQ(op().ScalarInt("select count(*) from Unit where cUnName in ('米','码','打')"), 2);

    TMasterDataSet fees(MasterDataKind::Fee);
    fees.open();
    // The fee kind text comes from the query, and a new fee's flag defaults to 2.
    EXPECT_EQ(fees["cFeeKind"].asString(), "支出");
    fees.append();
    EXPECT_EQ(fees["iFeeFlag"].asInteger(), 2);
    fees["cFeeName"].setValue("佣金");
    fees["iFeeFlag"].setValue(1);
    fees.post();
    EXPECT_EQ(op().ScalarInt("select iFeeFlag from Fee where cFeeName='佣金'"), 1);
}

TEST(CustomerDiscount, TinyOrMissingFactorsMeanNoDiscount)
{
    // Null, non-numeric, 0 and 0.0005 give 1.0, while 0.001 is kept as it is, so the cutoff lies
    // between 0.0005 and 0.001.
    const QList<QPair<QVariant, double>> cases{
        {QVariant(), 1.0}, {0.0, 1.0}, {0.0005, 1.0}, {0.001, 0.001}, {0.9, 0.9}, {0.85, 0.85}, {QString("x"), 1.0},
    };
    for (const auto &[stored, factor] : cases)
        EXPECT_DOUBLE_EQ(CustomerDiscountFactor(stored), factor) << stored.toString().toStdString();
}

TEST_F(MasterDataFixture, CustomerDiscountIsReadFromTheCustomer)
{
    op().ExecCommand("insert into Customer(CustomerID,cCusShortName,iCusDiscount) values(1,'零',0),(2,'九折',0.9)");
    // Customer 1's stored 0 means no discount. Customer 3 does not exist and also gives 1.0.
    EXPECT_DOUBLE_EQ(GetCustomerDiscount(op(), 1), 1.0);
    EXPECT_DOUBLE_EQ(GetCustomerDiscount(op(), 2), 0.9);
    EXPECT_DOUBLE_EQ(GetCustomerDiscount(op(), 3), 1.0);
}

// Codes that bills, barcodes and pickers go by must name one row: a second colour with the same
// barcode part would make item barcodes ambiguous, a second VIP card with the same number would
// merge two members' purchases, and two fee items of one name would be changed and deleted
// together (the name is how such a row is found).
TEST_F(MasterDataFixture, SecondRowWithAnExistingCodeIsRefusedWithItsReason)
{
    // Each insert places the code or name that one case below tries to repeat. The IEType rows
    // hold one item of each kind.
    op().ExecCommand("insert into Color(ColorID,Name,barcode) values(1,'红','01')");
    op().ExecCommand("insert into Customer(CustomerID,cCusShortName,cCusCode) values(1,'甲','KH001')");
    op().ExecCommand("insert into Vendor(VendorID,cVenShortName,cVenName,cVenCode) values(1,'甲','甲厂','GYS001')");
    op().ExecCommand("insert into Employ(EmployID,name,employno) values(1,'张三','YG001')");
    op().ExecCommand("insert into VIP(VIPID,VIPCardID) values(1,'V0001')");
    op().ExecCommand("insert into Fee(cFeeName,iFeeFlag) values('房租',2)");
    op().ExecCommand("insert into Store(StoreID,cStoName) values(901,'总仓库')");
    op().ExecCommand("insert into Brand(BrandID,cBraName) values(901,'衣尚')");
    op().ExecCommand("insert into Department(DepartmentID,cDepName) values(901,'财务部')");
    op().ExecCommand("insert into IEType(IETypeID,IEType,iFlag) values(901,'利息',0),(902,'其他',1)");
    struct Case {
        MasterDataKind kind;
        QList<QPair<QString, QString>> values;
        QString reason;
    };
    // Codes and names are compared after trimming and without case, and the message quotes the
    // trimmed typed text. 利息 clashes because it is typed while income, the kind of row 901, is
    // chosen.
    const QList<Case> cases{
        {MasterDataKind::Color, {{"name", "大红"}, {"barcode", "01"}}, "颜色条码“01”已经存在，不能重复！"},
        {MasterDataKind::Customer, {{"cCusShortName", "乙"}, {"cCusCode", "kh001"}}, "客户代码“kh001”已经存在，不能重复！"},
        {MasterDataKind::Vendor, {{"cVenShortName", "乙"}, {"cVenName", "乙厂"}, {"cVenCode", "GYS001"}},
         "供应商代码“GYS001”已经存在，不能重复！"},
        {MasterDataKind::Employ, {{"name", "李四"}, {"employno", "YG001"}}, "员工编号“YG001”已经存在，不能重复！"},
        {MasterDataKind::VIP, {{"VIPCardID", "V0001"}}, "VIP编号“V0001”已经存在，不能重复！"},
        {MasterDataKind::Fee, {{"cFeeName", "房租"}}, "费用项目“房租”已经存在，不能重复！"},
        {MasterDataKind::Unit, {{"cUnName", "件"}}, "计量单位“件”已经存在，不能重复！"},
        // a code pasted with blanks around it is the same code
        {MasterDataKind::Customer, {{"cCusShortName", "丙"}, {"cCusCode", " KH001 "}}, "客户代码“KH001”已经存在，不能重复！"},
        // where the name is all a picker shows, two rows of one name cannot be told apart
        {MasterDataKind::Color, {{"name", "红"}, {"barcode", "02"}}, "颜色名称“红”已经存在，不能重复！"},
        {MasterDataKind::Store, {{"cStoName", "总仓库 "}}, "仓库“总仓库”已经存在，不能重复！"},
        {MasterDataKind::Brand, {{"cBraName", "衣尚"}}, "品牌“衣尚”已经存在，不能重复！"},
        {MasterDataKind::Department, {{"cDepName", "财务部"}}, "部门“财务部”已经存在，不能重复！"},
        {MasterDataKind::IEType, {{"IEType", "利息"}}, "收支项目“利息”已经存在，不能重复！"},  // income, as 利息
    };
    for (const Case &c : cases) {
        messages.clear();
        const int before = rowCount(c.kind);
        TMasterDataSet ds(c.kind);
        AppendTyped(ds, c.values);
        // PostWithMessage returns false instead of throwing and shows one message: a fixed
        // heading, "\r错误原因:", then the reason.
        EXPECT_FALSE(PostWithMessage(ds)) << c.reason.toStdString();
        ASSERT_EQ(messages.shown.size(), 1) << c.reason.toStdString();
        EXPECT_EQ(messages.last(), "保存数据库发生错误，输入的数据不唯一！\r错误原因:" + c.reason);
        EXPECT_EQ(ds.state(), TDataSet::State::Insert);
        EXPECT_EQ(rowCount(c.kind), before) << MasterDataMember(c.kind).table.toStdString();
        ds.cancel();
    }
}

TEST_F(MasterDataFixture, IncomeAndExpenseItemsAreUniqueWithinTheirKind)
{
    op().ExecCommand("insert into IEType(IETypeID,IEType,iFlag) values(901,'其他',1)");
    op().ExecCommand("update TablesID set NextID=902 where TableName='IEType'");
    TMasterDataSet items(MasterDataKind::IEType);
    items.open();
    items.append();                               // income is chosen at start
    items["IEType"].setValue("其他");
    // Row 901 is kind 1, so the same name saves under income (kind 0).
    EXPECT_TRUE(PostWithMessage(items));
    items.setChosenKind(1);
    items.append();
    items["IEType"].setValue("其他");
    // Under kind 1 the name is now taken, so this post is refused and the total of 其他 rows is 2.
    EXPECT_FALSE(PostWithMessage(items));
    EXPECT_EQ(messages.last(), "保存数据库发生错误，输入的数据不唯一！\r错误原因:收支项目“其他”已经存在，不能重复！");
    items.cancel();
    EXPECT_EQ(op().ScalarInt("select count(*) from IEType where IEType='其他'"), 2);
}

TEST_F(MasterDataFixture, RowsDoubledBeforeStayEditable)
{
    // Two stores already share a name.
    op().ExecCommand("insert into Store(StoreID,cStoName) values(901,'一店'),(902,'一店')");
    TMasterDataSet stores(MasterDataKind::Store);
    stores.open();
    ASSERT_TRUE(stores.locate("StoreID", 902));
    stores.edit();
    stores["cStoPhone"].setValue("0571-1");
    // Editing another column of one doubled row saves; the existing double is not held against it.
    EXPECT_TRUE(PostWithMessage(stores));
    EXPECT_EQ(op().ScalarText("select cStoPhone from Store where StoreID=902"), "0571-1");
    stores.edit();
    stores["cStoName"].setValue("总仓库"); // but no new double
    // Changing the name to 总仓库 is refused, and cancel discards the change.
    EXPECT_FALSE(PostWithMessage(stores));
    stores.cancel();
}

TEST_F(MasterDataFixture, BlanksAroundTypedTextsAreNotStored)
{
    TMasterDataSet ds(MasterDataKind::Customer);
    ds.open();
    ds.append();
    ds["cCusShortName"].setValue(" 华联 ");
    // A trailing tab is trimmed like spaces.
    ds["cCusCode"].setValue("KH009\t");
    ds["cCusAddress"].setValue("南京路1号 ");
    ASSERT_TRUE(PostWithMessage(ds));
    EXPECT_EQ(op().ScalarText("select cCusShortName||'|'||cCusCode||'|'||cCusAddress from Customer"),
              "华联|KH009|南京路1号");

    // A text the row already had is written back as it was; only what was typed is trimmed.
    op().ExecCommand("update Customer set cCusMemo=' 老客户 '");
    // Reopening rereads the customer with the memo written directly to the database.
    ds.close();
    ds.open();
    ds.edit();
    ds["cCusPhone"].setValue(" 021-1 ");
    ASSERT_TRUE(PostWithMessage(ds));
    // Only the edited column is trimmed: the memo the row already had is written back with its
    // spaces.
    EXPECT_EQ(op().ScalarText("select cCusPhone||'|'||cCusMemo from Customer"), "021-1| 老客户 ");
}

// Sales name the VIP card by its number, not its key: changing or deleting the card of a member
// who has bought would take those sales (and the points they earn) away from the member.
TEST_F(MasterDataFixture, VipCardUsedBySalesKeepsItsNumberAndCannotBeDeleted)
{
    op().ExecCommand("insert into VIP(VIPID,VIPCardID,VIPName) values(1,'V001','甲'),(2,'V002','乙'),(3,'V003','丙')");
    op().ExecCommand("insert into Sell(SellID,cCode,VIPCardID) values(1,'XS1','V001')");
    // The sell-back names card V002 as "v002", so a sale refers to a card regardless of case.
    op().ExecCommand("insert into SellBack(SellBackID,cCode,VIPCardID) values(1,'XT1','v002')");
    TMasterDataSet cards(MasterDataKind::VIP);
    cards.open();
    struct Case {
        int key;
        const char *use;   // nullptr: unused
    };
    const Case cases[] = {{1, "销售单"}, {2, "销售退货单"}, {3, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        messages.clear();
        ASSERT_TRUE(cards.locate("VIPID", c.key));
        const QString number = cards["VIPCardID"].asString();
        cards.edit();
        cards["VIPName"].setValue("改名");           // other columns change freely
        EXPECT_TRUE(PostWithMessage(cards));
        cards.edit();
        // Changing only the letter case of a card number saves, even for a card in use. The
        // database then holds the lowercase form.
        cards["VIPCardID"].setValue(number.toLower()); // the same number in other letters
        EXPECT_TRUE(PostWithMessage(cards));
        cards.edit();
        cards["VIPCardID"].setValue("V999");
        if (c.use) {
            // A new number on a card in use throws AbortError after a message that names the kind
            // of bill using the card.
            EXPECT_THROW(cards.post(), AbortError); // after its message, as an empty required field
            EXPECT_EQ(messages.last(), QStringLiteral("该VIP卡已被%1使用，不能修改VIP编号！").arg(c.use));
            EXPECT_EQ(op().ScalarText("select VIPCardID from VIP where VIPID=?", {c.key}), number.toLower());
            cards.cancel();
            // Deleting a card in use fails with the delete heading followed by the reason, and the
            // row remains.
            EXPECT_FALSE(DeleteWithConfirm(cards));
            EXPECT_EQ(messages.last(), QStringLiteral("删除数据时发生错误，可能是您的数据未处于修改状态！\r错误原因:"
                                                      "该VIP卡已被%1使用，不能删除！").arg(c.use));
            EXPECT_EQ(op().ScalarInt("select count(*) from VIP where VIPID=?", {c.key}), 1);
        } else {
            // Card 3 has no sales, so its number change and its deletion both succeed.
            EXPECT_TRUE(PostWithMessage(cards));
            EXPECT_TRUE(DeleteWithConfirm(cards));
            EXPECT_EQ(op().ScalarInt("select count(*) from VIP where VIPID=?", {c.key}), 0);
        }
    }
}

TEST_F(MasterDataFixture, RowKeepsItsOwnCodeAndEmptyCodesRepeat)
{
    op().ExecCommand("insert into Customer(CustomerID,cCusShortName,cCusCode) values(1,'甲','KH001'),(2,'乙','KH002')");
    op().ExecCommand("update TablesID set NextID=3 where TableName='Customer'");
    op().ExecCommand("insert into Fee(cFeeName,iFeeFlag) values('房租',2),('电费',2)");
    TMasterDataSet customers(MasterDataKind::Customer);
    customers.open();
    ASSERT_TRUE(customers.locate("CustomerID", 1));
    customers.edit();
    customers["cCusShortName"].setValue("甲方");   // its code stays KH001
    EXPECT_TRUE(PostWithMessage(customers));
    customers.edit();
    // Posting a customer with its own code saves, but taking another customer's code is refused.
    customers["cCusCode"].setValue("KH002");        // another's code
    EXPECT_FALSE(PostWithMessage(customers));
    customers.cancel();
    // Customers without a code save repeatedly; empty codes are not compared. The two new ones
    // bring the total to 4.
    for (const char *name : {"丙", "丁"}) {         // customers without a code
        customers.append();
        customers["cCusShortName"].setValue(QString::fromUtf8(name));
        EXPECT_TRUE(PostWithMessage(customers)) << name;
    }
    EXPECT_EQ(op().ScalarInt("select count(*) from Customer"), 4);

    // a fee item is found by its name: renaming it to itself saves, to another's name does not
    TMasterDataSet fees(MasterDataKind::Fee);
    fees.open();
    // Saving 房租 under its own name with a new flag succeeds, and renaming it to 电费 is refused. The
    // counts show neither fee merged or lost.
    ASSERT_TRUE(fees.locate("cFeeName", "房租"));
    fees.edit();
    fees["iFeeFlag"].setValue(1);
    EXPECT_TRUE(PostWithMessage(fees));
    fees.edit();
    fees["cFeeName"].setValue("电费");
    EXPECT_FALSE(PostWithMessage(fees));
    fees.cancel();
    EXPECT_EQ(op().ScalarInt("select count(*) from Fee where cFeeName='电费'"), 1);
    EXPECT_EQ(op().ScalarInt("select iFeeFlag from Fee where cFeeName='房租'"), 1);
}

// The discount is a price factor; "八五折" typed the way it is said would multiply the price.
TEST_F(MasterDataFixture, CustomerDiscountMustBeAFactorBetweenZeroAndOne)
{
    const QString refusal = QStringLiteral("折扣应为0到1之间的小数，例如0.85表示八五折！");
    struct Case {
        QVariant discount;
        bool saves;
    };
    // Values above 1 or below 0 are refused, whether typed as 85, 8.5, 1.2 or −0.1. The bounds 0
    // and 1 are allowed, and so is no value at all.
    const Case cases[] = {{85, false}, {8.5, false}, {1.2, false}, {-0.1, false},
                          {0.85, true}, {1, true},   {0, true},    {QVariant(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.discount.toString().toStdString());
        messages.clear();
        const int before = op().ScalarInt("select count(*) from Customer");
        TMasterDataSet ds(MasterDataKind::Customer);
        ds.open();
        ds.append();
        ds["cCusShortName"].setValue("华联");
        ds["iCusDiscount"].setValue(c.discount);
        if (c.saves) {
            ds.post();
            EXPECT_TRUE(messages.shown.isEmpty());
            EXPECT_EQ(op().ScalarInt("select count(*) from Customer"), before + 1);
        } else {
            EXPECT_THROW(ds.post(), AbortError);
            EXPECT_EQ(messages.texts(), QStringList{refusal});
            // A refused discount shows one Info message, keeps the row in Insert state and adds no
            // row.
            EXPECT_EQ(messages.shown.first().kind, IMessageService::Kind::Info);
            EXPECT_EQ(ds.state(), TDataSet::State::Insert);
            EXPECT_EQ(op().ScalarInt("select count(*) from Customer"), before);
            ds.cancel();
        }
    }
}

// The fee list shows the kind as the query spells it; a changed kind must read right at once,
// not only after the list is opened again.
TEST_F(MasterDataFixture, FeeKindTextFollowsTheSavedKind)
{
    op().ExecCommand("insert into Fee(cFeeName,iFeeFlag) values('房租',2)");
    TMasterDataSet ds(MasterDataKind::Fee);
    ds.open();
    EXPECT_EQ(ds["cFeeKind"].asString(), "支出");
    ds.edit();
    ds["iFeeFlag"].setValue(1);
    ds.post();
    // After the post the kind text is "收入" for the new flag 1, without reopening the list.
    EXPECT_EQ(ds["cFeeKind"].asString(), "收入");
    ds.append();
    ds["cFeeName"].setValue("利息");
    ds.post(); // the new item's default kind
    // The new fee takes the default flag, and its text reads "支出".
    EXPECT_EQ(ds["cFeeKind"].asString(), "支出");
    EXPECT_EQ(op().ScalarInt("select iFeeFlag from Fee where cFeeName='房租'"), 1);
}

// Two stores both ticked 总仓库 left bills and stock reports to guess which one is meant.
TEST_F(MasterDataFixture, OnlyOneStoreIsTheHeadWarehouse)
{
    // Starts with exactly one flagged head warehouse, store 1, and one ordinary store, store 2.
    op().ExecCommand("delete from Store");
    op().ExecCommand("insert into Store(StoreID,cStoName,bStoDefaultFlag) values(1,'总仓',1),(2,'一店',0)");
    TMasterDataSet stores(MasterDataKind::Store);
    stores.open();
    const QString refusal = "“总仓”已经是总仓库，只能有一个总仓库！要改设总仓库，请先取消“总仓”的总仓库标志。";

    ASSERT_TRUE(stores.locate("StoreID", 2));
    stores.edit();
    stores["bStoDefaultFlag"].setValue(true);
    // MasterDataRefusedColumn names bStoDefaultFlag as the column that would be refused, before
    // any post.
    EXPECT_EQ(MasterDataRefusedColumn(stores.member(), stores), "bStoDefaultFlag");
    EXPECT_THROW(stores.post(), AbortError);
    EXPECT_EQ(messages.texts(), QStringList{refusal});
    stores.cancel();
    AppendTyped(stores, {{"cStoName", "二店"}});
    stores["bStoDefaultFlag"].setValue(true);
    // A new store ticked as head warehouse is refused in the same way.
    EXPECT_THROW(stores.post(), AbortError);
    stores.cancel();
    EXPECT_EQ(op().ScalarInt("select count(*) from Store where bStoDefaultFlag<>0"), 1);

    // the head warehouse itself stays editable, and moving the flag is untick, then tick
    ASSERT_TRUE(stores.locate("StoreID", 1));
    // Store 1's other columns stay editable. Unticking it first lets store 2 take the flag.
    stores.edit();
    stores["cStoAddress"].setValue("北京路1号");
    EXPECT_TRUE(PostWithMessage(stores));
    stores.edit();
    stores["bStoDefaultFlag"].setValue(false);
    EXPECT_TRUE(PostWithMessage(stores));
    ASSERT_TRUE(stores.locate("StoreID", 2));
    stores.edit();
    stores["bStoDefaultFlag"].setValue(true);
    EXPECT_TRUE(PostWithMessage(stores));
    EXPECT_EQ(op().ScalarInt("select StoreID from Store where bStoDefaultFlag<>0"), 2);

    // a set that already has two keeps both editable in their other columns
    op().ExecCommand("update Store set bStoDefaultFlag=1");
    // With both stores flagged directly in the database, editing another column of one still
    // saves.
    stores.close();
    stores.open();
    ASSERT_TRUE(stores.locate("StoreID", 1));
    stores.edit();
    stores["cStoPhone"].setValue("010-1234");
    EXPECT_TRUE(PostWithMessage(stores));
}

TEST_F(MasterDataFixture, DeletingAPartnerWithABalanceNeedsAWarning)
{
    // Balance = B + D − F: vendor 1 owes 30000, vendor 2 owes 100 + 50 − 150 = 0, and vendor 3
    // owes 0.004, below a cent. Only vendor 1 gets a warning.
    op().ExecCommand("insert into Vendor(VendorID,cVenShortName,cVenName,iVenBMoney,iVenDMoney,iVenFMoney) "
                     "values(1,'恒丰','恒丰针织',30000,0,0),(2,'裕隆','裕隆制衣',100,50,150),(3,'汇锦','汇锦牛仔',0,0,0.004)");
    op().ExecCommand("insert into Customer(CustomerID,cCusShortName,iCusBMoney) values(1,'华联',-25.5)");
    TMasterDataSet vendors(MasterDataKind::Vendor);
    vendors.open();
    struct Case {
        int key;
        const char *warning;   // "" none
    };
    const Case cases[] = {
        {1, "供应商“恒丰”的应付金额为30,000.00，不为零。删除后不能恢复，您确实要删除吗？"},
        {2, ""},   // paid off
        {3, ""},   // less than a cent
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(vendors.locate("VendorID", c.key));
        // The warning shows the balance with thousands separators and two decimals.
        EXPECT_EQ(MasterDataDeleteWarning(vendors.member(), vendors), QString::fromUtf8(c.warning)) << c.key;
    }
    // the balance as stored now, not as the list read it
    op().ExecCommand("update Vendor set iVenFMoney=30000 where VendorID=1");
    // After F is raised to 30000 in the database, vendor 1's balance is 30000 + 0 − 30000 = 0. The
    // warning disappears even though the set still holds the old amounts.
    ASSERT_TRUE(vendors.locate("VendorID", 1));
    EXPECT_EQ(MasterDataDeleteWarning(vendors.member(), vendors), "");

    TMasterDataSet customers(MasterDataKind::Customer);
    customers.open();
    // A negative balance also warns, shown as −25.50.
    EXPECT_EQ(MasterDataDeleteWarning(customers.member(), customers),
              "客户“华联”的应收金额为-25.50，不为零。删除后不能恢复，您确实要删除吗？");
}
