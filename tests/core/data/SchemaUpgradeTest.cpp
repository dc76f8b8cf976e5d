/*
 * Checks that upgrading an account set from the first schema version brings it to
 * kCurrentSchemaVersion with the same tables and columns as a newly made set. MakeVersionOne
 * strips a fresh TestAccountSet back to a first-version set, and ColumnsOf snapshots every table
 * with its columns so two sets can be compared. The tests then cover the full chain, a repeated
 * run, a step that fails partway, steps that find their objects already there, two connections
 * upgrading at once, the sysinfo rows, an unreadable version and the settings store.
 */
#include "TestAccountSet.h"
#include "core/data/Schema.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/PasswordHash.h"

#include <QSet>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// What a set made by the first version looked like: none of the objects that the upgrade
// steps add, no sysinfo, passwords as typed.
void MakeVersionOne(TOpData &op)
{
    // Trigger names are read from sqlite_master rather than listed, so whatever triggers the fresh
    // set has are all removed before the column and table drops below.
    auto triggers = op.QueryData("select name from sqlite_master where type='trigger'");
    for (triggers->first(); !triggers->eof(); triggers->next())
        op.ExecCommand("drop trigger " + triggers->fieldByName("name").asString());
    // Table and column names are spliced in with arg because SQL identifiers cannot be bound as
    // parameters.
    for (const char *column : {"EmployName", "VIPCardID", "cInvCCode", "cArCode"})
        op.ExecCommand(QString("alter table TmpTable drop column %1").arg(column));
    for (const char *table : {"Sell", "SellBack"})
        for (const char *column : {"EmployName", "VIPCardID"})
            op.ExecCommand(QString("alter table %1 drop column %2").arg(table, column));
    // Dropping sysinfo leaves the set with no stored version, which the test below expects
    // GetSchemaVersion to read as 1.
    for (const char *table : {"sysinfo", "SimpleValue", "InvStock", "ColorGroup", "VIP", "User2Store", "UpedSellTicketID",
                              "BarCodeRule", "DownDataID", "dict", "dicts", "iBarcode"})
        op.ExecCommand(QString("drop table %1").arg(table));
    // Without these counter rows the upgrade has to add them again; the first test counts both
    // afterwards.
    op.ExecCommand("delete from TablesID where TableName in ('VIP','user2store')");
    // Every operator gets an empty plain-text password, and the administrator's expected hash
    // after the upgrade is the hash of its name with an empty password.
    op.ExecCommand("update Operator set cPassword=''");
    // The mixed case matters: after the upgrade Tom's password must equal PasswordHash("TOM",
    // "secret"), so the hash uses the name upper-cased and the password lower-cased.
    op.ExecCommand("insert into Operator(OperatorID,cUserName,cPassword) values(2,'Tom','Secret')");
}

using Columns = QMap<QString, QSet<QString>>;

// Builds a map from lower-cased table name to its lower-cased column names, so two sets compare
// equal when only the letter case of a name differs.
Columns ColumnsOf(TOpData &op)
{
    Columns result;
    auto tables = op.QueryData("select name from sqlite_master where type='table'");
    for (tables->first(); !tables->eof(); tables->next()) {
        const QString table = tables->fieldByName("name").asString();
        auto cols = op.QueryDataParams("select name from pragma_table_info(?)", {table});
        for (cols->first(); !cols->eof(); cols->next())
            result[table.toLower()].insert(cols->fieldByName("name").asString().toLower());
    }
    return result;
}

} // namespace

TEST(SchemaUpgrade, VersionOneSetReachesTheCurrentVersionWithEveryDefault)
{
    TestAccountSet fresh;
    // The snapshot is taken before MakeVersionOne runs, so it shows what a current set looks like.
    const Columns templateColumns = ColumnsOf(fresh.op());
    MakeVersionOne(fresh.op());
    TOpData &op = fresh.op();

    // Reading the version of a set without sysinfo gives 1 and leaves the table there with its
    // rows: row 1 holds the version under its name, and row 2 holds the price mode, which is 1
    // here.
    EXPECT_EQ(op.GetSchemaVersion(), 1);
    EXPECT_EQ(op.ScalarInt("select InfoValue from sysinfo where SysInfoID=2"), 1);
    EXPECT_EQ(op.ScalarText("select InfoName from sysinfo where SysInfoID=1"), "数据库版本");
    // UpgradeSchema returns the version it reached, and it recreates the settings through the
    // store it is given.
    EXPECT_EQ(op.UpgradeSchema(SimpleValues()), kCurrentSchemaVersion);

    // The chain and a new set agree on every table and column.
    EXPECT_EQ(ColumnsOf(op), templateColumns);
    // Every listed default must be present after the chain; a failure prints the key.
    for (const SimpleValueDefault &d : SimpleValueDefaults())
        EXPECT_EQ(SimpleValues().GetValue(d.key), d.value) << d.key.toStdString();
    EXPECT_EQ(SimpleValues().GetValue("BtLeft"), "");
    EXPECT_EQ(op.ScalarText("select cPassword from Operator where cUserName='管理员'"), PasswordHash("管理员", ""));
    EXPECT_EQ(op.ScalarText("select cPassword from Operator where cUserName='Tom'"), PasswordHash("TOM", "secret"));
    EXPECT_EQ(op.ScalarInt("select count(*) from TablesID where TableName in ('VIP','user2store')"), 2);
    EXPECT_EQ(op.ScalarInt("select count(*) from dict"), 2);
    EXPECT_EQ(op.ScalarInt("select count(*) from dicts where bVisable"), 2);
    // Keys the old files declared as indexes still hold.
    op.ExecCommand("insert into InvStock(cInvCode,StoreID) values('A01',1)");
    // The two codes differ only in case, so the throw shows that InvStock's unique key ignores
    // case in cInvCode.
    EXPECT_THROW(op.ExecCommand("insert into InvStock(cInvCode,StoreID) values('a01',1)"), AppError);
    op.ExecCommand("insert into iBarcode(cbarcode,cinvcode) values('6901','A01')");
    // Same barcode for another item: iBarcode keeps cbarcode unique.
    EXPECT_THROW(op.ExecCommand("insert into iBarcode(cbarcode,cinvcode) values('6901','A02')"), AppError);
    // A setting may now be emptied.
    EXPECT_NO_THROW(op.ExecCommand("update SimpleValue set KeyValue=null where KeyName='Header'"));
}

// A second upgrade must leave changed settings, already-hashed passwords and seeded rows as they
// are.
TEST(SchemaUpgrade, ASecondOpeningRunsNothing)
{
    TestAccountSet set;
    TOpData &op = set.op();
    // The fresh set has the settings table, so this value exists before the first upgrade call,
    // which has nothing to do.
    SimpleValues().SetValue("PageWidth", "80");
    EXPECT_EQ(op.UpgradeSchema(SimpleValues()), kCurrentSchemaVersion); // a new set is current already
    // MakeVersionOne drops SimpleValue, so the value set above is lost and the next upgrade fills
    // in the defaults again.
    MakeVersionOne(op);
    op.UpgradeSchema(SimpleValues());
    const QString tomHash = op.ScalarText("select cPassword from Operator where cUserName='Tom'");
    // Overwrites the default that the upgrade just wrote, so the next run would show whether it
    // writes defaults again.
    SimpleValues().SetValue("PageWidth", "80");

    EXPECT_EQ(op.UpgradeSchema(SimpleValues()), kCurrentSchemaVersion);
    EXPECT_EQ(SimpleValues().GetValue("PageWidth"), "80");
    // A second hashing would hash the stored hash and change it.
    EXPECT_EQ(op.ScalarText("select cPassword from Operator where cUserName='Tom'"), tomHash); // not hashed twice
    // Eight rows after two upgrades means the seed rows were not inserted a second time.
    EXPECT_EQ(op.ScalarInt("select count(*) from dicts"), 8);

    // Writing the current version into an existing row must also leave the upgrade with nothing to
    // do.
    op.SetSchemaVersion(kCurrentSchemaVersion);
    EXPECT_EQ(op.UpgradeSchema(SimpleValues()), kCurrentSchemaVersion);
}

TEST(SchemaUpgrade, AFailingUnguardedStepLeavesTheVersionAndNothingOfTheStep)
{
    TestAccountSet set;
    TOpData &op = set.op();
    MakeVersionOne(op);
    // An index of that name elsewhere makes the last statement of the stock-limit step fail.
    op.ExecCommand("create index InvStock_StoreID on Color(ItemNo)");
    EXPECT_THROW(op.UpgradeSchema(SimpleValues()), AppError);
    // Version 2 means each step commits on its own and the version moves only after a step
    // finishes.
    EXPECT_EQ(op.GetSchemaVersion(), 2);                        // the step before went through
    // 105 is the default written by a step that did finish.
    EXPECT_EQ(SimpleValues().GetValue("PageWidth"), "105");
    // InvStock is missing even though the failing statement came after its creation, so the whole
    // step was undone.
    EXPECT_EQ(op.ScalarInt("select count(*) from sqlite_master where name='InvStock'"), 0);

    // Once the clash is gone the upgrade resumes from version 2, and InvStock ends with 6 indexes.
    op.ExecCommand("drop index InvStock_StoreID");
    EXPECT_EQ(op.UpgradeSchema(SimpleValues()), kCurrentSchemaVersion);
    EXPECT_EQ(op.ScalarInt("select count(*) from sqlite_master where tbl_name='InvStock' and type='index'"), 6);
}

TEST(SchemaUpgrade, AGuardedStepSkipsWhatIsThereAndDoesTheRest)
{
    TestAccountSet set;
    TOpData &op = set.op();
    MakeVersionOne(op);
    // These objects exist before the upgrade runs, so the later steps that add them have to check
    // first instead of failing.
    op.ExecCommand("alter table TmpTable add EmployName text COLLATE NOCASE");
    op.ExecCommand("create table dict(cName text, cNameCh text)");
    // Reading the version recreates sysinfo, which MakeVersionOne dropped, before version 4 is
    // written into it.
    op.GetSchemaVersion();
    op.SetSchemaVersion(4);
    // The settings table is created by hand because the steps up to version 4 that make it will
    // not run.
    SimpleValues().CreateTable();

    EXPECT_EQ(op.UpgradeSchema(SimpleValues()), kCurrentSchemaVersion);
    const Columns columns = ColumnsOf(op);
    EXPECT_TRUE(columns["tmptable"].contains("vipcardid"));
    EXPECT_TRUE(columns["tmptable"].contains("carcode"));
    EXPECT_TRUE(columns["sell"].contains("employname"));
    EXPECT_TRUE(columns.contains("vip"));
    EXPECT_EQ(op.ScalarInt("select count(*) from sqlite_master where name='VIP_PrimaryKey'"), 1);
    // A next ID of 1 shows the VIP counter row dropped by MakeVersionOne was added back.
    EXPECT_EQ(op.GetNextID("VIP"), 1);
    // The existing dict table was kept and still got its seed rows.
    EXPECT_EQ(op.ScalarInt("select count(*) from dict"), 2);
    EXPECT_EQ(op.ScalarInt("select count(*) from dicts"), 8);
    // Steps below the stored version did not run.
    EXPECT_EQ(op.ScalarInt("select count(*) from sqlite_master where name='InvStock'"), 0);
}

TEST(SchemaUpgrade, TwoCopiesOpeningAnOldSetAtOnceRunEachStepOnce)
{
    // The other copy reads the old version, then waits for the write lock that this copy holds
    // while it upgrades; once it gets the lock it must find the work done.
    struct Case {
        const char *what;
        bool versionTable;
    };
    // One case has no sysinfo at all; in the other, GetSchemaVersion writes it at version 1 before
    // the race.
    for (const Case &c : {Case{"no version table yet", false}, Case{"at version 1", true}}) {
        SCOPED_TRACE(c.what);
        TestAccountSet set;
        TOpData &op = set.op();
        MakeVersionOne(op);
        if (c.versionTable) {
            ASSERT_EQ(op.GetSchemaVersion(), 1);
        }

        // This transaction is opened before the other thread starts and committed only after this
        // copy's upgrade, so the other connection cannot see the upgrade's writes until then.
        auto mine = std::make_unique<TTransaction>(set.db());
        std::atomic<bool> committed{false};
        int reached = 0;
        QString failure;
        // The thread opens its own named connection to the same file, so the two upgrades run
        // through separate SQLite connections.
        std::thread other([&, file = set.databaseFile()] {
            const QString name = QStringLiteral("upgrade_other");
            try {
                const QSqlDatabase db = OpenSqliteConnection(name, file);
                TOpData otherOp(db);
                TSimpleValueDB otherSettings(db);
                reached = otherOp.UpgradeSchema(otherSettings);
            } catch (const AppError &e) {
                failure = e.message();
            }
            // The connection stays open until the main thread has committed, and it is closed only
            // after that.
            while (!committed)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            CloseSqliteConnection(name);
        });
        // The pause gives the other thread time to read the old version before this copy starts
        // upgrading.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(op.UpgradeSchema(SimpleValues()), kCurrentSchemaVersion);
        mine->commit();
        committed = true;
        other.join();

        // Comparing as a string puts any error message from the other copy into the failure
        // output.
        EXPECT_EQ(failure.toStdString(), "");
        EXPECT_EQ(reached, kCurrentSchemaVersion);
        EXPECT_EQ(op.GetSchemaVersion(), kCurrentSchemaVersion);
        // One hash of the typed password proves the password step ran once across both copies.
        EXPECT_EQ(op.ScalarText("select cPassword from Operator where cUserName='Tom'"), PasswordHash("TOM", "secret"));
        EXPECT_EQ(op.ScalarInt("select count(*) from dicts"), 8);
    }
}

TEST(SchemaUpgrade, VersionAndPriceModeRows)
{
    TestAccountSet set;
    TOpData &op = set.op();
    // Price mode and version live in separate sysinfo rows, so setting one must not disturb the
    // other.
    op.SetPriceMode(2);
    op.SetSchemaVersion(9);
    EXPECT_EQ(op.GetSchemaVersion(), 9);
    EXPECT_EQ(op.ScalarInt("select InfoValue from sysinfo where SysInfoID=2"), 2);
}

TEST(SchemaUpgrade, AnUnreadableVersionIsReportedAndTheTableKept)
{
    TestAccountSet set;
    TOpData &op = set.op();
    op.SetPriceMode(2);
    // sysinfo is there but its version cannot be read: only a missing table may be remade.
    op.ExecCommand("alter table sysinfo rename column InfoValue to InfoValue_");
    // The upgrade throws instead of recreating sysinfo, and both rows keep their values under the
    // renamed column.
    EXPECT_THROW(op.UpgradeSchema(SimpleValues()), AppError);
    EXPECT_EQ(op.ScalarInt("select InfoValue_ from sysinfo where SysInfoID=1"), kCurrentSchemaVersion);
    EXPECT_EQ(op.ScalarInt("select InfoValue_ from sysinfo where SysInfoID=2"), 2);
}

TEST(SimpleValueStore, UnsetKeyIsEmptyAndSetValuesAreKept)
{
    TestAccountSet set;
    TSimpleValueDB &store = SimpleValues();
    EXPECT_EQ(store.GetValue("NeverSet"), "");
    // The quote and the non-ASCII text check that values are stored intact.
    store.SetValue("TopLeft", "O'Brien 公司");
    store.SetIntValue("FontSize", 12);
    store.SetValue("TopLeft", "改过'");
    // A lower-cased key finds the stored value, so key lookup ignores case.
    EXPECT_EQ(store.GetValue("topleft"), "改过'");
    EXPECT_EQ(store.GetValue("FontSize"), "12");
    // Setting the same key twice updates it in place and does not add a second row.
    EXPECT_EQ(set.op().ScalarInt("select count(*) from SimpleValue where KeyName='TopLeft'"), 1);
}

// Sets made before the stock indexes were part of every set get them at their next opening.
TEST(SchemaUpgrade, OlderSetsGetTheStockIndexes)
{
    TestAccountSet set;
    TOpData &op = set.op();
    op.ExecCommand("drop index SellD_cInvCode");
    op.ExecCommand("drop index OnHand_cInvCode");
    // Only the steps above version 14 run, and one of them must bring back both dropped indexes.
    op.SetSchemaVersion(14);
    EXPECT_EQ(op.UpgradeSchema(SimpleValues()), kCurrentSchemaVersion);
    EXPECT_EQ(op.ScalarInt("select count(*) from sqlite_master where type='index' and name in ('SellD_cInvCode','OnHand_cInvCode')"), 2);
    // The index that was never dropped is still there exactly once, so the step does not fail on
    // indexes that already exist.
    EXPECT_EQ(op.ScalarInt("select count(*) from sqlite_master where type='index' and name='PurchaseD_cInvCode'"), 1);
}
