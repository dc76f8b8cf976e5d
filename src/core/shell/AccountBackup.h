#pragma once
#include "core/data/DatabaseCopy.h"
#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Copies of account sets: the manual backup, the compaction and the rotating backup at exit.

// The file name proposed for a manual backup: code, "_", the day as "yyMMdd", "_spData.mdb".
QString ProposedBackupFileName(const QString &code, const QDate &day);

// Rewrites a database's own one-row account table with the months a restore needs.
void WriteBackupAccountRow(const QSqlDatabase &db, const QString &beginMonth, const QString &closingMonth);

// Backs up the open account set (App()) into a file, replacing it. An empty start month
// becomes "2000.01" for the rest of the process. The set is only read: the copy is a
// consistent snapshot even while others use it, and the months are written into the copy.
// Throws AppError (in Chinese) when the copy cannot be made, e.g. when another program keeps
// the set locked for longer than busyWaitMs.
void BackupOpenAccountSet(const QString &targetFile, int busyWaitMs = kCopyBusyWaitMs);
// The same for an account set this process has not opened.
void BackupAccountSetFile(const QString &databaseFile, const QString &targetFile, const QString &beginMonth,
                          const QString &closingMonth, int busyWaitMs = kCopyBusyWaitMs);

// Compacts an account set's database in place, under its set lock held alone and the
// database's own exclusive lock. Throws AppError with the reason when another program has the
// set open or the compaction fails; the file is then as it was.
void CompactAccountSetFile(const QString &databaseFile);

// The slot of the rotating backup for a day, in the data directory's backup folder:
// <code>_<day of month mod 10>_spData.mdb.
QString RotatingBackupFile(const QString &dataNetPath, const QString &code, const QDate &day);
// Copies an account set into its slot for the day, replacing the copy of ten days earlier.
bool RotatingBackup(const QString &databaseFile, const QString &dataNetPath, const QString &code, const QDate &day);
