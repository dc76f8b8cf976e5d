#include "ScriptedMessages.h"
#include "core/data/AccountSetLock.h"
#include "core/data/DataModule.h"
#include "core/data/DbDataSet.h"
#include "core/data/SqliteStatement.h"
#include "core/shell/AccountSets.h"
#include "core/shell/DataFolderMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void AddSet(const QString &dataDir, const QString &code, const QString &name)
{
    TAccountList list(dataDir);
    TDbDataSet &ds = list.dataSet();
    ds.append();
    ds["cAccCode"].setAsString(code);
    ds["cAccName"].setAsString(name);
    ds["cEndDate"].setAsString("2024.03");
    ds["cUnitName"].setAsString(name + "公司");
    CreateAccountSetFromNewRow(list);
}

QStringList Codes(const QString &dataDir)
{
    QStringList codes;
    TAccountList list(dataDir);
    TDbDataSet &ds = list.dataSet();
    for (ds.first(); !ds.eof(); ds.next())
        codes << ds["cAccCode"].asString() + "=" + ds["cAccName"].asString() + "|" + ds["cUnitName"].asString();
    return codes;
}

void Touch(const QString &file, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The sets of the old place beside the program come over with their list rows and backups; a
// set whose code the new place already has, and one another program has open, stay where they
// are — nothing is lost, and the one in use follows at a later start.
TEST(DataFolderMove, SetsAndBackupsMoveOnceAndNothingIsLost)
{
    ScriptedMessages messages;
    QTemporaryDir program, user;
    const QString oldDir = program.path() + "/data/";
    const QString newDir = user.path() + "/data/";
    AddSet(oldDir, "A", "甲");
    AddSet(oldDir, "B", "乙");
    AddSet(oldDir, "C", "丙");
    AddSet(newDir, "B", "新乙");
    Touch(oldDir + "Backup/A_240301_spData.mdb", "manual");
    Touch(oldDir + "backup/A_3_spData.mdb", "rotating");
    {
        const QString name = NewConnectionName("test_move_");
        QSqlDatabase db = OpenSqliteConnection(name, oldDir + "A/spData.mdb");
        SqliteStatement(db, "insert into syslog(SysLogID,UserName) values(1,'A的数据')").run();
        db = QSqlDatabase();
        CloseSqliteConnection(name);
    }
    auto inUse = TAccountSetLock::tryAcquire(oldDir + "C/spData.mdb", TAccountSetLock::Mode::Shared);

    TDataMoveReport report = MoveOldDataDirectory(oldDir, newDir);
    EXPECT_EQ(report.moved, QStringList{"A"});
    EXPECT_EQ(report.taken, QStringList{"B"});
    EXPECT_EQ(report.inUse, QStringList{"C"});
    EXPECT_EQ(report.backups, 2);
    EXPECT_EQ(Codes(newDir), (QStringList{"B=新乙|新乙公司", "A=甲|甲公司"}));
    EXPECT_EQ(Codes(oldDir), (QStringList{"B=乙|乙公司", "C=丙|丙公司"}));
    EXPECT_FALSE(QFileInfo::exists(oldDir + "A"));
    EXPECT_NO_THROW(CheckAccountSetFile(newDir + "A/spData.mdb"));
    EXPECT_TRUE(QFileInfo::exists(oldDir + "B/spData.mdb"));
    EXPECT_TRUE(QFileInfo::exists(newDir + "Backup/A_240301_spData.mdb"));
    EXPECT_TRUE(QFileInfo::exists(newDir + "Backup/A_3_spData.mdb"));
    EXPECT_FALSE(DataMoveWarning(report).isEmpty());

    // Once the set is free the next start brings it over, and after that the old place is left
    // alone (a note there says where the sets went).
    inUse.reset();
    report = MoveOldDataDirectory(oldDir, newDir);
    EXPECT_EQ(report.moved, QStringList{"C"});
    EXPECT_EQ(report.taken, QStringList{"B"});
    EXPECT_TRUE(report.inUse.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(newDir + "C/spData.mdb"));
    EXPECT_TRUE(QFileInfo::exists(oldDir + "帐套已移走.txt"));
    report = MoveOldDataDirectory(oldDir, newDir);
    EXPECT_FALSE(report.anything());
    EXPECT_EQ(Codes(oldDir), QStringList{"B=乙|乙公司"});
}
