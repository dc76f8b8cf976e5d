/*
 * Tests the helpers that wrap data-set edits with user messages, along with the sort-marker and
 * sort-text helpers, the small query helpers, two text helpers and the field-attribute builder.
 * Database tests open a TestAccountSet, create the Tint table with MakeColours and read it through
 * OpenColours, a TDbDataSet that writes back to Tint keyed on TintID. ScriptedMessages records
 * every message shown and supplies queued answers to questions. The three error constants are
 * matched as prefixes, because the database's own reason follows them; the delete question is
 * matched exactly.
 */
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/DbDataSet.h"
#include "core/data/FieldAttrib.h"
#include "core/foundation/AppError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kPostError = QStringLiteral("保存数据库发生错误，输入的数据不唯一！\r错误原因:");
const QString kDeleteError = QStringLiteral("删除数据时发生错误，可能是您的数据未处于修改状态！\r错误原因:");
const QString kAppendError = QStringLiteral("添加记录时发生错误，可能数据集未处于编辑状态！\r错误原因:");
const QString kDeleteQuestion = QStringLiteral("删除后不能恢复，您确实要删除当前行吗?");

void MakeColours(TOpData &op)
{
    // cName is unique and compared without case, so a second '黑' is refused. iRank holds only 1
    // and 2, so the sort tests can show ties being broken by a second column.
    op.ExecCommand("create table Tint(TintID integer primary key, cName text COLLATE NOCASE unique not null, "
                   "iRank integer)");
    op.ExecCommand("insert into Tint values(1,'红',2),(2,'黑',1),(3,'白',2),(4,'灰',1)");
}

std::unique_ptr<TDbDataSet> OpenColours()
{
    auto ds = std::make_unique<TDbDataSet>();
    ds->setCommandText("select * from Tint order by TintID");
    // Naming TintID as the key of the update table lets posts and deletes reach the matching rows
    // in Tint.
    ds->setUpdateTable("Tint", {"TintID"});
    ds->open();
    return ds;
}

// Reads by row index through valueAt instead of moving the cursor, and turns each value into text
// so that numbers compare as strings.
QStringList Column(TDataSet &ds, const QString &field)
{
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r)
        values << ds.valueAt(r, ds.fieldIndex(field)).toString();
    return values;
}
} // namespace

TEST(GuardedEdits, PostWithMessage)
{
    TestAccountSet set;
    MakeColours(set.op());
    ScriptedMessages messages;
    auto ds = OpenColours();

    // Browse state: nothing to post, nothing said.
    EXPECT_FALSE(PostWithMessage(*ds));
    EXPECT_TRUE(messages.shown.isEmpty());

    // A duplicate name is refused with the reason and the record stays in edit state.
    ds->append();
    (*ds)["TintID"].setValue(5);
    (*ds)["cName"].setValue("黑");
    // TintID 5 is new but the name repeats row 2's, so the unique constraint refuses the post. The
    // helper shows a single Info message and returns false instead of passing the error on.
    EXPECT_FALSE(PostWithMessage(*ds));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, IMessageService::Kind::Info);
    EXPECT_TRUE(messages.last().startsWith(kPostError)) << messages.last().toStdString();
    EXPECT_GT(messages.last().size(), kPostError.size()); // the database's reason follows
    // Because the record stays in Insert, the name can be corrected and posted without entering it
    // again.
    EXPECT_EQ(ds->state(), TDataSet::State::Insert);

    (*ds)["cName"].setValue("蓝");
    EXPECT_TRUE(PostWithMessage(*ds));
    EXPECT_EQ(ds->state(), TDataSet::State::Browse);
    EXPECT_EQ(set.op().ScalarText("select cName from Tint where TintID=5"), "蓝");
}

TEST(GuardedEdits, DeleteWithConfirm)
{
    TestAccountSet set;
    MakeColours(set.op());
    ScriptedMessages messages;

    TDataSet empty;
    empty.setFieldDefs({{"a", FieldType::Integer}});
    EXPECT_FALSE(DeleteWithConfirm(empty)); // inactive
    empty.createDataSet();
    EXPECT_FALSE(DeleteWithConfirm(empty)); // empty: no question at all
    EXPECT_TRUE(messages.shown.isEmpty());

    auto ds = OpenColours();
    // The queued false answers the question with no. The following call has no queued answer and
    // still deletes, so an empty queue acts as yes here.
    messages.answers.enqueue(false);
    EXPECT_FALSE(DeleteWithConfirm(*ds));
    EXPECT_EQ(messages.last(), kDeleteQuestion);
    EXPECT_EQ(messages.shown.last().answer, DefaultAnswer::Cancel) << "Enter typed ahead deletes nothing";
    EXPECT_EQ(ds->recordCount(), 4);

    EXPECT_TRUE(DeleteWithConfirm(*ds));
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(set.op().ScalarInt("select count(*) from Tint"), 3);

    // The row went away under the window: the database refuses and the record stays.
    set.op().ExecCommand("delete from Tint");
    messages.clear();
    // The question is asked and answered, and then the database refuses the delete. That makes two
    // messages: the question, then the error.
    EXPECT_FALSE(DeleteWithConfirm(*ds));
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.last().startsWith(kDeleteError)) << messages.last().toStdString();
    EXPECT_EQ(ds->recordCount(), 3);
}

TEST(GuardedEdits, ARecordWhosePostWasRefusedCanStillBeDeleted)
{
    TestAccountSet set;
    MakeColours(set.op());
    ScriptedMessages messages;
    auto ds = OpenColours();
    // Record 2 is TintID 2 (黑). Renaming it to 红 collides with TintID 1.
    ds->setRecNo(2);
    ds->edit();
    (*ds)["cName"].setValue("红"); // a duplicate: the post is refused
    EXPECT_FALSE(PostWithMessage(*ds));
    // The refused post leaves the record in Edit. Deleting must drop that edit and still remove
    // the stored row, so only one 红 stays in the table.
    EXPECT_TRUE(DeleteWithConfirm(*ds));
    EXPECT_EQ(set.op().ScalarInt("select count(*) from Tint where TintID=2"), 0);
    EXPECT_EQ(set.op().ScalarInt("select count(*) from Tint where cName='红'"), 1);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->state(), TDataSet::State::Browse);

    // In memory the change log keeps the record as it was before the dropped edit.
    TDataSet local;
    local.setFieldDefs({{"n", FieldType::String, 10}});
    local.createDataSet();
    local.appendRecord({"a"});
    // mergeChangeLog makes 'a' the original value, which cancelUpdates later returns to.
    local.mergeChangeLog();
    local.edit();
    local["n"].setValue("b");
    local.deleteRecord();
    // cancelUpdates undoes both the delete and the edit made before it, bringing back the record
    // as 'a'.
    local.cancelUpdates();
    EXPECT_EQ(local.valueAt(0, 0).toString(), "a");
}

TEST(GuardedEdits, AppendWithMessage)
{
    ScriptedMessages messages;
    TDataSet ds;
    ds.setFieldDefs({{"a", FieldType::Integer}});
    EXPECT_FALSE(AppendWithMessage(ds)); // closed: nothing happens
    EXPECT_TRUE(messages.shown.isEmpty());

    ds.createDataSet();
    // With canModify off, append fails. The helper shows the append error instead of throwing, and
    // no record is added.
    ds.canModify = false;
    EXPECT_FALSE(AppendWithMessage(ds));
    EXPECT_TRUE(messages.last().startsWith(kAppendError)) << messages.last().toStdString();
    EXPECT_EQ(ds.recordCount(), 0);

    ds.canModify = true;
    EXPECT_TRUE(AppendWithMessage(ds));
    EXPECT_EQ(ds.state(), TDataSet::State::Insert);
}

TEST(DataSetHelpers, RecordCounterText)
{
    TDataSet ds;
    ds.setFieldDefs({{"n", FieldType::Integer}});
    // Before createDataSet the data set is closed, and the given text comes back unchanged.
    EXPECT_EQ(RecordCounterText(ds, "原文"), "原文");
    ds.createDataSet();
    for (int i = 1; i <= 10; ++i)
        ds.appendRecord({i});
    ds.setRecNo(3);
    // recNo is 1-based, so after setRecNo(3) the counter names row 3 of 10.
    EXPECT_EQ(RecordCounterText(ds), QStringLiteral("第3行，共10行"));
}

TEST(DataSetHelpers, SetFieldsReadOnlySkipsUnknownNames)
{
    TDataSet ds;
    ds.setFieldDefs({{"iNum", FieldType::Float}, {"cInvName", FieldType::String, 60}});
    ds.createDataSet();
    // Names are matched without case. 'nosuch' matches no field and is skipped without an error.
    SetFieldsReadOnly(ds, {"inum", "nosuch", "CINVNAME"}, true);
    EXPECT_TRUE(ds["iNum"].readOnly);
    EXPECT_TRUE(ds["cInvName"].readOnly);
    SetFieldsReadOnly(ds, {"iNum"}, false);
    EXPECT_FALSE(ds["iNum"].readOnly);
}

// Database windows read an up marker as ascending; in-memory windows read it as descending.
TEST(SortByMarkers, DatabaseDataSetDownThenUp)
{
    TestAccountSet set;
    MakeColours(set.op());
    auto ds = OpenColours();
    // For the database data set, Down becomes DESC and Up plain ascending. SortAdoByMarkers
    // returns the order text it applied.
    const TSortMarkers markers{{"iRank", {}, SortMarker::Down}, {"cName", {}, SortMarker::Up}};
    EXPECT_EQ(SortAdoByMarkers(markers, *ds), "iRank DESC, cName");
    // Rank 2 first (白 bai, 红 hong), then rank 1 (黑 hei, 灰 hui): names by pinyin.
    EXPECT_EQ(Column(*ds, "cName"), QStringList({"白", "红", "黑", "灰"}));
    EXPECT_EQ(Column(*ds, "iRank"), QStringList({"2", "2", "1", "1"}));

    // No markers give empty order text, and the rows return to the command's own order by TintID.
    EXPECT_EQ(SortAdoByMarkers({}, *ds), "");
    EXPECT_EQ(Column(*ds, "TintID"), QStringList({"1", "2", "3", "4"}));
}

TEST(SortByMarkers, InMemoryDataSetReadsMarkersTheOtherWay)
{
    TDataSet ds;
    ds.setFieldDefs({{"code", FieldType::String, 10}, {"qty", FieldType::Integer}});
    ds.createDataSet();
    ds.appendRecord({"b", 1});
    ds.appendRecord({"A", 2});
    ds.appendRecord({"a", 3});
    ds.appendRecord({"B", 3});

    // Down: case-insensitive ascending (the original order decides between "A" and "a").
    SortCdsByMarkers({{"code", {}, SortMarker::Down}}, ds);
    // The in-memory sort is recorded under the index name 'index1'.
    EXPECT_EQ(ds.indexName(), "index1");
    EXPECT_EQ(Column(ds, "code"), QStringList({"A", "a", "b", "B"}));

    // Up: descending; then the second column, down, ascending.
    SortCdsByMarkers({{"qty", {}, SortMarker::Up}, {"code", {}, SortMarker::Down}}, ds);
    EXPECT_EQ(Column(ds, "qty"), QStringList({"3", "3", "2", "1"}));
    EXPECT_EQ(Column(ds, "code"), QStringList({"a", "B", "A", "b"}));
    // The Up marker produced a descending, case-sensitive entry, and the Down marker a
    // case-insensitive one.
    ASSERT_EQ(ds.sort().size(), 2);
    EXPECT_TRUE(ds.sort().at(0).descending);
    EXPECT_FALSE(ds.sort().at(0).caseInsensitive);
    EXPECT_TRUE(ds.sort().at(1).caseInsensitive);
}

TEST(SortByMarkers, SortTextIsCheckedBeforeUse)
{
    TDataSet ds;
    ds.setFieldDefs({{"code", FieldType::String, 10}});
    ds.createDataSet();
    // A statement added after the field and an unknown field name both raise AppError. Surrounding
    // and doubled spaces and a lower-case desc are accepted.
    EXPECT_THROW(SetSortText(ds, "code; drop table x"), AppError);
    EXPECT_THROW(SetSortText(ds, "nosuch DESC"), AppError);
    EXPECT_NO_THROW(SetSortText(ds, " code  desc "));
    EXPECT_TRUE(ds.sort().at(0).descending);
}

TEST(DbHelpers, CountRowsAndGetSingleText)
{
    TestAccountSet set;
    MakeColours(set.op());
    EXPECT_EQ(CountRows("Tint"), 4);
    // The ? placeholders are filled from the value list, so iRank=2 matches 红 and 白.
    EXPECT_EQ(CountRows("Tint", "where iRank=?", {2}), 2);
    EXPECT_EQ(CountRows("Tint", "where cName=?", {"O'Neil"}), 0); // a quote is a value, not SQL
    // A table name that carries more SQL raises AppError instead of being run.
    EXPECT_THROW(CountRows("Tint; delete from Tint"), AppError);
    EXPECT_EQ(GetSingleText("select cName from Tint where TintID=?", {3}), "白");
    EXPECT_EQ(GetSingleText("select iRank from Tint where TintID=?", {3}), "2");
    // A missing row gives empty text, not an error. Numbers come back as text, as iRank 2 did
    // above.
    EXPECT_EQ(GetSingleText("select cName from Tint where TintID=?", {99}), "");
    EXPECT_THROW(GetSingleText("select nosuch from Tint"), AppError);

    // Bound to another connection, the helpers follow it.
    const QString name = NewConnectionName("helpers");
    {
        QTemporaryDir dir;
        // A separate file with its own empty Tint shows which connection the helpers use: 0 rows
        // there against 4 in the account set.
        QSqlDatabase other = OpenSqliteConnection(name, dir.filePath("other.db"), false);
        TOpData(other).ExecCommand("create table Tint(x integer)");
        BindDbHelpers(other);
        EXPECT_EQ(CountRows("Tint"), 0);
        // Binding an empty QSqlDatabase sends the helpers back to the account set's connection.
        // This and emptying the handle both happen before CloseSqliteConnection.
        BindDbHelpers(QSqlDatabase());
        other = QSqlDatabase();
    }
    CloseSqliteConnection(name);
    EXPECT_EQ(CountRows("Tint"), 4);
}

TEST(TextHelpers, TextInListAndRemoveFirst)
{
    // Matching ignores case but needs the whole text, so 'ab' is not found for 'abc'.
    EXPECT_TRUE(TextInList("abc", {"x", "ABC"}));
    EXPECT_FALSE(TextInList("ab", {"abc"}));
    EXPECT_FALSE(TextInList("", {}));

    struct Case { const char *text, *part, *expected; };
    // RemoveFirst drops only the first occurrence, so 'a,b,a' keeps its second 'a'. An empty or
    // absent part leaves the text unchanged, and empty text stays empty.
    const Case cases[] = {
        {"a,b,a", "a", ",b,a"}, {"尺码|S", "尺码|", "S"}, {"abc", "x", "abc"}, {"abc", "", "abc"}, {"", "a", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RemoveFirst(QString::fromUtf8(c.text), QString::fromUtf8(c.part)), QString::fromUtf8(c.expected))
            << c.text << " - " << c.part;
}

TEST(FieldAttrib, BuildsTheDataSetItDescribes)
{
    // Each entry gives a field name, a caption, a number, three flags, the type and a size.
    // iCPrice, whose first flag is false, comes out hidden.
    const TFieldArr arr{{"cInvCode", "款号", 90, true, true, false, FieldType::String, 20},
                        {"S_7", "尺码|M", 40, true, false, false, FieldType::Float, 99},
                        {"iCPrice", "移动价", 60, false, false, false, FieldType::Currency}};
    TDataSet ds;
    ds.setFieldDefs({{"old", FieldType::Integer}});
    ds.createDataSet();
    ds.appendRecord({1});
    // Building from attributes replaces the old field list and drops its record. The result is an
    // empty data set with exactly the three described fields, in order.
    CreateDataSetFromAttribs(ds, arr);
    ASSERT_EQ(ds.fieldNames(), QStringList({"cInvCode", "S_7", "iCPrice"}));
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(ds["cInvCode"].size(), 20);
    // The Float field was given 99 but ends with size 0.
    EXPECT_EQ(ds["S_7"].size(), 0); // numbers carry no size
    EXPECT_EQ(ds["S_7"].dataType(), FieldType::Float);
    EXPECT_EQ(ds["S_7"].label(), "尺码|M");
    EXPECT_FALSE(ds["iCPrice"].visible);
    EXPECT_FALSE(ds["cInvCode"].required);
    // FindFieldAttrib matches names without case and returns nullptr when no entry matches.
    ASSERT_NE(FindFieldAttrib(arr, "icprice"), nullptr);
    EXPECT_EQ(FindFieldAttrib(arr, "icprice")->caption, "移动价");
    EXPECT_EQ(FindFieldAttrib(arr, "none"), nullptr);
}
