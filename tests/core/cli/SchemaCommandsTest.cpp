/*
 * Runs qelvo-cli's create-set and upgrade commands on database files in a temporary directory,
 * then checks both their output and the database left behind. A freshly created set is opened
 * directly: its iBarcode table and that table's trigger are dropped, and it is marked as schema
 * version 13. This gives upgrade real work, since it must recreate the table and report
 * kCurrentSchemaVersion. Upgrade is also run on a missing file and on an account-set list
 * database, and each must exit with 1. Every direct connection is closed before the next process
 * opens the file.
 */
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/Schema.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct CliResult {
    int exitCode;
    QString out;
    QString err;
};

// No --data directory is added here; these commands take the database file itself as their
// argument.
CliResult RunCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

TEST(SchemaCommands, CreateSetThenUpgradeAnOlderFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("spData.mdb");
    CliResult r = RunCli({"create-set", file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("version %1").arg(kCurrentSchemaVersion))) << r.out.toStdString();
    EXPECT_EQ(RunCli({"create-set", file}).exitCode, 1); // never overwrites

    {
        {
            // Gone before the connection closes: its open statements would keep SQLite from
            // closing it (LeakSanitizer found the connection left unfreed).
            TOpData op(OpenSqliteConnection("cli_test", file));
            op.ExecCommand("drop trigger Inventory_Dependents"); // names the table dropped below
            op.ExecCommand("drop table iBarcode");
            // Marking the file with an older version number makes upgrade treat it as behind
            // kCurrentSchemaVersion, so it recreates the dropped table.
            op.SetSchemaVersion(13);
        }
        CloseSqliteConnection("cli_test");
    }
    r = RunCli({"upgrade", file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Upgrade prints only the version it reached, so the trimmed output equals that number.
    EXPECT_EQ(r.out.trimmed(), QString::number(kCurrentSchemaVersion));
    QSqlDatabase db = OpenSqliteConnection("cli_test", file);
    EXPECT_EQ(TOpData(db).ScalarInt("select count(*) from sqlite_master where name='iBarcode'"), 1);
    // The handle is emptied before CloseSqliteConnection so the named connection is no longer in
    // use when it is removed.
    db = QSqlDatabase();
    CloseSqliteConnection("cli_test");

    EXPECT_EQ(RunCli({"upgrade", dir.filePath("none.mdb")}).exitCode, 1);

    // The account-set list is no account set: refused, and left as it was.
    const QString list = dir.filePath("spsys.mdb");
    CreateAccountListDatabase(list);
    r = RunCli({"upgrade", list});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("不是帐套数据库")) << r.err.toStdString();
    db = OpenSqliteConnection("cli_test", list);
    // The exact list of names shows upgrade added nothing: only the account table and its
    // automatic index remain.
    EXPECT_EQ(TOpData(db).ScalarText("select group_concat(name) from sqlite_master").toStdString(),
              "account,sqlite_autoindex_account_1");
    db = QSqlDatabase();
    CloseSqliteConnection("cli_test");
}
