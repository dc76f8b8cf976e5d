#include "core/shell/NewAccountSet.h"
#include "core/data/AccountSetLock.h"
#include "core/data/DataModule.h"
#include "core/data/DatabaseCopy.h"
#include "core/exchange/CopyIdentity.h"
#include "core/foundation/AppError.h"
#include "core/shell/AccountSets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

const QString kScratchPrefix = QStringLiteral(".new-");

// Scratch folders of creations that were killed: their lock is free. One whose lock file is not
// there yet may belong to a creation that has only just made it, unless it is old.
void SweepAbandonedScratchFolders(const QString &dataNetPath)
{
    const QFileInfoList entries =
        QDir(dataNetPath).entryInfoList({kScratchPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString database = entry.absoluteFilePath() + QStringLiteral("/spData.mdb");
        if (!QFileInfo::exists(AccountSetLockFile(database))
            && entry.lastModified().secsTo(QDateTime::currentDateTime()) < 60)
            continue;
        const auto lock = TAccountSetLock::tryAcquire(database, TAccountSetLock::Mode::Exclusive);
        if (lock)
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

// Renames a folder to a name nobody has, never over one that appeared meanwhile.
bool RenameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot promise it (some network folders): the check and the rename
    // are then two steps.
    return !QFileInfo::exists(to) && ::rename(source.constData(), target.constData()) == 0;
}

} // namespace

bool AccountFolderExists(const QString &dataNetPath, const QString &code)
{
    if (QFileInfo::exists(AccountFolder(dataNetPath, code)))
        return true;
    const QStringList folders = QDir(dataNetPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &f : folders)
        if (f.compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TNewAccountSet::TNewAccountSet(const QString &dataNetPath, const QString &code)
    : m_dataNetPath(dataNetPath), m_code(code)
{
    if (!IsValidAccountCode(code))
        throw AppError(QStringLiteral("帐套代码只能使用字母或数字！"));
    if (AccountFolderExists(dataNetPath, code))
        throw AppError(QStringLiteral("创建新帐套失败，与帐号代码同名目录已存在！"));
    SweepAbandonedScratchFolders(dataNetPath);
    const QString folder = dataNetPath + kScratchPrefix + code + QLatin1Char('-')
        + QString::number(QRandomGenerator::global()->generate64(), 36);
    if (!QDir().mkdir(folder))
        throw AppError(QStringLiteral("创建新帐套失败！"));
    m_folder = folder;
    m_lock = TAccountSetLock::tryAcquire(databaseFile(), TAccountSetLock::Mode::Exclusive);
}

TNewAccountSet::~TNewAccountSet()
{
    if (!m_kept && !m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

QString TNewAccountSet::databaseFile() const { return m_folder + QStringLiteral("/spData.mdb"); }

void TNewAccountSet::copyTemplate()
{
    // A data directory whose template was taken away gets a fresh one, and a template that is
    // no database of ours (a file copied in from elsewhere) is refused: either way the user
    // would get a set that can never be opened.
    try {
        EnsureDataDirectory(m_dataNetPath);
        CheckDatabaseFile(AccountTemplateFile(m_dataNetPath));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("创建新帐套失败！创建新帐套的数据库时失败！\r") + e.message());
    }
    if (!CopyFileOver(AccountTemplateFile(m_dataNetPath), databaseFile()))
        throw AppError(QStringLiteral("创建新帐套失败！创建新帐套的数据库时失败！"));
}

void TNewAccountSet::copyBackup(const QString &backupFile)
{
    try {
        BackupDatabaseFileTo(backupFile, databaseFile());
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("恢复数据时失败！\r") + e.message());
    }
    // A set made from another's data is a copy of its own when it exchanges files with it.
    const QString name = NewConnectionName(QStringLiteral("qelvo_newset_"));
    try {
        const QSqlDatabase db = OpenSqliteConnection(name, databaseFile());
        if (TableExists(db, QStringLiteral("SimpleValue")))
            ForgetCopyIdentity(db);
    } catch (...) {
        CloseSqliteConnection(name);
        throw;
    }
    CloseSqliteConnection(name);
}

void TNewAccountSet::place()
{
    const QString folder = AccountFolder(m_dataNetPath, m_code);
    if (AccountFolderExists(m_dataNetPath, m_code) || !RenameNoReplace(m_folder, folder))
        throw AppError(QStringLiteral("创建新帐套失败，与帐号代码同名目录已存在！"));
    m_folder = folder;
}
