/*
 * Checks the schema that a new account set is created with. It covers the bill tables and how they
 * join, comparisons that ignore case, the seeded rows, and refusals to delete or recode master
 * rows in use. It also covers rows that follow a style when it is deleted, the password hash, the
 * rebuild of a damaged rights catalogue, the account-list database, and a new file appearing only
 * when whole. ErrorOf turns a thrown AppError into its message so a test can check the wording, or
 * gives an empty string when nothing was thrown.
 */
#include "TestAccountSet.h"
#include "core/data/Schema.h"
#include "core/shell/AccountSetDatabase.h"
#include "core/foundation/AppError.h"
#include "core/foundation/PasswordHash.h"
#include "core/shell/RightsCatalogue.h"

#include <QCryptographicHash>
#include <QStringEncoder>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Only AppError is caught here; any other exception passes through to the test.
QString ErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}
} // namespace

TEST(Schema, NewSetTakesAFirstBillOfEveryKind)
{
    TestAccountSet set;
    TOpData &op = set.op();
    // Style A01 and colour 1 are the master rows that each bill line below refers to.
    op.ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName) values(1,'A01','衬衫')");
    op.ExecCommand("insert into Color(ColorID,Name) values(1,'红')");
    struct Kind {
        QString table;
        QString headerColumns;
        QVariantList headerValues;
    };
    // The table name also gives its key column, its line table (suffix D) and its size table
    // (suffix DS), as the queries below build them.
    const QList<Kind> kinds = {
        {"Purchase", "cCode,dDate,StoreID,VendorID,iCashMoney,BankID,iTotalMoney", {"CR06120001", "2006-12-01", 1, 1, 0.0, 1, 0.0}},
        {"PurBack", "cCode,dDate,StoreID,VendorID,iCash,iCashMoney", {"CT06120001", "2006-12-01", 1, 1, 0.0, 0.0}},
        {"Sell", "cCode,dDate,StoreID,CustomerID,EmployName,VIPCardID", {"XS06120001", "2006-12-01", 1, 1, "小王", "V001"}},
        {"SellBack", "cCode,dDate,StoreID,CustomerID,EmployName,VIPCardID", {"XT06120001", "2006-12-01", 1, 1, "小王", "V001"}},
        {"Adjust", "cCode,dDate,StoreIDin,StoreIDout", {"DB06120001", "2006-12-01", 1, 2}},
        {"Instore", "cCode,dDate,StoreID,DepartmentID,VendorID", {"RK06120001", "2006-12-01", 1, 1, 1}},
        {"CheckInv", "cCode,dDate,StoreID", {"PD06120001", "2006-12-01", 1}},
        {"Stock", "cMonth,StoreID", {"2003.01", 1}},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.table.toStdString());
        // Taking the key from GetNextID also proves that each bill table has a counter row.
        const int id = op.GetNextID(k.table);
        // One placeholder per header value plus one for the key: Purchase lists seven values, so
        // eight marks.
        const QString marks = QStringList(k.headerValues.size() + 1, "?").join(',');
        // cUserName, iNum, iMoney and iAuditing follow as literals; iFlag is left out, so the join
        // below sees its default.
        op.ExecCommandParams(QString("insert into %1(%1ID,%2,cUserName,iNum,iMoney,iAuditing) values(%3,'管理员',3,300,1)")
                                 .arg(k.table, k.headerColumns, marks),
                             QVariantList{id} + k.headerValues);
        op.ExecCommandParams(QString("insert into %1D(%1ID,ItemNo,cInvCode,ColorID,iNum,iPrice,iMoney) values(?,1,'A01',1,3,100,300)").arg(k.table), {id});
        op.ExecCommandParams(QString("insert into %1DS(%1ID,ItemNo,SizeID,iNum) values(?,1,2,3)").arg(k.table), {id});
        // The three tables join on the bill key and line number; flags start at 0.
        const QString join = QString("select sum(s.iNum) from (%1 h inner join %1D d on h.%1ID=d.%1ID) inner join %1DS s"
                                     " on d.%1ID=s.%1ID and d.ItemNo=s.ItemNo where h.iFlag=0 and d.cInvCode='a01'").arg(k.table);
        // The sum is 3 only if the tables join on key and line number, iFlag defaulted to 0, and
        // lowercase 'a01' matched the stored 'A01'.
        EXPECT_DOUBLE_EQ(op.ScalarFloat(join), 3.0);
    }
    // Sales lines carry the discount and cost columns.
    op.ExecCommand("update SellD set iBMoney=300, iDiscount=0.9, iCPrice=60, iCMoney=180");

    struct Finance {
        QString sql;
        QVariantList values;
    };
    // Every key here comes from GetNextID, called with names in mixed case while the list is
    // built, before any insert runs; the detail rows use 1 for their bill.
    const QList<Finance> finance = {
        {"insert into Pay(PayID,cCode,dDate,VendorID,iPP,PayTypeID,CheckNo,BankID,iMoney,cUserName) values(?,'FK06120001','2006-12-02',1,0,1,'',1,100,'管理员')", {op.GetNextID("pay")}},
        {"insert into PayD(PayID,ItemNo,PurchaseID,iSumMoney,iTotalMoney,iMoney) values(1,1,1,300,0,100)", {}},
        {"insert into Recieve(RecieveID,cCode,dDate,CustomerID,iPP,BankID,iMoney,cUserName) values(?,'SK06120001','2006-12-02',1,0,1,100,'管理员')", {op.GetNextID("recieve")}},
        {"insert into RecieveD(RecieveID,ItemNo,SellID,iSumMoney,iTotalMoney,iMoney) values(1,1,1,300,0,100)", {}},
        {"insert into Transfer(TransferID,cCode,dDate,outbankid,inbankid,imoney,cusername) values(?,'BK06120001','2006-12-02',1,2,50,'管理员')", {op.GetNextID("transfer")}},
        {"insert into Expense(ExpenseID,cCode,dDate,bankid,IETypeID,imoney,cusername) values(?,'FY06120001','2006-12-02',1,1,20,'管理员')", {op.GetNextID("Expense")}},
        {"insert into Income(IncomeID,cCode,dDate,bankid,IETypeID,imoney,cusername) values(?,'QT06120001','2006-12-02',1,2,30,'管理员')", {op.GetNextID("income")}},
    };
    // Each insert names its table's columns as written, so any column the schema lacks fails the
    // test.
    for (const Finance &f : finance)
        EXPECT_NO_THROW(op.ExecCommandParams(f.sql, f.values)) << f.sql.toStdString();
    // The Pay row set neither flag, so a sum of 0 shows that both default to 0.
    EXPECT_EQ(op.ScalarInt("select iFlag+iAuditing from Pay"), 0);
}

TEST(Schema, TableAndTextComparisonsIgnoreCase)
{
    TestAccountSet set;
    TOpData &op = set.op();
    // The line stores lowercase a01, yet the query's 'A01' and the table names in other cases
    // still match.
    op.ExecCommand("insert into SellD(SellID,ItemNo,cInvCode,ColorID) values(1,1,'a01',1)");
    EXPECT_EQ(op.ScalarInt("select count(*) from Selld where cinvcode='A01'"), 1);
    EXPECT_EQ(op.ScalarInt("select count(*) from SELLD"), 1);

    op.ExecCommand("insert into Inventory(InventoryID,cInvCode) values(1,'A01')");
    // Style codes are unique without regard to case: 'a01' clashes with 'A01', and the message
    // carries the database's UNIQUE text.
    const QString duplicateCode = ErrorOf([&] { op.ExecCommand("insert into Inventory(InventoryID,cInvCode) values(2,'a01')"); });
    EXPECT_TRUE(duplicateCode.contains("UNIQUE")) << duplicateCode.toStdString();
    // The seeded operator already holds this name, so a second row with it is refused.
    EXPECT_THROW(op.ExecCommand("insert into Operator(OperatorID,cUserName) values(9,'管理员')"), AppError);
    op.ExecCommand("insert into Operator(OperatorID,cUserName) values(9,'Tom')");
    // TOM clashes with Tom, so operator names are unique without regard to case.
    EXPECT_THROW(op.ExecCommand("insert into Operator(OperatorID,cUserName) values(10,'TOM')"), AppError);
}

TEST(Schema, SeedsMakeAUsableStart)
{
    TestAccountSet set;
    TOpData &op = set.op();
    // The first sysinfo row holds the current schema version, and the second starts at 1.
    EXPECT_EQ(op.ScalarInt("select InfoValue from sysinfo where SysInfoID=1"), kCurrentSchemaVersion);
    EXPECT_EQ(op.ScalarInt("select InfoValue from sysinfo where SysInfoID=2"), 1);

    // Every key name has a counter, and counters start past the seeded keys.
    for (const char *name : {"Purchase", "PurBack", "sell", "SellBack", "adjust", "instore", "checkinv", "stock", "pay",
                             "recieve", "transfer", "Expense", "income", "Color", "SizeTable", "SizeG", "Area",
                             "InventoryC", "Inventory", "Store", "Department", "Brand", "Vendor", "Customer", "Bank",
                             "IEType", "employ", "VIP", "Operator", "winbg", "syslog"})
        EXPECT_EQ(op.ScalarInt("select count(*) from TablesID where TableName=?", {name}), 1) << name;
    // For these four seeded tables, the next key from the counter is past every key already
    // present, so no row has a key at or above it.
    for (const auto &[name, table, key] : {std::tuple{"SizeTable", "SizeTable", "SizeID"}, std::tuple{"SizeG", "SizeG", "SizeGID"},
                                           std::tuple{"Store", "Store", "StoreID"}, std::tuple{"Operator", "Operator", "OperatorID"}}) {
        const int next = op.GetNextID(name);
        EXPECT_EQ(op.ScalarInt(QString("select count(*) from %1 where %2>=?").arg(table, key), {next}), 0) << name;
    }

    // The flagged size group is 1, and it lists as many sizes as SizeTable holds.
    EXPECT_EQ(op.ScalarInt("select SizeGID from SizeG where bFlag"), 1);
    EXPECT_EQ(op.ScalarInt("select count(*) from SizeGD where SizeGID=1"), op.ScalarInt("select count(*) from SizeTable"));
    // A new set has one default store, one company row and at least two payment types.
    EXPECT_EQ(op.ScalarInt("select count(*) from Store where bStoDefaultFlag"), 1);
    EXPECT_EQ(op.ScalarInt("select count(*) from company"), 1);
    EXPECT_GE(op.ScalarInt("select count(*) from PayType"), 2);
    // The seeded administrator's stored password is the hash of its name with an empty password.
    EXPECT_EQ(op.ScalarText("select cPassword from Operator where cUserName='管理员'"), PasswordHash("管理员", ""));
    EXPECT_EQ(set.op().ScalarText("select KeyValue from SimpleValue where KeyName='BtCenter'"), "第&[Page]页共&[Pages]页");
    // Two visible dictionary rows are seeded under the name realtimestock.
    EXPECT_EQ(op.ScalarInt("select count(*) from dicts where cName='realtimestock' and bVisable"), 2);
}

TEST(Schema, DeletingAMasterRowThatOthersUseIsRefusedWithItsReason)
{
    // Each case makes a row that uses a master row, tries the delete, expects the reason, then
    // removes the use and deletes again.
    struct Case {
        const char *user;     // the row that uses the master row
        const char *remove;   // the delete the database must refuse
        const char *reason;
        const char *release;  // removes the use; the delete then goes through
    };
    const Case cases[] = {
        {"insert into SellD(SellID,ItemNo,cInvCode,ColorID) values(1,1,'A01',5)", "delete from Color where ColorID=5",
         "该颜色已被销售单使用，不能删除！", "delete from SellD"},
        {"insert into Adjust(AdjustID,StoreIDin,StoreIDout) values(1,2,1)", "delete from Store where StoreID=1",
         "该仓库已被调拨单使用，不能删除！", "delete from Adjust"},
        {"insert into Recieve(RecieveID,CustomerID) values(1,5)", "delete from Customer where CustomerID=5",
         "该客户已被收款单使用，不能删除！", "delete from Recieve"},
        {"insert into Pay(PayID,VendorID) values(1,5)", "delete from Vendor where VendorID=5",
         "该供应商已被付款单使用，不能删除！", "delete from Pay"},
        {"update Store set AreaID=5", "delete from Area where AreaID=5", "该地区已被仓库资料使用，不能删除！",
         "update Store set AreaID=null"},
        {"insert into Inventory(InventoryID,cInvCode,InventoryCID) values(7,'B02',5)",
         "delete from InventoryC where InventoryCID=5", "该货品分类已被货品资料使用，不能删除！", "delete from Inventory"},
        {"insert into StockD(StockID,ItemNo,cInvCode,ColorID) values(1,1,'a01',5)", "delete from Inventory where cInvCode='A01'",
         "该货品已被初始库存使用，不能删除！", "delete from StockD"},
        {"insert into CheckInvDS(CheckInvID,ItemNo,SizeID,iNum) values(1,1,2,1)", "delete from SizeTable where SizeID=2",
         "该尺码已被盘点单使用，不能删除！", "delete from CheckInvDS"},
        {"insert into Transfer(TransferID,outbankid,inbankid) values(1,4,5)", "delete from Bank where BankID=5",
         "该银行帐户已被银行存取款单使用，不能删除！", "delete from Transfer"},
        {"insert into Employ(EmployID,name,DepartmentID) values(1,'小王',5)", "delete from Department where DepartmentID=5",
         "该部门已被员工资料使用，不能删除！", "delete from Employ"},
        {"insert into Income(IncomeID,IETypeID) values(1,5)", "delete from IEType where IETypeID=5",
         "该收支项目已被其它收入单使用，不能删除！", "delete from Income"},
        {"insert into Inventory(InventoryID,cInvCode,BrandID) values(8,'C03',5)", "delete from Brand where BrandID=5",
         "该品牌已被货品资料使用，不能删除！", "delete from Inventory"},
    };
    TestAccountSet set;
    TOpData &op = set.op();
    // The master rows that the cases point at are made once here, most with key 5.
    op.ExecCommand("insert into Inventory(InventoryID,cInvCode) values(1,'A01')");
    op.ExecCommand("insert into Color(ColorID,Name) values(5,'红')");
    op.ExecCommand("insert into Customer(CustomerID,cCusShortName) values(5,'甲')");
    op.ExecCommand("insert into Vendor(VendorID,cVenShortName) values(5,'乙')");
    op.ExecCommand("insert into Area(AreaID,cArCode,cArName) values(5,'10','华东')");
    op.ExecCommand("insert into InventoryC(InventoryCID,cInvCCode,cInvCName) values(5,'10','上衣')");
    op.ExecCommand("insert into Bank(BankID,cBankName) values(5,'工行')");
    op.ExecCommand("insert into Department(DepartmentID,cDepName) values(5,'门市部')");
    op.ExecCommand("insert into IEType(IETypeID,IEType,iFlag) values(5,'房租',0)");
    op.ExecCommand("insert into Brand(BrandID,cBraName) values(5,'某牌')");
    // Some cases also check which column and which case count: the Adjust row uses store 1 only as
    // its out-store, the Transfer row uses bank 5 only as its in-bank, and StockD writes the code
    // as a01.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remove);
        TTransaction scope(set.db()); // every case starts from the same rows
        op.ExecCommand(c.user);
        const QString error = ErrorOf([&] { op.ExecCommand(c.remove); });
        // Only the end of the message is checked, so the database's own wording may come before
        // the reason.
        EXPECT_TRUE(error.endsWith(c.reason)) << error.toStdString();
        op.ExecCommand(c.release);
        // Once the using row is gone the same delete passes, which shows that the refusal came
        // from that use alone.
        EXPECT_NO_THROW(op.ExecCommand(c.remove));
    }
}

TEST(Schema, RowsThatOnlyDescribeAStyleGoWithIt)
{
    TestAccountSet set;
    TOpData &op = set.op();
    op.ExecCommand("insert into Inventory(InventoryID,cInvCode) values(1,'A01'),(2,'A02')");
    op.ExecCommand("insert into Color(ColorID,Name) values(1,'红')");
    op.ExecCommand("insert into ColorGroup(InventoryID,ColorID) values(1,1),(2,1)");
    op.ExecCommand("insert into InvStock(cInvCode,StoreID,iInvLnum) values('A01',1,5),('A02',1,5)");
    // A01 gets a colour-group row, a stock row and two barcodes, one written as a01; A02 gets one
    // of each.
    op.ExecCommand("insert into iBarcode(cBarcode,cInvCode,ColorID,SizeID) values('6901','A01',1,1),('6902','a01',1,2),('6903','A02',1,1)");
    // Deleting style 1 takes its colour group, its stock and both barcodes, the lowercase one
    // included, and leaves A02's rows.
    op.ExecCommand("delete from Inventory where InventoryID=1");
    EXPECT_EQ(op.ScalarInt("select count(*) from ColorGroup"), 1);
    EXPECT_EQ(op.ScalarText("select cInvCode from InvStock"), "A02");
    EXPECT_EQ(op.ScalarText("select group_concat(cBarcode) from iBarcode"), "6903");
    // Deleting the colour clears the remaining colour-group row.
    op.ExecCommand("delete from Color");
    EXPECT_EQ(op.ScalarInt("select count(*) from ColorGroup"), 0);
    op.ExecCommand("delete from SizeTable where SizeID=1");
    // Deleting size 1 likewise removes it from every size group.
    EXPECT_EQ(op.ScalarInt("select count(*) from SizeGD where SizeID=1"), 0);
}

TEST(Schema, AStyleCodeThatBillsUseCannotBeRenamed)
{
    TestAccountSet set;
    TOpData &op = set.op();
    op.ExecCommand("insert into Inventory(InventoryID,cInvCode) values(1,'A01'),(2,'B01')");
    op.ExecCommand("insert into PurchaseD(PurchaseID,ItemNo,cInvCode,ColorID) values(1,1,'A01',1)");
    // A01 is on a purchase line, so changing it to A09 is refused, with the reason at the end of
    // the message.
    EXPECT_TRUE(ErrorOf([&] { op.ExecCommand("update Inventory set cInvCode='A09' where InventoryID=1"); })
                    .endsWith("该款号已被采购入库单使用，不能修改！"));
    op.ExecCommand("update Inventory set cInvCode='a01', cInvName='衬衫' where InventoryID=1"); // same code to the bills
    // B01 is on no bill, so it can take a new code.
    op.ExecCommand("update Inventory set cInvCode='B09' where InventoryID=2");
    // Both the case-only change and the new code were stored.
    EXPECT_EQ(op.ScalarInt("select count(*) from Inventory where cInvCode in ('a01','B09')"), 2);
}

TEST(PasswordHashTest, GbkMd5OfUpperCasedNameAndPasswordWithSalt)
{
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(QStringLiteral("管理员"));
    // The raw MD5 of the GBK bytes of the name is checked first, which pins the encoding the hash
    // uses.
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(),
              "8178134ede762c42e41a7b1695082e28");
    // Fixed digests for the seeded administrator with no password and for a name with a mixed-case
    // password.
    EXPECT_EQ(PasswordHash("管理员", ""), "40d91d6fe7d97cabdcd63cc0d56baa1e");
    EXPECT_EQ(PasswordHash("张三", "Abc1"), "a27736cfc37d48c00ab931a3e19cccb9");
    // The case of name or password leaves the hash unchanged, but one extra character changes it.
    EXPECT_EQ(PasswordHash("tom", "secret"), PasswordHash("TOM", "SeCrEt"));
    EXPECT_NE(PasswordHash("tom", "secret"), PasswordHash("tom", "secret1"));
}

TEST(RightsCatalogueTest, DamagedCatalogueIsRebuiltAndOperatorsKeepTheirRights)
{
    TestAccountSet set;
    TOpData &op = set.op();
    // A new set holds 66 type-1 rights in 6 groups, and the check reports no damage by returning
    // false.
    EXPECT_EQ(op.ScalarInt("select count(*) from Purview where iType=1"), 66);
    EXPECT_EQ(op.ScalarInt("select count(*) from PurviewG"), 6);
    EXPECT_FALSE(CheckRightsCatalogue(op));

    // An operator with its own rights string, then one right removed and another renamed.
    op.ExecCommand("insert into Operator(OperatorID,cUserName,cRight) values(5,'小李','0101')");
    op.ExecCommand("delete from Purview where PurviewID=41");
    op.ExecCommand("update Purview set cPurviewName='x' where PurviewID=16");
    // True means damage was found and the catalogue rebuilt: the removed and renamed rows come
    // back with their stored names, and right 95 sits in its group again.
    EXPECT_TRUE(CheckRightsCatalogue(op));
    EXPECT_EQ(op.ScalarText("select cPurviewName from Purview where PurviewID=41"), "销售单游览");
    EXPECT_EQ(op.ScalarText("select cPurviewName from Purview where PurviewID=16"), "盘点单浏览");
    EXPECT_EQ(op.ScalarText("select cGroupName from PurviewG where PurviewGID=(select PurviewGID from Purview where PurviewID=95)"),
              "基础资料管理");
    // The operator's rights string survives the rebuild, and a second check finds nothing to
    // repair.
    EXPECT_EQ(op.ScalarText("select cRight from Operator where OperatorID=5"), "0101");
    EXPECT_FALSE(CheckRightsCatalogue(op));

    // A surplus row counts as damage too.
    op.ExecCommand("insert into PurviewG(PurviewGID,cGroupName) values(7,'其它')");
    // An extra group with key 7 also counts as damage, and the rebuild leaves six groups.
    EXPECT_TRUE(CheckRightsCatalogue(op));
    EXPECT_EQ(op.ScalarInt("select count(*) from PurviewG"), 6);
}

TEST(Schema, AccountListHasTheAccountTable)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("spsys.mdb");
    // A fresh account list has an account table whose code is unique without regard to case, so
    // DEMO clashes with demo.
    CreateAccountListDatabase(file);
    QSqlDatabase db = OpenSqliteConnection("schema_list_test", file);
    {
        // TOpData lives in its own block and db is reset before closing, so nothing still uses the
        // connection when it is closed.
        TOpData op(db);
        op.ExecCommand("insert into account(cAccCode,cAccName,cBeginDate,cEndDate,cUnitName) values('demo','演示','2006.12','2006.12','某公司')");
        EXPECT_THROW(op.ExecCommand("insert into account(cAccCode) values('DEMO')"), AppError);
    }
    db = QSqlDatabase();
    CloseSqliteConnection("schema_list_test");
    // Creating the list where the file already exists throws AppError.
    EXPECT_THROW(CreateAccountListDatabase(file), AppError);
}

TEST(Schema, ANewFileAppearsOnlyWhenComplete)
{
    // Whoever copies the template while it is being made (a new account set, another machine)
    // must find no file or a whole one, never a half-made database.
    QTemporaryDir dir;
    const QString file = dir.filePath("spData.mdb");
    const QString copy = dir.filePath("copy.mdb");
    // done is atomic because the maker thread sets it while the main thread polls it.
    std::atomic<bool> done{false};
    QString failure;
    std::thread maker([&] {
        try {
            CreateAccountSetDatabase(file);
        } catch (const AppError &e) {
            failure = e.message();
        }
        done = true;
    });
    bool copied = false;
    // The main thread tries to copy from the moment the file exists until the maker finishes, and
    // stops at the first copy that succeeds.
    while (!copied && !done)
        copied = QFileInfo::exists(file) && QFile::copy(file, copy);
    maker.join();
    // failure is read only after join, so the thread's write is visible here; an empty string
    // means creation threw nothing.
    ASSERT_EQ(failure.toStdString(), "");
    // If the file appeared only after the last poll, the copy is taken now from the finished file.
    if (!copied) {
        ASSERT_TRUE(QFile::copy(file, copy));
    }
    // The copy, whenever it was taken, must pass the file check and carry the current schema
    // version.
    EXPECT_NO_THROW(CheckDatabaseFile(copy));
    QSqlDatabase db = OpenSqliteConnection("schema_copy_test", copy);
    EXPECT_EQ(TOpData(db).ScalarInt("select InfoValue from sysinfo where SysInfoID=1"), kCurrentSchemaVersion);
    db = QSqlDatabase();
    CloseSqliteConnection("schema_copy_test");
    // Nothing of the making is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"copy.mdb", "spData.mdb"}));
}
