#include "core/data/DatabaseCopy.h"
#include "core/data/DataModule.h"
#include "core/foundation/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <sqlite3.h>

namespace {

const QString kBusyCopy = QStringLiteral("帐套正在被其他用户写入，现在不能复制，请稍后再试。");

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// A raw connection for the copy: it must not create a file where none was asked for.
class RawConnection {
public:
    RawConnection(const QString &file, int flags, int busyWaitMs = kBusyTimeoutMs)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw AppError(reason + QStringLiteral("：") + file);
        }
        UseFairBusyWait(m_db, busyWaitMs);
    }
    ~RawConnection() { sqlite3_close(m_db); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;
    sqlite3 *handle() const { return m_db; }

    // Runs one statement; a lock another program kept too long is told apart from a failure.
    void exec(const char *sql, const QString &busyMessage)
    {
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        if (IsBusy(rc))
            throw DatabaseBusyError(busyMessage);
        throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

private:
    sqlite3 *m_db = nullptr;
};

// Copies every page of source's main database into destination's, all in one step, so the
// copy is a single snapshot of the source. Busy locks of other processes are waited out, but
// for a bounded time in all: each step may itself wait for the destination's busy time-out,
// and a program closing on a set that other machines keep busy must not hang for long.
void CopyPages(sqlite3 *source, sqlite3 *destination, int busyWaitMs)
{
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(destination)));
    QElapsedTimer waited;
    waited.start();
    int rc = SQLITE_OK;
    for (;;) {
        rc = sqlite3_backup_step(backup, -1);
        if (!IsBusy(rc) || waited.elapsed() >= busyWaitMs)
            break;
        sqlite3_sleep(QRandomGenerator::global()->bounded(2, 6));
    }
    sqlite3_backup_finish(backup);
    if (IsBusy(rc))
        throw DatabaseBusyError(kBusyCopy);
    if (rc != SQLITE_DONE)
        throw AppError(QString::fromUtf8(sqlite3_errstr(rc)));
}

// A scratch name of its own beside the target: two machines copying into one shared folder
// at the same moment (the rotating backup at exit) never write into each other's file.
QString PartFileFor(const QString &targetFile)
{
    return targetFile + QStringLiteral(".%1-%2.part")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

void RenameOver(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    if (ec)
        throw AppError(QString::fromLocal8Bit(ec.message().c_str()));
}

// Copies into a scratch file beside the target and renames it over the target only when the
// copy is complete: a failed backup never destroys the previous one.
void CopyIntoNewFile(sqlite3 *source, const QString &targetFile, const FinishCopy &finish, int busyWaitMs)
{
    // Renaming a copy over the source itself would unlink the file its connections write to:
    // whatever they write afterwards is lost with the unnamed file.
    const char *sourceName = sqlite3_db_filename(source, "main");
    const QString sourceFile = sourceName ? QFileInfo(QFile::decodeName(sourceName)).canonicalFilePath() : QString();
    if (!sourceFile.isEmpty() && sourceFile == QFileInfo(targetFile).canonicalFilePath())
        throw AppError(QStringLiteral("不能把帐套备份到它自己的数据库文件上，请另选一个文件！"));
    const QString part = PartFileFor(targetFile);
    try {
        {
            RawConnection target(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            CopyPages(source, target.handle(), busyWaitMs);
        }
        if (finish)
            finish(part);
        RenameOver(part, targetFile);
    } catch (...) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw;
    }
}

} // namespace

void BackupDatabaseTo(const QSqlDatabase &source, const QString &targetFile, const FinishCopy &finish, int busyWaitMs)
{
    sqlite3 *handle = SqliteHandle(source);
    if (!handle || !source.isOpen())
        throw AppError(QStringLiteral("数据库没有打开！"));
    CopyIntoNewFile(handle, targetFile, finish, busyWaitMs);
}

void BackupDatabaseFileTo(const QString &sourceFile, const QString &targetFile, const FinishCopy &finish,
                          int busyWaitMs)
{
    if (!QFileInfo::exists(sourceFile))
        throw AppError(QStringLiteral("数据库文件不存在：") + sourceFile);
    RawConnection source(sourceFile, SQLITE_OPEN_READONLY, busyWaitMs);
    CopyIntoNewFile(source.handle(), targetFile, finish, busyWaitMs);
}

void ReplaceDatabaseContent(const QString &targetFile, const QString &sourceFile, int busyWaitMs)
{
    if (!QFileInfo::exists(sourceFile))
        throw AppError(QStringLiteral("数据库文件不存在：") + sourceFile);
    if (!QFileInfo::exists(targetFile))
        throw AppError(QStringLiteral("数据库文件不存在：") + targetFile);
    RawConnection source(sourceFile, SQLITE_OPEN_READONLY, busyWaitMs);
    RawConnection target(targetFile, SQLITE_OPEN_READWRITE, busyWaitMs);
    CopyPages(source.handle(), target.handle(), busyWaitMs);
}

void VacuumDatabaseFile(const QString &file, int busyWaitMs)
{
    if (!QFileInfo::exists(file))
        throw AppError(QStringLiteral("数据库文件不存在：") + file);
    RawConnection db(file, SQLITE_OPEN_READWRITE, busyWaitMs);
    db.exec("VACUUM", QStringLiteral("帐套正在被其他用户写入，现在不能压缩。"));
}

struct TExclusiveDatabaseLock::Connection {
    RawConnection db;
    Connection(const QString &file, int busyWaitMs) : db(file, SQLITE_OPEN_READWRITE, busyWaitMs) {}
};

TExclusiveDatabaseLock::TExclusiveDatabaseLock(const QString &file, int busyWaitMs)
    : m_connection(std::make_unique<Connection>(file, busyWaitMs))
{
    m_connection->db.exec("BEGIN EXCLUSIVE", QStringLiteral("帐套正在被其他用户写入。"));
}

TExclusiveDatabaseLock::~TExclusiveDatabaseLock()
{
    sqlite3_exec(m_connection->db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool CopyFileOver(const QString &source, const QString &target)
{
    const QString part = PartFileFor(target);
    if (!QFile::copy(source, part))
        return false;
    try {
        RenameOver(part, target);
    } catch (const AppError &) {
        QFile::remove(part);
        return false;
    }
    return true;
}
