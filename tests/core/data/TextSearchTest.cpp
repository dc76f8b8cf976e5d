#include "core/data/DataSet.h"
#include "core/data/TextSearch.h"

#include <gtest/gtest.h>

TEST(TextSearch, PinyinOfNames)
{
    struct Case {
        const char *text, *initials, *spelling;
    };
    const Case cases[] = {
        {"张三", "zs", "zhangsan"},
        {"绿色", "ls", "lvse"},               // ü typed as v
        {"A12张三", "a12zs", "a12zhangsan"},  // letters and digits pass through
        {"O'Brien 服饰", "obrienfs", "obrienfushi"},
        {"长裤", "zk", "zhangku"},            // a polyphone takes its common reading
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PinyinInitials(QString::fromUtf8(c.text)), QString::fromUtf8(c.initials)) << c.text;
        EXPECT_EQ(PinyinSpelling(QString::fromUtf8(c.text)), QString::fromUtf8(c.spelling)) << c.text;
    }
}

TEST(TextSearch, MatchesCodesNamesAndPinyin)
{
    struct Case {
        const char *query, *text;
        bool match;
    };
    const Case cases[] = {
        {"zs", "张三", true},
        {"ZS", "张三", true},
        {" zs ", "张三", true},
        {"zhangs", "张三", true},
        {"张", "张三", true},
        {"sz", "张三", false},
        {"zs", "李四", false},
        {"gys0", "GYS001", true},
        {"ｇｙｓ", "GYS001", true},           // typed full-width by a Chinese input method
        {"001", "GYS001", true},
        {"hlsc", "华联商场", true},
        {"zk", "长裤", true},
        {"changku", "长裤", false},           // the other reading is not known
        {"长裤", "长裤", true},                // but the name itself always is
        {"zs", "", false},
        {"", "", true},                        // nothing typed: everything shows
    };
    for (const Case &c : cases)
        EXPECT_EQ(TTextSearch(QString::fromUtf8(c.query)).matches(QString::fromUtf8(c.text)), c.match)
            << c.query << " in " << c.text;
}

namespace {
std::unique_ptr<TDataSet> Staff()
{
    auto ds = std::make_unique<TDataSet>();
    ds->setFieldDefs({{"code", FieldType::String, 10}, {"name", FieldType::String, 20}, {"pay", FieldType::Float}});
    ds->createDataSet();
    ds->appendRecord({"E01", "张三", 3000});
    ds->appendRecord({"E02", "李四", 2500});
    ds->appendRecord({"E03", "张小明", 4000});
    ds->appendRecord({"E04", "王五", 3500});
    ds->mergeChangeLog();
    return ds;
}

QStringList Codes(TDataSet &ds)
{
    QStringList codes;
    for (ds.first(); !ds.eof(); ds.next())
        codes << ds["code"].asString();
    return codes;
}
} // namespace

// The search box of a list filters beside the window's own filter, never instead of it.
TEST(TextSearch, FiltersADatasetBesideItsOwnFilter)
{
    auto ds = Staff();
    ds->setSearchFilter(SearchFilter("z", {"code", "name"}));
    EXPECT_EQ(Codes(*ds), QStringList({"E01", "E03"}));
    EXPECT_TRUE(ds->searchFiltered());

    ds->setFilter([](const TRecordView &r) { return r.value("pay").toDouble() >= 3500; });
    ds->setFiltered(true);
    EXPECT_EQ(Codes(*ds), QStringList({"E03"}));
    ds->setSearchFilter(SearchFilter("", {"code", "name"}));
    EXPECT_FALSE(ds->searchFiltered());
    EXPECT_EQ(Codes(*ds), QStringList({"E03", "E04"}));
    ds->setFiltered(false);

    // a row saved while the search is set stays in view though it no longer matches
    ds->setSearchFilter(SearchFilter("zs", {"code", "name"}));
    ASSERT_EQ(Codes(*ds), QStringList({"E01"}));
    ds->first();
    ds->edit();
    ds->fieldByName("name").setValue("李六");
    ds->post();
    EXPECT_EQ(Codes(*ds), QStringList({"E01"}));
    // and a row added while it is set as well
    ds->append();
    ds->fieldByName("code").setValue("E05");
    ds->post();
    EXPECT_EQ(ds->recordCount(), 2);
    // the next search looks afresh
    ds->setSearchFilter(SearchFilter("zs", {"code", "name"}));
    EXPECT_EQ(ds->recordCount(), 0);
    ds->setSearchFilter(nullptr);
    EXPECT_EQ(ds->recordCount(), 5);
}
