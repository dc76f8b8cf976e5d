#include "TestAccountSet.h"
#include "core/data/DataModule.h"
#include "core/data/DataSet.h"
#include "core/data/OpData.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kSurnames{"周", "唐", "孙", "宋", "阿", "张"};
const QStringList kPinyinOrder{"阿", "宋", "孙", "唐", "张", "周"};

QStringList Column(TDataSet &ds, const char *field)
{
    QStringList values;
    for (ds.first(); !ds.eof(); ds.next())
        values << (ds[field].isNull() ? QStringLiteral("<null>") : ds[field].asString());
    return values;
}

std::unique_ptr<TDataSet> Names(const QStringList &names)
{
    auto ds = std::make_unique<TDataSet>();
    ds->setFieldDefs({{"cName", FieldType::String, 20}, {"iNum", FieldType::Float}});
    ds->createDataSet();
    for (const QString &n : names)
        ds->appendRecord({n, 1});
    return ds;
}

} // namespace

TEST(PinyinOrder, DataSetSortsChineseByPinyinWhateverTheCase)
{
    for (const bool caseInsensitive : {true, false}) {
        auto ds = Names(kSurnames);
        ds->setSort({{"cName", false, caseInsensitive}});
        EXPECT_EQ(Column(*ds, "cName"), kPinyinOrder) << caseInsensitive;
        ds->setSort({{"cName", true, caseInsensitive}});
        QStringList reversed(kPinyinOrder.rbegin(), kPinyinOrder.rend());
        EXPECT_EQ(Column(*ds, "cName"), reversed) << caseInsensitive;
    }
    // A record posted into a sorted list finds its place by the same order.
    auto ds = Names({"周", "阿", "张", "宋"});
    ds->setSort({{"cName", false, true}});
    ds->append();
    (*ds)["cName"].setValue(QStringLiteral("孙"));
    ds->post();
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(Column(*ds, "cName"), (QStringList{"阿", "宋", "孙", "张", "周"}));
}

TEST(PinyinOrder, CodesAndNumbersKeepTheirOrder)
{
    auto ds = Names({"KH010", "kh001", "KH002", "A99", "B01"});
    ds->setSort({{"cName", false, true}});
    EXPECT_EQ(Column(*ds, "cName"), (QStringList{"A99", "B01", "kh001", "KH002", "KH010"}));
}

// Blank cells stand first in an ascending sort and last in a descending one, text and numbers alike.
TEST(PinyinOrder, BlankCellsComeFirstAscending)
{
    auto ds = Names({"张", "", "阿"});
    ds->appendRecord({QVariant(), QVariant()});
    ds->first();
    ds->edit();
    (*ds)["iNum"].setValue(5);
    ds->post();
    ds->setSort({{"cName", false, true}});
    EXPECT_EQ(Column(*ds, "cName"), (QStringList{"<null>", "", "阿", "张"}));
    ds->setSort({{"cName", true, true}});
    EXPECT_EQ(Column(*ds, "cName"), (QStringList{"张", "阿", "", "<null>"}));
    ds->setSort({{"iNum", false, false}});
    EXPECT_EQ(Column(*ds, "iNum"), (QStringList{"<null>", "1", "1", "5"}));
    ds->setSort({{"iNum", true, false}});
    EXPECT_EQ(Column(*ds, "iNum"), (QStringList{"5", "1", "1", "<null>"}));
}

// Without regard to case, "a" and "A" are equal and keep the order they had; with it, the capital
// comes first. (Folding the case in both would pass a test whose texts differ in letters only.)
TEST(PinyinOrder, CaseSensitiveSortDoesNotFoldCase)
{
    auto ds = Names({"b", "a", "B", "A"});
    ds->setSort({{"cName", false, true}});
    EXPECT_EQ(Column(*ds, "cName"), (QStringList{"a", "A", "b", "B"}));
    ds->setSort({{"cName", false, false}});
    EXPECT_EQ(Column(*ds, "cName"), (QStringList{"A", "a", "B", "b"}));
}

TEST(PinyinOrder, SqlOrdersByPinyinOnEveryConnectionAndStillComparesWithoutCase)
{
    TestAccountSet set;
    TOpData &op = set.op();
    int id = 100;
    for (const QString &name : kSurnames)
        op.ExecCommandParams("insert into Color(ColorID,Name) values(?,?)", {++id, name});
    QStringList keys;
    KeyItemList colors;
    op.LoadColors(keys, colors);
    QStringList names;
    for (const KeyItem &c : colors)
        if (kSurnames.contains(c.text))
            names << c.text;
    EXPECT_EQ(names, kPinyinOrder);

    // A connection of its own (the command line, a second set) orders the same way.
    QTemporaryDir dir;
    const QString name = NewConnectionName("pinyin");
    {
        TOpData other(OpenSqliteConnection(name, dir.filePath("other.db"), false));
        other.ExecCommand("create table t(name text collate nocase)");
        for (const QString &n : kSurnames + QStringList{"Navy"})
            other.ExecCommandParams("insert into t(name) values(?)", {n});
        auto rows = other.QueryData("select name from t where name<>'navy' order by name collate pinyin");
        EXPECT_EQ(Column(*rows, "name"), kPinyinOrder);
        // equality keeps ignoring the case, as before
        EXPECT_EQ(other.ScalarInt("select count(*) from t where name='NAVY'"), 1);
    }
    CloseSqliteConnection(name);
}
