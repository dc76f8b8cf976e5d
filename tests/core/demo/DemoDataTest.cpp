/*
 * Exercises FillDemoData on new account-set databases, each made by DemoDatabase in its own
 * temporary folder and opened on its own connection. The tests check how many reference rows are
 * made and how they fit together, that key counters lie past the demo's keys, that one seed always
 * gives the same data, that large sizes still give unique shop names, and that
 * CreateDemoAccountSet makes a set that is listed, opens and accepts the administrator.
 */
#include "core/data/DataModule.h"
#include "core/data/DbDataSet.h"
#include "core/data/OpData.h"
#include "core/data/Schema.h"
#include "core/shell/AccountSetDatabase.h"
#include "core/shell/AccountOpen.h"
#include "core/shell/AccountSets.h"
#include "core/foundation/AppContext.h"
#include "core/demo/DemoData.h"
#include "core/shell/UserInfo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fresh account-set database on a connection of its own.
class DemoDatabase {
public:
    // The file is created before the connection is opened; m_name already holds its value from its
    // member initializer when this body runs.
    DemoDatabase()
    {
        m_file = m_dir.path() + QStringLiteral("/spData.mdb");
        CreateAccountSetDatabase(m_file);
        m_db = OpenSqliteConnection(m_name, m_file);
    }
    // The handle is released first, so no QSqlDatabase copy is still held when the connection is
    // closed by name.
    ~DemoDatabase()
    {
        m_db = QSqlDatabase();
        CloseSqliteConnection(m_name);
    }
    QSqlDatabase db() const { return m_db; }
    // Each call wraps the same connection in a new TOpData.
    int count(const QString &sql) { return TOpData(m_db).ScalarInt(sql); }
    QString text(const QString &sql) { return TOpData(m_db).ScalarText(sql); }

private:
    // Declared first, so it is destroyed last, after the connection has been closed and the
    // database file is no longer open.
    QTemporaryDir m_dir;
    QString m_file;
    QString m_name = NewConnectionName(QStringLiteral("demo_test_"));
    QSqlDatabase m_db;
};

} // namespace

TEST(DemoData, FillsEveryReferenceListOfAClothingBusiness)
{
    DemoDatabase d;
    TDemoOptions options;
    options.years = 0;   // the reference lists only
    // Eight shops give nine stores: one more store than shops, and exactly one marked as default.
    options.shops = 8;
    options.styles = 300;
    const TDemoContext made = FillDemoData(d.db(), options);

    struct Expect {
        const char *sql;
        int count;
    };
    const Expect expected[] = {
        {"select count(*) from Store", 9},
        {"select count(*) from Store where bStoDefaultFlag=1", 1},
        {"select count(*) from Inventory", 300},
        {"select count(distinct cInvCode) from Inventory", 300},
        {"select count(*) from Color", 18},
        {"select count(*) from Customer", 20},
        {"select count(*) from Vendor", 12},
        {"select count(*) from Brand", 8},
        {"select count(*) from Bank", 6},
        {"select count(*) from SizeG", 5},
        {"select count(*) from SizeG where bFlag=1", 1},
        // Every style offers colours and belongs to a category leaf, a brand and a size group.
        {"select count(*) from Inventory where InventoryID not in (select InventoryID from ColorGroup)", 0},
        {"select count(*) from Inventory i left join InventoryC c on c.InventoryCID=i.InventoryCID"
         " where length(c.cInvCCode)<>4", 0},
        {"select count(*) from Inventory where BrandID not in (select BrandID from Brand)", 0},
        {"select count(*) from Inventory where SizeGID not in (select SizeGID from SizeGD)", 0},
        // Prices as a business keeps them: bought below cost, sold above it.
        {"select count(*) from Inventory where not (iInvIPrice>0 and iInvIPrice<iInvCPrice and iInvCPrice<iInvOPrice)", 0},
        // Area codes form a tree: every node's parent exists.
        {"select count(*) from Area a where length(a.cArCode)>2 and not exists"
         " (select 1 from Area p where p.cArCode=substr(a.cArCode,1,length(a.cArCode)-2))", 0},
        {"select count(*) from Customer where iCusDiscount<=0 or iCusDiscount>1", 0},
    };
    // The trace names the query whose count is wrong.
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.sql);
        EXPECT_EQ(d.count(QString::fromUtf8(e.sql)), e.count);
    }
    // The returned context must agree with the rows written: nine store IDs, 300 style codes and
    // the company name stored in the company table.
    EXPECT_EQ(made.storeIds.size(), 9);
    EXPECT_EQ(made.styleCodes.size(), 300);
    EXPECT_EQ(d.text(QStringLiteral("select name from company")), made.companyName);
    EXPECT_FALSE(made.companyName.isEmpty());
}

TEST(DemoData, KeysHandedOutLaterDoNotCollideWithDemoRows)
{
    DemoDatabase d;
    TDemoOptions options;
    options.years = 0;   // the reference lists only
    options.shops = 3;
    options.styles = 40;
    FillDemoData(d.db(), options);
    TOpData op(d.db());
    // All 15 tables whose keys the demo writes directly, and whose counters must have moved past
    // them.
    const std::pair<const char *, const char *> keys[] = {
        {"Inventory", "InventoryID"}, {"Store", "StoreID"}, {"Customer", "CustomerID"}, {"Vendor", "VendorID"},
        {"Color", "ColorID"}, {"SizeTable", "SizeID"}, {"SizeG", "SizeGID"}, {"Area", "AreaID"},
        {"InventoryC", "InventoryCID"}, {"Brand", "BrandID"}, {"Bank", "BankID"}, {"Department", "DepartmentID"},
        {"IEType", "IETypeID"}, {"employ", "EmployID"}, {"VIP", "VIPID"}};
    for (const auto &[table, key] : keys) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        const int max = op.ScalarInt(QStringLiteral("select max(%1) from %2").arg(QLatin1String(key), name));
        // A next ID at or below the largest demo key would hand out a key that is already taken.
        EXPECT_GT(op.GetNextID(name), max);
    }
}

TEST(DemoData, SameSeedSameDataOtherSeedOtherData)
{
    // Each call builds its own database, so the two seeds fill separate files; codes, names and
    // sale prices are joined in key order into one comparable string.
    auto names = [](quint32 seed) {
        DemoDatabase d;
        TDemoOptions options;
        options.years = 0;   // the reference lists only
        options.shops = 4;
        options.styles = 30;
        options.seed = seed;
        FillDemoData(d.db(), options);
        return d.text(QStringLiteral("select group_concat(cInvCode||cInvName||iInvOPrice,';') from"
                                     " (select * from Inventory order by InventoryID)"));
    };
    EXPECT_EQ(names(7), names(7));
    EXPECT_NE(names(7), names(8));
}

TEST(DemoData, LargeSetsForBenchmarksNameEveryShopOnce)
{
    DemoDatabase d;
    TDemoOptions options;
    options.years = 0;   // the reference lists only
    // Fifty shops give 51 stores, and the distinct count shows that every store name is unique.
    options.shops = 50;
    options.styles = 3000;
    FillDemoData(d.db(), options);
    EXPECT_EQ(d.count(QStringLiteral("select count(*) from Store")), 51);
    EXPECT_EQ(d.count(QStringLiteral("select count(distinct cStoName) from Store")), 51);
    EXPECT_EQ(d.count(QStringLiteral("select count(*) from Inventory")), 3000);
}

TEST(DemoData, DemoAccountSetIsListedOpensAndAdministratorLogsInWithoutPassword)
{
    QTemporaryDir dir;
    const QString data = dir.path() + QLatin1Char('/');
    TDemoOptions options;
    options.years = 0;   // the reference lists only
    options.styles = 120;
    ASSERT_TRUE(CreateDemoAccountSet(data, options));
    // A second call finds the set already there and returns false.
    EXPECT_FALSE(CreateDemoAccountSet(data, options));   // there already: nothing touched

    {
        // The block closes the list before the set is opened below.
        TAccountList list(data);
        ASSERT_TRUE(list.locate(QStringLiteral("demo")));
        EXPECT_EQ(list.dataSet().fieldByName(QStringLiteral("cAccName")).asString(), QStringLiteral("演示帐套"));
        EXPECT_FALSE(list.dataSet().fieldByName(QStringLiteral("cBeginDate")).asString().isEmpty());
    }

    // Opening goes through the global App() state, which is reset at the end so later tests start
    // with no open set and no logged-in user.
    TDM dm;
    App().dm = &dm;
    App().dataNetPath = data;
    ASSERT_TRUE(OpenAccountSet(QStringLiteral("demo"), QStringLiteral("演示帐套"), QString()));
    // The administrator logs in with an empty password.
    EXPECT_TRUE(CurrentUser().Login(QStringLiteral("管理员"), QString()));
    EXPECT_EQ(OpData().ScalarInt(QStringLiteral("select count(*) from Inventory")), 120);
    // shops is left at its default here, and nine stores is what eight shops gave above.
    EXPECT_EQ(OpData().ScalarInt(QStringLiteral("select count(*) from Store")), 9);
    EXPECT_EQ(OpData().ScalarInt(QStringLiteral("select count(*) from Customer")), 20);
    App().resetAccountSet();
    App().dm = nullptr;
    CurrentUser() = TUserInfo();
}
