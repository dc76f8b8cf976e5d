#pragma once
#include "core/foundation/AppError.h"
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

// Copies of account-set databases. A database that may be in use is never copied byte by
// byte: a copy taken halfway through someone's write would be damaged. These go through
// SQLite itself, and a target file is replaced only once the new copy is complete.

// How long a copy waits for another process's write before it gives up.
inline constexpr int kCopyBusyWaitMs = 10000;

// Another program held the database's lock for longer than the operation would wait.
class DatabaseBusyError : public AppError {
public:
    using AppError::AppError;
};

// Called on the finished copy before it replaces the target (e.g. to write into the copy
// what the source must not be changed for).
using FinishCopy = std::function<void(const QString &copyFile)>;

// Writes a consistent copy of an open connection's database to a file (replacing it). Reads
// the source only. Throws DatabaseBusyError when a writer keeps it locked beyond busyWaitMs,
// AppError with the reason when the copy cannot be made otherwise.
void BackupDatabaseTo(const QSqlDatabase &source, const QString &targetFile, const FinishCopy &finish = {},
                      int busyWaitMs = kCopyBusyWaitMs);
// The same for a database file that this process has not opened (others may have).
void BackupDatabaseFileTo(const QString &sourceFile, const QString &targetFile, const FinishCopy &finish = {},
                          int busyWaitMs = kCopyBusyWaitMs);
// Replaces the content of a database file, in one transaction on that file, by the content of
// another database file. Connections of other processes see either the old or the new content.
void ReplaceDatabaseContent(const QString &targetFile, const QString &sourceFile, int busyWaitMs = kCopyBusyWaitMs);
// Rebuilds a database file in place (VACUUM) under its own exclusive lock: other connections
// wait and then see the compacted file; nothing they committed before is lost.
void VacuumDatabaseFile(const QString &file, int busyWaitMs);

// The database's own exclusive lock on a file for as long as the object lives: no other
// connection, of any program (a sqlite3 shell, a backup tool), is inside a transaction on it
// meanwhile. Throws DatabaseBusyError when one does not finish within busyWaitMs.
class TExclusiveDatabaseLock {
public:
    TExclusiveDatabaseLock(const QString &file, int busyWaitMs);
    ~TExclusiveDatabaseLock();
    TExclusiveDatabaseLock(const TExclusiveDatabaseLock &) = delete;
    TExclusiveDatabaseLock &operator=(const TExclusiveDatabaseLock &) = delete;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

// Copies a file that nobody has open (a template, a backup) over a target through a scratch
// file beside it: the target is always either the old or the whole new file. False on failure.
bool CopyFileOver(const QString &source, const QString &target);
