#include "core/shell/AccountBackup.h"
#include "core/shell/AccountSets.h"
#include "core/data/AccountSetLock.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/data/DataModule.h"
#include "core/data/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The months go into the copy, never into the set: a backup must not need to write to what it
// copies (a set another machine keeps busy, a set on a read-only medium).
FinishCopy WriteMonthsInto(const QString &beginMonth, const QString &closingMonth)
{
    return [=](const QString &copy) {
        const QString name = NewConnectionName(QStringLiteral("qelvo_backup_copy_"));
        try {
            WriteBackupAccountRow(OpenSqliteConnection(name, copy), beginMonth, closingMonth);
        } catch (...) {
            CloseSqliteConnection(name);
            throw;
        }
        CloseSqliteConnection(name);
    };
}

} // namespace

QString ProposedBackupFileName(const QString &code, const QDate &day)
{
    return code + QLatin1Char('_') + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("_spData.mdb");
}

void WriteBackupAccountRow(const QSqlDatabase &db, const QString &beginMonth, const QString &closingMonth)
{
    TTransaction transaction(db);
    SqliteStatement clear(db, QStringLiteral("delete from account"));
    clear.run();
    SqliteStatement insert(db, QStringLiteral("insert into account(cbegindate,cenddate) values(?,?)"));
    insert.bind({beginMonth, closingMonth});
    insert.run();
    transaction.commit();
}

void BackupOpenAccountSet(const QString &targetFile, int busyWaitMs)
{
    if (!App().dm || !App().dm->isOpen())
        throw AppError(QStringLiteral("没有打开的帐套！"));
    if (App().beginMonth.isEmpty())
        App().beginMonth = QStringLiteral("2000.01");
    BackupDatabaseTo(App().dm->database(), targetFile, WriteMonthsInto(App().beginMonth, App().closingMonth),
                     busyWaitMs);
}

void BackupAccountSetFile(const QString &databaseFile, const QString &targetFile, const QString &beginMonth,
                          const QString &closingMonth, int busyWaitMs)
{
    BackupDatabaseFileTo(databaseFile, targetFile, WriteMonthsInto(beginMonth, closingMonth), busyWaitMs);
}

void CompactAccountSetFile(const QString &databaseFile)
{
    const QString action = QStringLiteral("压缩");
    const auto lock = LockAccountSetExclusive(databaseFile, action);
    try {
        // In place: a compacted copy renamed or copied back over the file would throw away
        // whatever a program that does not know our lock (a sqlite3 shell) committed meanwhile.
        VacuumDatabaseFile(databaseFile, 5000);
    } catch (const DatabaseBusyError &) {
        throw AppError(AccountSetInUseMessage(action));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("压缩帐套失败：") + e.message());
    }
}

QString RotatingBackupFile(const QString &dataNetPath, const QString &code, const QDate &day)
{
    return QDir::cleanPath(BackupFolder(dataNetPath)) + QLatin1Char('/') + code + QLatin1Char('_')
        + QString::number(day.day() % 10) + QStringLiteral("_spData.mdb");
}

bool RotatingBackup(const QString &databaseFile, const QString &dataNetPath, const QString &code, const QDate &day)
{
    const QString slot = RotatingBackupFile(dataNetPath, code, day);
    if (!QDir().mkpath(QFileInfo(slot).absolutePath()))
        return false;
    try {
        BackupDatabaseFileTo(databaseFile, slot);
    } catch (const AppError &) {
        return false;
    }
    return true;
}
