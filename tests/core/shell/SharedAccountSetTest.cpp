// Several programs in one account set: what one of them does to the set (compacting it at exit,
// deleting it, restoring a backup over it, creating a set beside it) must never cost another
// one a committed row. The other program here is a real process (tests/tools/code_drawer or
// qelvo-cli); SQLite's locks and the set-in-use lock only show their worth between processes.
#include "CliProcess.h"
#include "DrawerProcesses.h"
#include "core/data/DataModule.h"
#include "core/data/SqliteStatement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A data directory with one account set "S" made by the command-line program.
struct SharedSet {
    QTemporaryDir dir;
    SharedSet()
    {
        const CliResult r = cli({"new-set", "S", "共用帐套", "2024.01"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    QString data() const { return dir.path() + QLatin1Char('/'); }
    QString database() const { return data() + "S/spData.mdb"; }
    CliResult cli(QStringList args) const { return RunQelvoCli(args << "--data" << dir.path()); }
};

int NextCode(const QString &file)
{
    const QString name = NewConnectionName("test_next_");
    int next = 0;
    {
        QSqlDatabase db = OpenSqliteConnection(name, file);
        SqliteStatement st(db, "select iNkNextKey from NextKey where cNkPrefix='XS'");
        if (st.step())
            next = st.rawValue(0).toInt();
    }
    CloseSqliteConnection(name);
    return next;
}

// Every code a drawer was given is its own, and the counter stands right after the last one: a
// committed draw that went missing would show as a code handed out twice and a counter that
// went back.
void ExpectNoDrawLost(const DrawerProcesses &drawers, const QString &file)
{
    QSet<int> codes;
    int drawn = 0;
    for (const DrawerProcesses::Draws &d : drawers.results()) {
        for (int code : d.codes)
            codes.insert(code);
        drawn += d.codes.size();
    }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(codes.size(), drawn) << "codes handed out twice";
    EXPECT_EQ(NextCode(file), drawn + 1) << "the counter went back";
}

} // namespace

// A program that is not ours (a sqlite3 shell, an older copy) writes without the set lock: the
// compaction then runs, in place under the database's own lock, and loses nothing.
TEST(SharedAccountSet, CompactionWhileAnotherProcessWritesLosesNoCommittedRow)
{
    SharedSet set;
    DrawerProcesses drawers;
    drawers.start(set.database(), {"--until-eof", "--pause-us", "500", "--without-set-lock"}, 1000000);
    drawers.go();
    int compacted = 0;
    for (int i = 0; i < 5; ++i) {
        const CliResult r = set.cli({"compact-set", "S"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        compacted += r.exitCode == 0;
    }
    drawers.stop();
    drawers.waitForAll();
    EXPECT_EQ(compacted, 5);
    ExpectNoDrawLost(drawers, set.database());
}

// A program of ours has the set open: compacting, deleting and restoring over it are refused
// with the reason, and the program goes on writing as if nothing had been tried.
TEST(SharedAccountSet, SetInUseIsNeitherCompactedNorDeletedNorRestoredOver)
{
    SharedSet set;
    const QString backup = set.data() + "S_backup.mdb";
    ASSERT_EQ(set.cli({"backup-set", "S", backup}).exitCode, 0);
    DrawerProcesses drawers;
    drawers.start(set.database(), {"--until-eof", "--pause-us", "500"}, 1000000);
    drawers.go();
    const QList<QStringList> refused = {
        {"compact-set", "S"},
        {"delete-set", "S"},
        {"restore-set", backup, "S", "--replace"},
    };
    for (const QStringList &command : refused) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const CliResult r = set.cli(command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("帐套正在被其他用户使用")) << r.err.toStdString();
    }
    drawers.stop();
    drawers.waitForAll();
    EXPECT_TRUE(QFileInfo::exists(set.database()));
    EXPECT_TRUE(set.cli({"list-sets"}).out.startsWith("S\t"));
    ExpectNoDrawLost(drawers, set.database());

    // Alone in the set, the same commands go through.
    EXPECT_EQ(set.cli({"compact-set", "S"}).exitCode, 0);
    EXPECT_EQ(set.cli({"delete-set", "S"}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(set.data() + "S"));
}

// Creating a set takes a while (the demo set fills thousands of rows); a creation killed half
// way must not leave a folder that blocks the code for good.
TEST(SharedAccountSet, AKilledCreationLeavesTheCodeUsable)
{
    QTemporaryDir dir;
    const QString data = dir.path() + QLatin1Char('/');
    const QStringList demo = {"demo", "--data", dir.path(), "--code", "K", "--stores", "3", "--styles", "400"};
    QProcess creation;
    creation.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), demo);
    ASSERT_TRUE(creation.waitForStarted(10000));
    // Killed as soon as the first folder of the new set appears.
    QElapsedTimer waited;
    waited.start();
    bool seen = false;
    while (!seen && creation.state() == QProcess::Running && waited.elapsed() < 60000) {
        const QStringList folders =
            QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).filter(QRegularExpression("K"));
        seen = !folders.isEmpty();
        if (!seen)
            QThread::msleep(2);
    }
    ASSERT_TRUE(seen) << "the creation ended before it could be killed";
    creation.kill();
    creation.waitForFinished(10000);

    const CliResult r = RunQelvoCli(demo + QStringList{"--if-missing"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(RunQelvoCli({"list-sets", "--data", dir.path()}).out.startsWith("K\t"));
    EXPECT_NO_THROW(CheckDatabaseFile(data + "K/spData.mdb"));
    // Nothing of the killed attempt is left beside the set once a creation has run again.
    EXPECT_EQ(QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"K"});
}
