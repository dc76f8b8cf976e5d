/*
 * Drives the built command-line program against a temporary data directory. It creates, backs up,
 * restores and lists account sets, and checks the exit code and the text on each stream.
 */
#include "core/data/DataModule.h"
#include "core/data/SqliteStatement.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Result {
    int exitCode;
    QString out;
    QString err;
};

Result Cli(QStringList args, const QString &dataDir)
{
    // Every call names the same data directory, so each command sees the sets made by the earlier
    // ones.
    args << "--data" << dataDir;
    QProcess p;
    p.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

TEST(AccountCommands, CreateListBackUpAndRestore)
{
    QTemporaryDir dir;
    const QString data = dir.path(); // without a trailing separator: the command adds it
    Result r = Cli({"new-set", "Shop1", "一号店", "2024.02"}, data);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("创建帐套成功！"));

    r = Cli({"new-set", "Shop1", "again"}, data);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("创建新帐套失败，与帐号代码同名目录已存在！")) << r.err.toStdString();
    // A month of 13 is refused with exit 1.
    EXPECT_EQ(Cli({"new-set", "Shop2", "x", "2024.13"}, data).exitCode, 1);

    const QString backup = dir.filePath("copy.mdb");
    // The code is given in lower case here and still finds the set created as Shop1.
    r = Cli({"backup-set", "shop1", backup}, data);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_NO_THROW(CheckDatabaseFile(backup));

    r = Cli({"restore-set", backup, "R2", "恢复的"}, data);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("R2/spData.mdb")));

    r = Cli({"list-sets"}, data);
    // Each set is one line of tab-separated fields, and each line ends with a tab.
    EXPECT_EQ(r.out, "Shop1\t一号店\t2024.02\t2024.02\t\nR2\t恢复的\t2024.02\t2024.02\t\n");

    r = Cli({"restore-set", dir.filePath("none.mdb"), "R3", "x"}, data);
    EXPECT_EQ(r.exitCode, 1);
    // A failed restore leaves no directory behind for its new code.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("R3")));
}
