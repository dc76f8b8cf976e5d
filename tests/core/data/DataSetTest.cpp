/*
 * Tests the in-memory TDataSet: navigation, edit states, value checks, events, sorting, filtering,
 * bookmarks, the change log, and saving nested data sets to a file and loading them back. People
 * builds three records in the order wang, Li, zhao (IDs 3, 1, 2) and merges the change log. Every
 * test therefore starts with no pending changes and those values as originals. Names walks from
 * first to eof, so it moves the cursor and shows the order that the current sort and filter give.
 */
#include "core/data/DataSet.h"
#include "core/data/DataSetFile.h"
#include "core/foundation/AppError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
std::unique_ptr<TDataSet> People()
{
    auto ds = std::make_unique<TDataSet>();
    ds->setFieldDefs({{"ID", FieldType::Integer}, {"Name", FieldType::String, 20}, {"Pay", FieldType::Float},
                      {"Born", FieldType::Date}, {"Boss", FieldType::Boolean}});
    ds->createDataSet();
    ds->appendRecord({3, "wang", 10.5, QDate(1990, 1, 2), true});
    ds->appendRecord({1, "Li", 20.0, QVariant(), false});
    ds->appendRecord({2, "zhao", 5.0, QDate(1985, 5, 6), false});
    ds->mergeChangeLog();
    return ds;
}

QStringList Names(TDataSet &ds)
{
    QStringList names;
    for (ds.first(); !ds.eof(); ds.next())
        names << ds["Name"].asString();
    return names;
}
} // namespace

TEST(DataSet, NavigationAndEofBof)
{
    auto ds = People();
    EXPECT_EQ(ds->recordCount(), 3);
    ds->first();
    // first sets bof, and a next past the last record sets eof. recNo is 1-based and stays at 3
    // once eof is reached.
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recNo(), 1);
    ds->next();
    ds->next();
    EXPECT_FALSE(ds->eof());
    ds->next();
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(Names(*ds), QStringList({"wang", "Li", "zhao"}));
}

TEST(DataSet, EditPostCancelAndStates)
{
    auto ds = People();
    ds->first();
    EXPECT_THROW(ds->fieldByName("Name").setValue("x"), AppError); // browse: no silent write
    ds->edit();
    EXPECT_EQ(ds->state(), TDataSet::State::Edit);
    ds->fieldByName("Name").setValue("wu");
    // cancel restores the values held before edit began.
    ds->cancel();
    EXPECT_EQ(ds->fieldByName("Name").asString(), "wang");
    ds->edit();
    ds->fieldByName("Pay").setAsString("12.25");
    ds->post();
    EXPECT_EQ(ds->state(), TDataSet::State::Browse);
    EXPECT_DOUBLE_EQ(ds->fieldByName("Pay").asFloat(), 12.25);
    // One posted edit counts as one change, and oldValue still returns the value from before it,
    // 10.5.
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(ds->oldValue("Pay").toDouble(), 10.5);
}

TEST(DataSet, AppendThenCancelLeavesNothing)
{
    auto ds = People();
    // append counts the new record at once. cancel removes it again and leaves no change in the
    // log.
    ds->append();
    EXPECT_EQ(ds->recordCount(), 4);
    ds->fieldByName("Name").setValue("new");
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST(DataSet, NavigationPostsPendingEdit)
{
    auto ds = People();
    ds->first();
    ds->edit();
    ds->fieldByName("Name").setValue("first");
    // Moving off an edited record posts it first, so the change survives and the state returns to
    // Browse.
    ds->next();
    EXPECT_EQ(ds->state(), TDataSet::State::Browse);
    ds->first();
    EXPECT_EQ(ds->fieldByName("Name").asString(), "first");
}

TEST(DataSet, BadValuesAreRefusedAndChangeNothing)
{
    auto ds = People();
    ds->first();
    ds->edit();
    struct Case {
        const char *field;
        const char *text;
    };
    // None of these texts converts to its field's type (integer, float, date), so setAsString
    // throws and the field keeps its value. The post afterwards therefore writes the old values.
    for (const Case c : {Case{"ID", "abc"}, Case{"Pay", "1,2x"}, Case{"Born", "2006-13-45"}})
        EXPECT_THROW(ds->fieldByName(c.field).setAsString(c.text), AppError) << c.field;
    ds->post();
    EXPECT_EQ(ds->fieldByName("ID").asInteger(), 3);
    EXPECT_DOUBLE_EQ(ds->fieldByName("Pay").asFloat(), 10.5);
}

TEST(DataSet, EventsAndAbortedPost)
{
    auto ds = People();
    int newRecords = 0;
    // onNewRecord runs inside append, before the caller sets any field, so it can fill defaults
    // such as ID 99.
    ds->onNewRecord = [&](TDataSet &d) {
        ++newRecords;
        d["ID"].setValue(99);
    };
    ds->beforePost = [](TDataSet &d) {
        if (d["Name"].isNull())
            throw AppError("名称不能为空！");
    };
    ds->append();
    EXPECT_EQ(newRecords, 1);
    EXPECT_EQ(ds->fieldByName("ID").asInteger(), 99);
    // beforePost throws while Name is still null. The post stops there and the record stays in
    // Insert.
    EXPECT_THROW(ds->post(), AppError);
    EXPECT_EQ(ds->state(), TDataSet::State::Insert); // the record stays for correction
    ds->fieldByName("Name").setValue("ok");
    ds->post();
    EXPECT_EQ(ds->recordCount(), 4);

    int changes = 0;
    ds->fieldByName("Pay").onChange = [&](TField &) { ++changes; };
    ds->fieldByName("Pay").onValidate = [](TField &, const QVariant &v) {
        if (v.toDouble() < 0)
            throw AppError("负数");
    };
    ds->edit();
    ds->fieldByName("Pay").setValue(3.0);
    // onValidate sees the value before it is stored, and throwing rejects it. onChange therefore
    // fires only for the accepted 3.0.
    EXPECT_THROW(ds->fieldByName("Pay").setValue(-1.0), AppError);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(ds->fieldByName("Pay").asFloat(), 3.0);
}

TEST(DataSet, SortByMarkersKeepsCurrentRecordAndRepositionsPosts)
{
    auto ds = People();
    ds->locate("Name", "zhao");
    // With a false second value and a true third one, Name sorts ascending without case. setSort
    // keeps the cursor on zhao, the record locate found.
    ds->setSort({{"Name", false, true}});
    EXPECT_EQ(ds->fieldByName("Name").asString(), "zhao"); // still on the same record
    EXPECT_EQ(Names(*ds), QStringList({"Li", "wang", "zhao"}));
    ds->setSort({{"Name", false, false}}); // case-sensitive: capitals first
    EXPECT_EQ(Names(*ds), QStringList({"Li", "wang", "zhao"}));
    // Boss descending puts wang (true) first. The two false records then follow by Pay ascending:
    // zhao 5.0 before Li 20.0.
    ds->setSort({{"Boss", true}, {"Pay", false}});
    EXPECT_EQ(Names(*ds), QStringList({"wang", "zhao", "Li"}));
    ds->append();
    ds->fieldByName("Name").setValue("a");
    ds->fieldByName("Boss").setValue(false);
    ds->fieldByName("Pay").setValue(1.0);
    ds->post();
    // The new record (Boss false, Pay 1.0) is placed by the active sort, ahead of zhao's 5.0, and
    // the cursor follows it to position 2.
    EXPECT_EQ(ds->recNo(), 2); // posted into its sorted place
    EXPECT_EQ(Names(*ds), QStringList({"wang", "a", "zhao", "Li"}));
}

TEST(DataSet, FilterLocateAndBookmarks)
{
    auto ds = People();
    ds->locate("Name", "Li");
    const auto mark = ds->bookmark();
    // The filter keeps Pay above 6, leaving wang 10.5 and Li 20.0, so locate cannot reach zhao at
    // 5.0. The true argument lets 'LI' match Li without case.
    ds->setFilter([](const TRecordView &r) { return r.value("Pay").toDouble() > 6; });
    ds->setFiltered(true);
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_FALSE(ds->locate("Name", "zhao"));
    EXPECT_TRUE(ds->locate("Name", "LI", true));
    ds->setFiltered(false);
    ds->last();
    // The bookmark taken before filtering still leads back to Li once the filter is off. After
    // that record is deleted, the bookmark is no longer valid.
    EXPECT_TRUE(ds->gotoBookmark(mark));
    EXPECT_EQ(ds->fieldByName("Name").asString(), "Li");
    ds->deleteRecord();
    EXPECT_FALSE(ds->bookmarkValid(mark));
    // lookup finds the record whose ID is 2 and returns its Name.
    EXPECT_EQ(ds->lookup({"ID"}, {2}, "Name").toString(), "zhao");
}

TEST(DataSet, ChangeLogUndoRestoresEverything)
{
    auto ds = People();
    ds->first();
    ds->edit();
    ds->fieldByName("Name").setValue("changed");
    ds->post();
    ds->next();
    ds->deleteRecord();
    ds->appendRecord({7, "added"});
    EXPECT_EQ(ds->changeCount(), 3);
    // cancelUpdates takes back the edit, the delete and the append together, returning to the
    // state merged in People. Sorting by ID then gives Li, zhao, wang.
    ds->cancelUpdates();
    EXPECT_EQ(ds->changeCount(), 0);
    ds->setSort({{"ID"}});
    EXPECT_EQ(Names(*ds), QStringList({"Li", "zhao", "wang"}));
}

TEST(DataSet, DeleteOnEmptyIsAnError)
{
    TDataSet ds;
    ds.setFieldDefs({{"a", FieldType::Integer}});
    ds.createDataSet();
    // Deleting with no records throws, and recNo stays 0 on an empty set.
    EXPECT_THROW(ds.deleteRecord(), AppError);
    EXPECT_EQ(ds.recNo(), 0);
}

TEST(DataSet, NestedDataSetsSaveAndLoad)
{
    TDataSet ds;
    FieldDef lines("Lines", FieldType::DataSet);
    lines.children = {{"cInvCode", FieldType::String, 20}, {"iNum", FieldType::Float}};
    ds.setFieldDefs({{"BillID", FieldType::Integer}, {"dDate", FieldType::Date}, {"Photo", FieldType::Blob}, lines});
    ds.createDataSet();
    for (int bill = 1; bill <= 2; ++bill) {
        ds.append();
        ds["BillID"].setValue(bill);
        ds["dDate"].setValue(QDate(2006, 12, bill));
        // The blob holds a zero byte and a byte above 0x7f, so it cannot round-trip as text.
        ds["Photo"].setValue(QByteArray("\x00\x01\xff", 3));
        ds.post();
        // After the post, the current bill's Lines field yields its own nested data set. Bill 1
        // gets one line and bill 2 gets two.
        TDataSet *child = ds["Lines"].nested();
        ASSERT_NE(child, nullptr);
        // Codes end in an apostrophe and quantities are 1.5 × (i + 1), so the last line of bill 2
        // is 款1' with 3.0.
        for (int i = 0; i < bill; ++i)
            child->appendRecord({QString("款%1'").arg(i), 1.5 * (i + 1)});
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("bill.DAT");
    SaveDataSetFile(ds, file);

    TDataSet back;
    LoadDataSetFile(back, file);
    ASSERT_EQ(back.recordCount(), 2);
    back.last();
    EXPECT_EQ(back["dDate"].asDate(), QDate(2006, 12, 2));
    EXPECT_EQ(back["Photo"].asBytes(), QByteArray("\x00\x01\xff", 3));
    TDataSet *child = back["Lines"].nested();
    ASSERT_EQ(child->recordCount(), 2);
    child->last();
    EXPECT_EQ(child->fieldByName("cInvCode").asString(), "款1'");
    EXPECT_DOUBLE_EQ(child->fieldByName("iNum").asFloat(), 3.0);
}

TEST(DataSet, DamagedFileIsRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bad.DAT");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a dataset at all");
    f.close();
    TDataSet ds;
    try {
        LoadDataSetFile(ds, file);
        FAIL();
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("数据文件已损坏")) << e.message().toStdString();
    }
    // A missing file raises AppError as well.
    EXPECT_THROW(LoadDataSetFile(ds, dir.filePath("missing.DAT")), AppError);
}
