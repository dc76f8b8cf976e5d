/*
 * Tests the account-set shell: the list of sets kept in a data directory, making, restoring,
 * renaming and deleting sets, and backing up, compacting and rotating a set's database. Each test
 * starts from a fresh temporary data directory or a TestAccountSet and calls the shell functions.
 * It checks the result in three ways: the returned value or thrown AppError, the messages
 * ScriptedMessages recorded, and what is left on disk. ScriptedMessages takes queued answers and
 * password inputs and records each question shown and each dialog caption. Results are read back
 * through separate SQLite connections or a freshly constructed TAccountList, so the checks see
 * what was stored, not what is pending in memory. Some tests change the shared App() state (data
 * path, set code and name, begin month, open data module), and only some of them put it back.
 */
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "core/data/DataModule.h"
#include "core/data/DatabaseCopy.h"
#include "core/data/DbDataSet.h"
#include "core/data/Schema.h"
#include "core/shell/AccountSetDatabase.h"
#include "core/data/SqliteStatement.h"
#include "core/shell/AccountBackup.h"
#include "core/shell/AccountOpen.h"
#include "core/shell/AccountSets.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A data directory of its own with its account-set list.
struct DataDir {
    // QTemporaryDir deletes the folder and everything in it when the DataDir goes out of scope, so
    // each test and each loop case starts from an empty directory.
    QTemporaryDir dir;
    // The trailing slash lets callers append file and folder names directly, as in data.path() +
    // "spsys.mdb".
    QString path() const { return dir.path() + QLatin1Char('/'); }
};

// Calling this on a newly constructed TAccountList counts the rows actually stored in the list
// file, not a row still pending in another instance.
int Rows(const TAccountList &list)
{
    return list.dataSet().recordCount();
}

// Appends a row, fills code, name and month, then leaves the folder, the database and the stored
// row to CreateAccountSetFromNewRow; the default "2024.03" is what the first test reads back as
// the start month.
void AddSet(TAccountList &list, const QString &code, const QString &name, const QString &month = "2024.03")
{
    TDbDataSet &ds = list.dataSet();
    ds.append();
    ds["cAccCode"].setAsString(code);
    ds["cAccName"].setAsString(name);
    ds["cEndDate"].setAsString(month);
    CreateAccountSetFromNewRow(list);
}

// Opens a connection of its own under a new name and returns the first column of the first row as
// text, or an empty string when the query yields no row.
QString ScalarIn(const QString &file, const QString &sql)
{
    const QString name = NewConnectionName("test_read_");
    QString value;
    {
        // The connection handle and statement live in an inner block so both are destroyed before
        // CloseSqliteConnection; as noted further down, SQLite cannot close a connection while a
        // statement is still open.
        QSqlDatabase db = OpenSqliteConnection(name, file);
        SqliteStatement st(db, sql);
        if (st.step())
            value = st.rawValue(0).toString();
    }
    CloseSqliteConnection(name);
    return value;
}

// A missing or unreadable file gives an empty array, so comparing before and after also shows that
// an absent file stayed absent.
QByteArray Bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Constructing the list on an empty folder makes both files; adding a set gives it its own folder
// whose database already holds the administrator operator.
TEST(AccountList, MissingFilesAreMadeAndNewSetsGetTheirOwnDatabase)
{
    DataDir data;
    ScriptedMessages messages;
    TAccountList list(data.path());
    EXPECT_TRUE(QFileInfo::exists(data.path() + "spsys.mdb"));
    EXPECT_TRUE(QFileInfo::exists(data.path() + "spData.mdb"));

    AddSet(list, "Shop01", "一号店");
    EXPECT_TRUE(messages.saw("创建帐套成功！"));
    EXPECT_EQ(ScalarIn(data.path() + "Shop01/spData.mdb", "select count(*) from Operator where cUserName='管理员'"), "1");
    // The month shown as 启用日期 is the start month the set's opening stock is stamped with.
    TAccountList reread(data.path());
    // The row was stored as "Shop01", so finding it by "shop01" shows that lookup by code ignores
    // case.
    ASSERT_TRUE(reread.locate("shop01"));
    EXPECT_EQ(reread.dataSet()["cBeginDate"].asString(), "2024.03");
    EXPECT_EQ(reread.dataSet()["cAccName"].asString(), "一号店");
}

// Both a non-SQLite file and an empty one must make the constructor throw, and the message must
// start with the list file's path in native separators.
TEST(AccountList, AnUnreadableListFileIsNamedInTheMessage)
{
    DataDir data;
    const QList<QByteArray> contents = {"Standard Jet DB, not ours", ""};
    for (const QByteArray &content : contents) {
        QFile f(data.path() + "spsys.mdb");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content); // an old list file, or an empty one without the list table
        f.close();
        try {
            TAccountList list(data.path());
            ADD_FAILURE() << "opened";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith("不能打开帐套列表文件：" + QDir::toNativeSeparators(data.path() + "spsys.mdb")))
                << e.message().toStdString();
        }
    }
}

// A hyphen, Chinese characters or a space are all refused with the same letters-or-digits message;
// a code whose folder already exists gets the folder message.
TEST(AccountList, CreateRefusals)
{
    struct Case {
        QString code;
        bool folderExists;
        QString message;
    };
    const QList<Case> cases = {
        {"shop-1", false, "帐套代码只能使用字母或数字！"},
        {"一店", false, "帐套代码只能使用字母或数字！"},
        {"shop 1", false, "帐套代码只能使用字母或数字！"},
        {"Shop1", true, "创建新帐套失败，与帐号代码同名目录已存在！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        DataDir data;
        ScriptedMessages messages;
        TAccountList list(data.path());
        // The folder is made before the create call; the check after the refusal expects it still
        // to be there, so a refusal does not take away a folder it did not make.
        if (c.folderExists)
            QDir(data.path()).mkdir(c.code);
        TDbDataSet &ds = list.dataSet();
        ds.append();
        ds["cAccCode"].setAsString(c.code);
        ds["cAccName"].setAsString("x");
        try {
            CreateAccountSetFromNewRow(list);
            ADD_FAILURE() << "created";
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // Cancelling drops the appended row, so the list is not left in insert state when the next
        // list is opened on the same file.
        ds.cancel();
        // Nothing stored: neither a row nor (for a refused code) a folder.
        TAccountList reread(data.path());
        EXPECT_EQ(Rows(reread), 0);
        EXPECT_EQ(QFileInfo::exists(data.path() + c.code), c.folderExists);
        EXPECT_FALSE(QFileInfo::exists(data.path() + c.code + "/spData.mdb"));
    }
}

// The spData.mdb at the data directory's root is overwritten with 4096 bytes that are not a
// database; creating must fail with no Shop1 folder, no success message and no stored row.
TEST(AccountList, ATemplateThatIsNoDatabaseIsRefusedBeforeAnythingIsMade)
{
    DataDir data;
    ScriptedMessages messages;
    TAccountList list(data.path());
    QFile f(data.path() + "spData.mdb");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'J')); // e.g. an old Access template copied into the folder
    f.close();
    TDbDataSet &ds = list.dataSet();
    ds.append();
    ds["cAccCode"].setAsString("Shop1");
    ds["cAccName"].setAsString("x");
    try {
        CreateAccountSetFromNewRow(list);
        ADD_FAILURE() << "created";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().startsWith("创建新帐套失败！创建新帐套的数据库时失败！")) << e.message().toStdString();
    }
    ds.cancel();
    EXPECT_FALSE(QFileInfo::exists(data.path() + "Shop1"));
    EXPECT_FALSE(messages.saw("创建帐套成功！"));
    EXPECT_EQ(Rows(TAccountList(data.path())), 0);
}

// With A1's folder gone, the folder check passes for "a1", and the failure comes when the row is
// stored; whatever throws, no "a1" folder may remain.
TEST(AccountList, RowThatCannotBeStoredTakesItsNewFolderAway)
{
    DataDir data;
    ScriptedMessages messages;
    TAccountList list(data.path());
    AddSet(list, "A1", "甲");
    // A second row with the same code but no folder (someone removed it by hand).
    QDir(data.path() + "A1").removeRecursively();
    TDbDataSet &ds = list.dataSet();
    ds.append();
    ds["cAccCode"].setAsString("a1");
    ds["cAccName"].setAsString("乙");
    EXPECT_ANY_THROW(CreateAccountSetFromNewRow(list));
    EXPECT_FALSE(QFileInfo::exists(data.path() + "a1"));
}

// Codes differ only in case: on a case-sensitive disk "shop1" would get a folder of its own and
// a "创建帐套成功！" before the list refused the row.
TEST(AccountList, ACodeTakenInAnotherCaseIsRefusedBeforeAnythingIsMade)
{
    struct Case {
        QString code;
        bool restore;
        QString message;
    };
    // Shop1 has a row and a folder, Gone has a row but no folder, and Lose has a folder but no
    // row. A code matching a folder in any case gets the folder message, and a code matching only
    // a row gets the message naming that row's set. Restoring from Shop1's database must refuse in
    // the same way as creating.
    const QList<Case> cases = {
        {"SHOP1", false, "创建新帐套失败，与帐号代码同名目录已存在！"},
        {"shop1", true, "创建新帐套失败，与帐号代码同名目录已存在！"},
        {"lose", false, "创建新帐套失败，与帐号代码同名目录已存在！"},   // a folder "Lose" left behind
        {"GONE", false, "创建新帐套失败，帐套代码“GONE”已被帐套“二号店”使用！"},   // its folder removed by hand
        {"gone", true, "创建新帐套失败，帐套代码“gone”已被帐套“二号店”使用！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        DataDir data;
        ScriptedMessages messages;
        QString backup;
        TAccountList list(data.path());
        AddSet(list, "Shop1", "一号店");
        AddSet(list, "Gone", "二号店");
        QDir(data.path() + "Gone").removeRecursively();
        QDir(data.path()).mkdir("Lose");
        messages.clear();
        TDbDataSet &ds = list.dataSet();
        ds.append();
        ds["cAccCode"].setAsString(c.code);
        ds["cAccName"].setAsString("三号店");
        try {
            if (c.restore)
                RestoreAccountSetFromNewRow(list, data.path() + "Shop1/spData.mdb");
            else
                CreateAccountSetFromNewRow(list);
            ADD_FAILURE() << "created";
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        ds.cancel();
        EXPECT_FALSE(messages.saw("创建帐套成功！"));
        EXPECT_FALSE(QFileInfo::exists(data.path() + c.code));
        // Two rows means only Shop1 and Gone are stored; the refused code added none.
        EXPECT_EQ(Rows(TAccountList(data.path())), 2);
    }
}

// An empty name and a whitespace-only name are both refused with a message, and the data set is
// left out of edit mode. A name with apostrophes is then stored and read back unchanged.
TEST(AccountList, RenameRefusesABlankName)
{
    DataDir data;
    ScriptedMessages messages;
    TAccountList list(data.path());
    AddSet(list, "A1", "甲");
    for (const QString &blank : {QString(), QString("   ")}) {
        messages.clear();
        EXPECT_FALSE(RenameAccountSet(list, blank));
        EXPECT_EQ(messages.last(), "帐套名称不能为空！");
        EXPECT_FALSE(list.dataSet().isEditing());
    }
    EXPECT_TRUE(RenameAccountSet(list, "O'Brien 张'三"));
    TAccountList reread(data.path());
    ASSERT_TRUE(reread.locate("A1"));
    EXPECT_EQ(reread.dataSet()["cAccName"].asString(), "O'Brien 张'三");
}

// App().accCode is "a1" while the row's code is "A1". Renaming A1 still updates App().accName, so
// the match with the set in use ignores case, while renaming B2 leaves it alone. The saved values
// are written back because App() is shared with later tests.
TEST(AccountList, RenamingTheSetInUseRenamesItForTheRestOfTheProcess)
{
    DataDir data;
    ScriptedMessages messages;
    TAccountList list(data.path());
    AddSet(list, "A1", "甲");
    AddSet(list, "B2", "乙");
    const QString savedPath = App().dataNetPath, savedCode = App().accCode, savedName = App().accName;
    App().dataNetPath = data.path();
    App().accCode = "a1";
    App().accName = "甲";
    ASSERT_TRUE(list.locate("B2"));
    EXPECT_TRUE(RenameAccountSet(list, "乙二"));
    EXPECT_EQ(App().accName, "甲");   // another set
    ASSERT_TRUE(list.locate("A1"));
    EXPECT_TRUE(RenameAccountSet(list, "甲一"));
    EXPECT_EQ(App().accName, "甲一");
    App().dataNetPath = savedPath;
    App().accCode = savedCode;
    App().accName = savedName;
}

TEST(AccountDelete, PasswordIsCheckedAgainstTheSetsOwnAdministrator)
{
    DataDir data;
    ScriptedMessages messages;
    TAccountList list(data.path());
    AddSet(list, "D1", "删");
    const QString file = data.path() + "D1/spData.mdb";
    {
        const QString name = NewConnectionName("test_pw_");
        {
            // The statement goes before the connection closes, or SQLite cannot close it.
            SqliteStatement st(OpenSqliteConnection(name, file), "update Operator set cPassword=? where cUserName='管理员'");
            // The stored value is PasswordHash of the user name and "Boss", which the delete's
            // check compares the typed password against.
            st.bind({PasswordHash("管理员", "Boss")});
            st.run();
        }
        CloseSqliteConnection(name);
    }
    ASSERT_TRUE(list.locate("D1"));
    messages.clear();

    // First attempt: a wrong password throws, and the file and the row stay.
    messages.inputs.enqueue(QString("wrong"));
    try {
        DeleteAccountSet(list);
        ADD_FAILURE() << "deleted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "管理员密码不正确，帐套没有删除！");
    }
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Rows(list), 1);
    // The question names the set it is about, and Enter answers it with 取消.
    EXPECT_EQ(messages.shown.first().text, "您确实要删除该帐套吗？\r\r帐套：D1 删");
    EXPECT_EQ(messages.shown.first().kind, IMessageService::Kind::WarningConfirm);
    EXPECT_EQ(messages.shown.first().answer, DefaultAnswer::Cancel);

    messages.answers.enqueue(false);                 // "您确实要删除该帐套吗？" cancelled
    EXPECT_FALSE(DeleteAccountSet(list));
    // Only one caption is recorded, the one from the first attempt, so cancelling the question
    // skips the password dialog.
    EXPECT_TRUE(messages.dialogCaptions.size() == 1); // the password was not asked that time

    messages.inputs.enqueue(QString("bOSS"));        // passwords compare without case
    EXPECT_TRUE(DeleteAccountSet(list));
    EXPECT_FALSE(QFileInfo::exists(data.path() + "D1"));
    EXPECT_EQ(Rows(TAccountList(data.path())), 0);
    EXPECT_EQ(messages.shown.last().text, "您确实要删除该帐套吗？\r\r帐套：D1 删");
    EXPECT_EQ(messages.dialogCaptions.last(), "删除帐套|请输入要删除帐套的管理员密码");
}

// With the folder removed by hand there is no database to check against, so any input is accepted,
// the dialog is still shown once, and the row goes.
TEST(AccountDelete, MissingDatabaseAsksForThePasswordButDoesNotCheckIt)
{
    DataDir data;
    ScriptedMessages messages;
    TAccountList list(data.path());
    AddSet(list, "Gone", "没了");
    QDir(data.path() + "Gone").removeRecursively();
    ASSERT_TRUE(list.locate("Gone"));
    messages.inputs.enqueue(QString("anything"));
    EXPECT_TRUE(DeleteAccountSet(list));
    EXPECT_EQ(messages.dialogCaptions.size(), 1);
    EXPECT_EQ(Rows(list), 0);
}

TEST(AccountDelete, FailuresKeepTheRow)
{
    DataDir data;
    ScriptedMessages messages;
    TAccountList list(data.path());
    AddSet(list, "Busy", "忙");
    AddSet(list, "Full", "满");

    // A folder that still holds other files: the database goes, the row stays.
    QFile extra(data.path() + "Full/notes.txt");
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    ASSERT_TRUE(list.locate("Full"));
    // The empty input gets past the password step for a newly made set, since the deletion goes on
    // to remove spData.mdb before failing on the folder.
    messages.inputs.enqueue(QString(""));
    try {
        DeleteAccountSet(list);
        ADD_FAILURE() << "deleted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "删除帐套目录时失败,可能目录非空！");
    }
    EXPECT_FALSE(QFileInfo::exists(data.path() + "Full/spData.mdb"));
    EXPECT_EQ(Rows(list), 2);

    // The set this program has open cannot be pulled from under it.
    TDM dm;
    dm.openDatabase(data.path() + "Busy/spData.mdb");
    // With a TDM that has the Busy database open installed as App().dm, the delete refuses with
    // the in-use message.
    App().dm = &dm;
    ASSERT_TRUE(list.locate("Busy"));
    messages.inputs.enqueue(QString(""));
    try {
        DeleteAccountSet(list);
        ADD_FAILURE() << "deleted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "删除数据库文件失败,可能正在使用中！");
    }
    // Reset before dm is destroyed at the end of the test, so App() does not keep a pointer to a
    // dead object.
    App().dm = nullptr;
    EXPECT_TRUE(QFileInfo::exists(data.path() + "Busy/spData.mdb"));
    EXPECT_EQ(Rows(list), 2);

    // A database whose operators cannot be read is not a wrong password: the user is told.
    AddSet(list, "Broken", "坏");
    QFile broken(data.path() + "Broken/spData.mdb");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(QByteArray(2048, 'x'));
    broken.close();
    ASSERT_TRUE(list.locate("Broken"));
    messages.inputs.enqueue(QString(""));
    try {
        DeleteAccountSet(list);
        ADD_FAILURE() << "deleted";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().startsWith("读取帐套的操作员时出错")) << e.message().toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(data.path() + "Broken/spData.mdb"));
    EXPECT_EQ(Rows(list), 3);
}

// With an empty start month, the backup writes "2000.01" both into App().beginMonth and into the
// copy's single account row, next to the set's end date "2003.01". The proposed name joins the
// code, the date as yyMMdd and the file name: 3 May 2024 gives "240503".
TEST(AccountBackup, EmptyStartMonthIsStoredAs2000_01)
{
    TestAccountSet set;
    App().beginMonth.clear();
    const QString target = set.dataDir() + "copy.mdb";
    BackupOpenAccountSet(target);
    EXPECT_EQ(App().beginMonth, "2000.01");
    EXPECT_EQ(ScalarIn(target, "select cBeginDate||'|'||cEndDate from account"), "2000.01|2003.01");
    EXPECT_EQ(ScalarIn(target, "select count(*) from account"), "1");
    EXPECT_EQ(ProposedBackupFileName("demo", QDate(2024, 5, 3)), "demo_240503_spData.mdb");
}

TEST(AccountBackup, CopyOfASetInUseIsAConsistentSnapshot)
{
    TestAccountSet set;
    set.op().ExecCommand("insert into syslog(SysLogID,UserName) values(1,'committed')");
    const QString target = set.dataDir() + "snapshot.mdb";
    // Another connection (another machine) is in the middle of a write.
    const QString other = NewConnectionName("test_writer_");
    // A second connection to the same file, kept open through the backup.
    QSqlDatabase writer = OpenSqliteConnection(other, set.databaseFile());
    {
        // The insert of row 2 stays uncommitted while BackupDatabaseTo runs, so the copy may show
        // only row 1.
        TTransaction pending(writer);
        SqliteStatement st(writer, "insert into syslog(SysLogID,UserName) values(2,'pending')");
        st.run();
        BackupDatabaseTo(set.db(), target);
    }
    // Dropping this handle first lets CloseSqliteConnection remove a connection that is no longer
    // in use.
    writer = QSqlDatabase();
    CloseSqliteConnection(other);
    EXPECT_NO_THROW(CheckDatabaseFile(target));
    EXPECT_EQ(ScalarIn(target, "select group_concat(UserName) from syslog"), "committed");

    // A backup that cannot be made leaves the earlier one as it was.
    const QByteArray earlier = Bytes(target);
    // The target folder does not exist, so the backup throws; the earlier snapshot at target must
    // keep its bytes.
    EXPECT_THROW(BackupOpenAccountSet(set.dataDir() + "no/such/folder/x.mdb"), AppError);
    EXPECT_EQ(Bytes(target), earlier);
}

// A set another program keeps locked (in the middle of a long write) cannot be copied: the user
// is told so in Chinese, not with SQLite's text, and the earlier backup stays as it was.
TEST(AccountBackup, ABusySetIsRefusedWithAChineseMessage)
{
    // A first backup made before the lock gives a file whose bytes the refused attempts must not
    // change.
    TestAccountSet set;
    const QString target = set.dataDir() + "copy.mdb";
    BackupOpenAccountSet(target);
    const QByteArray earlier = Bytes(target);
    {
        TExclusiveDatabaseLock writing(set.databaseFile(), 1000);
        // The unary plus turns each captureless lambda into a plain function pointer, so both fit
        // one initializer list of a single type. Both backup paths must give the same busy message
        // while the lock is held.
        for (auto backUp : {+[](const QString &t) { BackupOpenAccountSet(t, 200); },
                            +[](const QString &t) { BackupAccountSetFile(App().dm->databaseFile(), t, "", "", 200); }}) {
            try {
                backUp(target);
                ADD_FAILURE() << "copied";
            } catch (const AppError &e) {
                EXPECT_EQ(e.message(), "帐套正在被其他用户写入，现在不能复制，请稍后再试。");
            }
        }
    }
    EXPECT_EQ(Bytes(target), earlier);
    // Matching "copy.mdb*" finds only copy.mdb itself, so the failed attempts left no side file
    // next to it.
    EXPECT_EQ(QDir(set.dataDir()).entryList({"copy.mdb*"}, QDir::Files), QStringList{"copy.mdb"});
}

// A backup only reads the set: another machine reading it for as long as it likes does not
// stop it, and the set's file is the same afterwards; the copy alone carries the months.
TEST(AccountBackup, ReadsTheSetWithoutWritingToIt)
{
    // A reader holds a read transaction on the set through the whole backup. The backup still
    // succeeds, the set's bytes stay the same, and the copy carries the start month "2024.02".
    TestAccountSet set;
    App().beginMonth = "2024.02";
    const QString name = NewConnectionName("test_reader_");
    QSqlDatabase reader = OpenSqliteConnection(name, set.databaseFile());
    {
        // The explicit begin keeps one read transaction open across the following statements until
        // the commit.
        SqliteStatement(reader, "begin").run();
        SqliteStatement(reader, "select count(*) from Operator").step(); // holds the read lock till commit
        const QByteArray before = Bytes(set.databaseFile());
        const QString target = set.dataDir() + "copy.mdb";
        BackupOpenAccountSet(target);
        EXPECT_EQ(Bytes(set.databaseFile()), before);
        EXPECT_EQ(ScalarIn(target, "select cBeginDate||'|'||cEndDate from account"), "2024.02|2003.01");
        SqliteStatement(reader, "commit").run();
    }
    reader = QSqlDatabase();
    CloseSqliteConnection(name);
    // The set's own account table stays empty: the month row is written only into the copy.
    EXPECT_EQ(set.op().ScalarInt("select count(*) from account"), 0);
}

TEST(AccountBackup, TheOpenDatabaseItselfIsRefusedAsTarget)
{
    // Replacing the file the set is open in would leave the program writing into a file that
    // no longer has a name: everything entered afterwards would be gone at the next start.
    TestAccountSet set;
    // The symbolic link gives a second path to the same file. Both functions must refuse it as
    // well as the direct path, and the set must still take writes that a new connection can read.
    QDir(set.dataDir()).mkpath("link");
    QFile::link(set.databaseFile(), set.dataDir() + "link/same.mdb");
    for (const QString &target : QStringList{set.databaseFile(), set.dataDir() + "link/same.mdb"}) {
        EXPECT_THROW(BackupOpenAccountSet(target), AppError) << target.toStdString();
        EXPECT_THROW(BackupDatabaseFileTo(set.databaseFile(), target), AppError) << target.toStdString();
    }
    set.op().ExecCommand("insert into syslog(SysLogID,UserName) values(5,'after')");
    EXPECT_EQ(ScalarIn(set.databaseFile(), "select UserName from syslog where SysLogID=5"), "after");
}

// What is restored must be an account set: opening anything else (an empty file, the list of
// sets, another program's database) half-applies the upgrade chain and fails for good.
TEST(AccountRestore, FilesThatAreNoAccountSetAreRefusedBeforeAnythingIsMade)
{
    DataDir data;
    ScriptedMessages messages;
    TAccountList list(data.path());
    // The QFile is closed when it leaves the lambda, so each file is complete before any case
    // runs; the lambda returns the full path for the case table.
    const auto write = [&](const QString &name, const QByteArray &bytes) -> QString {
        QFile f(data.path() + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return data.path() + name;
    };
    // A real SQLite database with a table of its own: readable, but not an account set.
    const QString foreign = data.path() + "kunden.db";
    {
        const QString name = NewConnectionName("test_foreign_");
        QSqlDatabase db = OpenSqliteConnection(name, foreign, false);
        SqliteStatement(db, "create table Kunden(Name text)").run();
        db = QSqlDatabase();
        CloseSqliteConnection(name);
    }
    struct Case {
        const char *what;
        QString file;
        QString message;
    };
    const QList<Case> cases = {
        {"damaged", write("bad.mdb", QByteArray(8192, 'x')), "数据库文件已损坏"},
        {"absent", data.path() + "absent.mdb", "恢复数据时失败！备份文件不存在"},
        {"empty", write("empty.mdb", QByteArray()), "不是帐套数据库"},
        {"the list of sets", data.path() + "spsys.mdb", "不是帐套数据库"},
        {"another program's", foreign, "不是帐套数据库"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = Bytes(c.file);
        TDbDataSet &ds = list.dataSet();
        ds.append();
        ds["cAccCode"].setAsString("R1");
        ds["cAccName"].setAsString("恢复");
        try {
            RestoreAccountSetFromNewRow(list, c.file);
            ADD_FAILURE() << "restored";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        ds.cancel();
        // Hidden is included so that a dot-folder left behind would also count as something made.
        EXPECT_EQ(QDir(data.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        EXPECT_EQ(Rows(TAccountList(data.path())), 0);
        // For the absent file both sides are empty arrays, so the check also shows the restore
        // created nothing at that path.
        EXPECT_EQ(Bytes(c.file), before);
        EXPECT_FALSE(messages.saw("恢复数据成功！您现在可以打开恢复的帐套数据。"));
    }
}

// The backup is made inside its own block, so the source set is gone before the restore. The
// restored R2 database holds the source's row, and exactly one message is shown. The list row
// takes its start and end month from the backup's start month and its unit name from the company
// table.
TEST(AccountRestore, RestoredSetHoldsTheBackupsData)
{
    DataDir data;
    ScriptedMessages messages;
    QString backup;
    {
        TestAccountSet source;
        source.op().ExecCommand("insert into syslog(SysLogID,UserName) values(7,'来自备份')");
        source.op().ExecCommand("update company set name='锦衣服饰'");
        App().beginMonth = "2023.07";
        backup = data.path() + "src_240101_spData.mdb";
        BackupOpenAccountSet(backup);
    }
    TAccountList list(data.path());
    TDbDataSet &ds = list.dataSet();
    ds.append();
    ds["cAccCode"].setAsString("R2");
    ds["cAccName"].setAsString("恢复的");
    RestoreAccountSetFromNewRow(list, backup);
    EXPECT_EQ(ScalarIn(data.path() + "R2/spData.mdb", "select UserName from syslog where SysLogID=7"), "来自备份");
    // One message for one restore.
    EXPECT_EQ(messages.texts(), QStringList{"恢复数据成功！您现在可以打开恢复的帐套数据。"});
    // The list shows the restored set as it shows one made here: start month and company.
    TAccountList reread(data.path());
    ASSERT_TRUE(reread.locate("R2"));
    EXPECT_EQ(reread.dataSet()["cBeginDate"].asString(), "2023.07");
    EXPECT_EQ(reread.dataSet()["cEndDate"].asString(), "2023.07");
    EXPECT_EQ(reread.dataSet()["cUnitName"].asString(), "锦衣服饰");
}

// 200 rows of 2000 characters, cycling through 'a' to 'z', are inserted, and all but the first ten
// rowids are deleted, which leaves free pages in the file. Compaction must shrink it, keep the ten
// rows, and leave no journal file behind.
TEST(Compaction, ShrinksTheFileAndKeepsTheData)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/spData.mdb";
    CreateAccountSetDatabase(file);
    {
        const QString name = NewConnectionName("test_fill_");
        {
            // TOpData lives in an inner block so it is gone before the connection is closed.
            TOpData op(OpenSqliteConnection(name, file));
            op.ExecCommand("create table Filler(t text)");
            for (int i = 0; i < 200; ++i)
                op.ExecCommandParams("insert into Filler(t) values(?)", {QString(2000, QChar('a' + i % 26))});
            op.ExecCommand("delete from Filler where rowid > 10");
        }
        CloseSqliteConnection(name);
    }
    const qint64 before = QFileInfo(file).size();
    CompactAccountSetFile(file);
    EXPECT_LT(QFileInfo(file).size(), before);
    EXPECT_EQ(ScalarIn(file, "select count(*) from Filler"), "10");
    EXPECT_FALSE(QFileInfo::exists(file + "-journal"));
}

TEST(Compaction, FailureLeavesTheFileUntouched)
{
    QTemporaryDir dir;
    // Not a database at all.
    const QString garbage = dir.path() + "/garbage/spData.mdb";
    QDir(dir.path()).mkpath("garbage");
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(QByteArray(4096, 'z'));
    g.close();
    // A database whose rollback journal cannot be made (a folder holds its name).
    QDir(dir.path()).mkpath("blocked");
    const QString blocked = dir.path() + "/blocked/spData.mdb";
    CreateAccountSetDatabase(blocked);
    // A folder now stands where SQLite would create the rollback journal, so the compaction of
    // this otherwise valid database cannot proceed.
    QDir(dir.path()).mkpath("blocked/spData.mdb-journal/inside");

    // Each file must be refused with the compaction-failure prefix, and its bytes must be
    // unchanged.
    for (const QString &file : {garbage, blocked}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = Bytes(file);
        try {
            CompactAccountSetFile(file);
            ADD_FAILURE() << "compacted";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith("压缩帐套失败：")) << e.message().toStdString();
        }
        EXPECT_EQ(Bytes(file), bytes);
    }
}

// Leaving the program compacts the set only when nobody else has it open; then it is skipped
// without a word, and today's copy is still made.
TEST(Compaction, AtExitASetInUseElsewhereIsLeftAsItIs)
{
    // A second connection stands for another program. Compacting directly is refused with the
    // in-use message. Closing at exit must show nothing and leave the set's bytes unchanged, yet
    // still write today's rotating copy under the code "demo".
    ScriptedMessages messages;
    TestAccountSet set;
    App().accCode = "demo";
    const QString other = NewConnectionName("test_other_");
    OpenAccountSetConnection(other, set.databaseFile()); // another program in the set
    const QByteArray before = Bytes(set.databaseFile());
    try {
        CompactAccountSetFile(set.databaseFile());
        ADD_FAILURE() << "compacted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "帐套正在被其他用户使用，现在不能压缩。\r请等其他用户都退出这个帐套后再试。");
    }
    CloseAccountSetAtExit();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(Bytes(set.databaseFile()), before);
    EXPECT_TRUE(QFileInfo::exists(RotatingBackupFile(set.dataDir(), "demo", QDate::currentDate())));
    CloseSqliteConnection(other);
}

// The slot is the day of the month modulo 10, so 1, 11, 21 and 31 share slot 1, and 10 and 30
// share slot 0. The file is the data path, then "Backup/", then the code, the slot and
// "_spData.mdb".
TEST(RotatingBackup, SlotIsTheDayOfMonthModTen)
{
    const QList<QPair<int, QString>> days = {{1, "1"}, {11, "1"}, {21, "1"}, {31, "1"},
                                             {3, "3"}, {13, "3"}, {10, "0"}, {30, "0"}};
    for (const auto &[day, slot] : days)
        EXPECT_EQ(RotatingBackupFile("/srv/qelvo/", "demo", QDate(2024, 1, day)),
                  "/srv/qelvo/Backup/demo_" + slot + "_spData.mdb")
            << day;
}

// Backups made by hand and those made at every exit lie in one folder, where the restore
// dialog starts looking.
TEST(RotatingBackup, LiesInTheFolderOfTheManualBackups)
{
    // The folders are compared as absolute paths, so a difference in trailing slash does not
    // matter.
    const QString data = "/srv/qelvo/data/";
    EXPECT_EQ(QFileInfo(RotatingBackupFile(data, "demo", QDate(2024, 1, 3))).absolutePath(),
              QDir(BackupFolder(data)).absolutePath());
}

// The 3rd and the 13th fall in slot 3, so the second copy overwrites the first: the folder holds
// one file, and it has the later data.
TEST(RotatingBackup, ReplacesTheCopyOfTenDaysEarlier)
{
    TestAccountSet set;
    QTemporaryDir data;
    const QString app = data.path() + "/";
    set.op().ExecCommand("insert into syslog(SysLogID,UserName) values(1,'third')");
    ASSERT_TRUE(RotatingBackup(set.databaseFile(), app, "demo", QDate(2024, 5, 3)));
    set.op().ExecCommand("update syslog set UserName='thirteenth'");
    ASSERT_TRUE(RotatingBackup(set.databaseFile(), app, "demo", QDate(2024, 5, 13)));
    const QString slot = RotatingBackupFile(app, "demo", QDate(2024, 5, 3));
    EXPECT_EQ(ScalarIn(slot, "select UserName from syslog"), "thirteenth");
    EXPECT_EQ(QDir(BackupFolder(app)).entryList(QDir::Files).size(), 1);
}

TEST(NetworkFileSystem, KnownTypes)
{
    // The four listed values must be recognised as network types, and the three commented local
    // types must not.
    for (qint64 type : {0x6969LL, 0x517BLL, 0xFF534D42LL, 0xFE534D42LL})
        EXPECT_TRUE(IsNetworkFileSystemType(type)) << std::hex << type;
    for (qint64 type : {0xEF53LL /* ext4 */, 0x01021994LL /* tmpfs */, 0x58465342LL /* xfs */})
        EXPECT_FALSE(IsNetworkFileSystemType(type)) << std::hex << type;
    QTemporaryDir local;
    // A path under a local temporary folder whose last parts do not exist yet is still answered,
    // with false.
    EXPECT_FALSE(IsOnNetworkFileSystem(local.path() + "/not/yet/made/"));
}
