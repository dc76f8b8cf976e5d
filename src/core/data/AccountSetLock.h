#pragma once
#include <QString>
#include <memory>

// Several programs — copies of the desktop program on other machines, qelvo-cli, the data
// service — may work in one account set at once. Each holds the set's lock shared for as long
// as it has the set open. Whatever pulls the database from under its users (deleting it,
// restoring a backup over it, moving its folder, compacting it) needs the lock alone.
//
// The lock is an flock() on a side file beside the database ("spData.mdb-inuse"). SQLite keeps
// its own POSIX locks on the database file itself; the two never touch each other.
class TAccountSetLock {
public:
    enum class Mode { Shared, Exclusive };

    ~TAccountSetLock();
    TAccountSetLock(const TAccountSetLock &) = delete;
    TAccountSetLock &operator=(const TAccountSetLock &) = delete;

    // Takes the lock without waiting; nullptr when another holder's mode conflicts. A folder in
    // which no lock file can be made (a read-only copy) cannot be shared through it either: the
    // lock is then granted without a file.
    static std::unique_ptr<TAccountSetLock> tryAcquire(const QString &databaseFile, Mode mode);
    // The same, trying again for up to waitMs (for the short exclusive holds of a compaction).
    static std::unique_ptr<TAccountSetLock> acquire(const QString &databaseFile, Mode mode, int waitMs);

    Mode mode() const { return m_mode; }

private:
    TAccountSetLock(int fd, Mode mode) : m_fd(fd), m_mode(mode) {}
    int m_fd;
    Mode m_mode;
};

// The side file that carries the lock.
QString AccountSetLockFile(const QString &databaseFile);

// The refusal when another program has the set: action says what could not be done ("删除").
QString AccountSetInUseMessage(const QString &action);

// Takes the set lock shared for as long as a program has the set open, waiting a little for a
// compaction to finish. Throws AppError when the set is being deleted, restored or compacted.
std::unique_ptr<TAccountSetLock> LockAccountSetShared(const QString &databaseFile);
// Takes the set lock alone for action; throws AppError(AccountSetInUseMessage(action)) when
// another program has the set open.
std::unique_ptr<TAccountSetLock> LockAccountSetExclusive(const QString &databaseFile, const QString &action);
