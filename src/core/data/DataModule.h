#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

struct sqlite3;

// The data module: the one database connection of the process. Its connection is closed
// until an account set is opened, and every opening replaces the file it points to.
class TDM {
public:
    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // Closes the current file and opens another account-set database, holding its set-in-use
    // lock shared while it is open. A missing file is an error (SQLite would otherwise make an
    // empty one).
    void openDatabase(const QString &file);
    void close();
    bool isOpen() const;
    QString databaseFile() const { return m_file; }
    QSqlDatabase database() const;
    QString connectionName() const { return m_name; }

private:
    QString m_name;
    QString m_file;
};

// How long a connection waits for another process's lock before it gives up.
inline constexpr int kBusyTimeoutMs = 30000;

// Opens a connection of its own to a database file with the system's settings and functions.
// With mustExist the file has to be there already. Throws AppError on failure.
QSqlDatabase OpenSqliteConnection(const QString &connectionName, const QString &file, bool mustExist = true);
// The same for an account set's database, holding the set-in-use lock shared until the
// connection is closed (core/data/AccountSetLock.h). Throws AppError when the set is being
// deleted, restored over or compacted.
QSqlDatabase OpenAccountSetConnection(const QString &connectionName, const QString &file);
// Closes and removes a connection opened with either of the above.
void CloseSqliteConnection(const QString &connectionName);

// Waits for another process's lock in short steps of a few milliseconds, up to timeoutMs.
void UseFairBusyWait(sqlite3 *handle, int timeoutMs);

// The raw handle of an open QSQLITE connection.
sqlite3 *SqliteHandle(const QSqlDatabase &db);

// Runs "PRAGMA quick_check" on a file that came from elsewhere; throws AppError when damaged.
void CheckDatabaseFile(const QString &file);

// The connection of the account set the data module has open, which datasets and helpers given
// no connection of their own use. Work that may touch two account sets at once (the exchange)
// passes its connection explicitly instead. AppError when no set is open.
QSqlDatabase AccountSetConnection();

// Whether the database has a table of that name (letter case aside).
bool TableExists(const QSqlDatabase &db, const QString &table);

// A unique connection name for short-lived extra connections.
QString NewConnectionName(const QString &prefix);

// A transaction on a connection: BEGIN IMMEDIATE (the write lock up front, so two processes
// never interleave a read-increment-write), nested ones become savepoints. Rolled back when
// destroyed without commit().
class TTransaction {
public:
    explicit TTransaction(const QSqlDatabase &db);
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;
    void commit();
    void rollback();

private:
    QSqlDatabase m_db;
    int m_level = 0;
    bool m_done = false;
};

// Calls tick every so many virtual-machine steps while statements run on the connection, so
// that a window can keep painting through one long statement (the stock rebuild). A tick that
// returns true interrupts the statement. Removed when the guard goes.
class TStatementProgress {
public:
    TStatementProgress(const QSqlDatabase &db, std::function<bool()> tick, int steps = 100000);
    ~TStatementProgress();
    TStatementProgress(const TStatementProgress &) = delete;
    TStatementProgress &operator=(const TStatementProgress &) = delete;

private:
    static int call(void *self);
    sqlite3 *m_handle = nullptr;
    std::function<bool()> m_tick;
};
