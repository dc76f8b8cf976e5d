#include "core/data/AccountSetLock.h"
#include "core/foundation/AppError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int OpenLockFile(const QString &databaseFile)
{
    const QByteArray path = QFile::encodeName(AccountSetLockFile(databaseFile));
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    // flock works on a descriptor opened for reading too: a lock file someone else made in a
    // folder we may not write to still locks.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        do {
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    }
    return fd;
}

} // namespace

TAccountSetLock::~TAccountSetLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor of the description releases the flock
}

std::unique_ptr<TAccountSetLock> TAccountSetLock::tryAcquire(const QString &databaseFile, Mode mode)
{
    const int fd = OpenLockFile(databaseFile);
    if (fd < 0)
        return std::unique_ptr<TAccountSetLock>(new TAccountSetLock(-1, mode));
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int rc = 0;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return nullptr;
        // A file system without flock support has no way to share the set safely; working
        // without the lock is what every program did before it existed.
        return std::unique_ptr<TAccountSetLock>(new TAccountSetLock(-1, mode));
    }
    return std::unique_ptr<TAccountSetLock>(new TAccountSetLock(fd, mode));
}

std::unique_ptr<TAccountSetLock> TAccountSetLock::acquire(const QString &databaseFile, Mode mode, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (auto lock = tryAcquire(databaseFile, mode))
            return lock;
        if (waited.elapsed() >= waitMs)
            return nullptr;
        QThread::msleep(50);
    }
}

QString AccountSetLockFile(const QString &databaseFile) { return databaseFile + QStringLiteral("-inuse"); }

QString AccountSetInUseMessage(const QString &action)
{
    return QStringLiteral("帐套正在被其他用户使用，现在不能%1。\r请等其他用户都退出这个帐套后再试。").arg(action);
}

std::unique_ptr<TAccountSetLock> LockAccountSetShared(const QString &databaseFile)
{
    // The exclusive holds are short (a compaction at someone's exit) or end with the set gone.
    auto lock = TAccountSetLock::acquire(databaseFile, TAccountSetLock::Mode::Shared, 10000);
    if (!lock)
        throw AppError(QStringLiteral("帐套正在被压缩、恢复或删除，现在不能打开，请稍后再试。"));
    return lock;
}

std::unique_ptr<TAccountSetLock> LockAccountSetExclusive(const QString &databaseFile, const QString &action)
{
    auto lock = TAccountSetLock::tryAcquire(databaseFile, TAccountSetLock::Mode::Exclusive);
    if (!lock)
        throw AppError(AccountSetInUseMessage(action));
    return lock;
}
