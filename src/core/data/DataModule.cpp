#include "core/data/DataModule.h"
#include "core/data/SqlFunctions.h"
#include "core/data/TextCollation.h"
#include "core/foundation/AppError.h"

#include "core/data/AccountSetLock.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {
const QString kAccountSetConnection = QStringLiteral("qelvo_main");

// The number of open TTransaction levels per connection name. Constructors read it to choose BEGIN
// or a savepoint, commit and rollback lower it, and closing the connection removes the entry.
QHash<QString, int> &TransactionDepths()
{
    static QHash<QString, int> depths;
    return depths;
}

void Exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw AppError(q.lastError().text());
}

// SQLite's own busy handler sleeps longer and longer, up to 100 ms at a time: a process that
// writes all the time keeps the lock nearly to itself, and the other may wait most of its
// time-out for one short write. Short waits with a little jitter take the lock within a few
// milliseconds of its release.
int FairBusyWait(void *timeoutMs, int attempt)
{
    // The handler gets no state of its own besides the attempt number, so a per-thread timer
    // measures the current wait. Attempt 0 marks a new wait and restarts the timer.
    thread_local QElapsedTimer waited;
    if (attempt == 0 || !waited.isValid())
        waited.start();
    // Returning 0 makes SQLite give up with SQLITE_BUSY, and returning 1 makes it retry.
    // bounded(1, 4) sleeps 1 to 3 ms.
    if (waited.elapsed() >= reinterpret_cast<qintptr>(timeoutMs))
        return 0;
    sqlite3_sleep(QRandomGenerator::global()->bounded(1, 4));
    return 1;
}

// The shared set-in-use locks of the connections opened on account sets, by connection name.
QHash<QString, std::shared_ptr<TAccountSetLock>> &ConnectionLocks()
{
    static QHash<QString, std::shared_ptr<TAccountSetLock>> locks;
    return locks;
}
} // namespace

void UseFairBusyWait(sqlite3 *handle, int timeoutMs)
{
    if (handle)
        sqlite3_busy_handler(handle, &FairBusyWait, reinterpret_cast<void *>(qintptr(timeoutMs)));
}

QString NewConnectionName(const QString &prefix)
{
    static QAtomicInt counter;
    // The atomic counter keeps names unique across threads within the process, for example
    // prefix0, prefix1.
    return prefix + QString::number(counter.fetchAndAddRelaxed(1));
}

sqlite3 *SqliteHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    // Qt hands out the driver handle as a QVariant. The type-name check returns nullptr for any
    // driver that is not SQLite.
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.data());
    return nullptr;
}

QSqlDatabase OpenSqliteConnection(const QString &connectionName, const QString &file, bool mustExist)
{
    if (mustExist && !QFileInfo::exists(file))
        throw AppError(QStringLiteral("数据库文件不存在：") + file);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    // A second process sharing the file waits for the lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        const QString message = db.lastError().text();
        // The last handle is dropped before removeDatabase, so Qt does not find the connection
        // still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw AppError(QStringLiteral("打开数据库时出现错误!\r") + message);
    }
    UseFairBusyWait(SqliteHandle(db), kBusyTimeoutMs);
    try {
        Exec(db, QStringLiteral("PRAGMA foreign_keys=ON"));
        Exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
        Exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
        // Functions and collations belong to the connection, so every connection opened here
        // registers them again.
        RegisterAccessFunctions(SqliteHandle(db));
        RegisterPinyinCollation(SqliteHandle(db));
        // Reading the schema catches a file that is not a database at all.
        Exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const AppError &e) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw AppError(QStringLiteral("打开数据库时出现错误!\r") + e.message());
    }
    return db;
}

QSqlDatabase OpenAccountSetConnection(const QString &connectionName, const QString &file)
{
    if (!QFileInfo::exists(file))
        throw AppError(QStringLiteral("数据库文件不存在：") + file);
    // The lock is taken before SQLite touches the file, so a set being deleted or compacted is
    // refused first. If the open then throws, the local shared_ptr releases the lock.
    std::shared_ptr<TAccountSetLock> lock = LockAccountSetShared(file);
    QSqlDatabase db = OpenSqliteConnection(connectionName, file);
    ConnectionLocks().insert(connectionName, std::move(lock));
    return db;
}

void CloseSqliteConnection(const QString &connectionName)
{
    {
        // The scope ends this QSqlDatabase copy before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    TransactionDepths().remove(connectionName);
    QSqlDatabase::removeDatabase(connectionName);
    ConnectionLocks().remove(connectionName); // only once SQLite has let go of the file
}

void CheckDatabaseFile(const QString &file)
{
    // The check uses its own throw-away connection, with no set lock, so it leaves the main
    // connection alone.
    const QString name = NewConnectionName(QStringLiteral("qelvo_check_"));
    QString result;
    try {
        QSqlDatabase db = OpenSqliteConnection(name, file);
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
            result = q.lastError().text();
        else if (q.value(0).toString() != QLatin1String("ok"))
            result = q.value(0).toString();
    } catch (const AppError &e) {
        result = e.message();
    }
    // This runs whether the open succeeded or not. After a failed open the name is already
    // removed, and the close just finds nothing open.
    CloseSqliteConnection(name);
    if (!result.isEmpty())
        throw AppError(QStringLiteral("数据库文件已损坏，不能使用：") + file + QStringLiteral("\r") + result);
}

bool TableExists(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    // Lowering both sides makes the name match regardless of letter case.
    q.prepare(QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)=lower(?)"));
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        throw AppError(q.lastError().text());
    return q.value(0).toInt() > 0;
}

QSqlDatabase AccountSetConnection()
{
    if (!QSqlDatabase::contains(kAccountSetConnection))
        throw AppError(QStringLiteral("数据库没有打开！"));
    return QSqlDatabase::database(kAccountSetConnection, false);
}

TDM::TDM() : m_name(kAccountSetConnection) {}

TDM::~TDM() { close(); }

void TDM::openDatabase(const QString &file)
{
    // Closing first frees the fixed connection name for addDatabase and releases the previous
    // set's lock.
    close();
    OpenAccountSetConnection(m_name, file);
    // The file is recorded only after a successful open. After a failure it stays empty, because
    // close() cleared it.
    m_file = file;
}

void TDM::close()
{
    if (QSqlDatabase::contains(m_name))
        CloseSqliteConnection(m_name);
    m_file.clear();
}

bool TDM::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TDM::database() const
{
    if (!QSqlDatabase::contains(m_name))
        throw AppError(QStringLiteral("数据库没有打开！"));
    return QSqlDatabase::database(m_name, false);
}

TTransaction::TTransaction(const QSqlDatabase &db) : m_db(db)
{
    // operator[] creates the entry at 0 on first use. The third nested transaction gets level 2
    // and runs "SAVEPOINT sp2".
    int &depth = TransactionDepths()[db.connectionName()];
    m_level = depth;
    const QString sql = m_level == 0 ? QStringLiteral("BEGIN IMMEDIATE")
                                     : QStringLiteral("SAVEPOINT sp%1").arg(m_level);
    Exec(m_db, sql);
    // The depth rises only after the statement succeeded, so a failing BEGIN throws and leaves the
    // count as it was.
    ++depth;
}

void TTransaction::commit()
{
    if (m_done)
        return;
    const QString sql = m_level == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(m_level);
    Exec(m_db, sql);
    m_done = true;
    // If COMMIT throws, m_done stays false and the depth unchanged, so the destructor's rollback
    // still closes this level.
    --TransactionDepths()[m_db.connectionName()];
}

void TTransaction::rollback()
{
    if (m_done)
        return;
    // The level is marked done and counted off before the statements, whose errors are ignored.
    // This is because the destructor calls this and must not throw.
    m_done = true;
    --TransactionDepths()[m_db.connectionName()];
    QSqlQuery q(m_db);
    if (m_level == 0) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.exec(QStringLiteral("ROLLBACK TO sp%1").arg(m_level));
        // ROLLBACK TO undoes the work but keeps the savepoint open, and RELEASE then removes it.
        q.exec(QStringLiteral("RELEASE sp%1").arg(m_level));
    }
}

TTransaction::~TTransaction() { rollback(); }

TStatementProgress::TStatementProgress(const QSqlDatabase &db, std::function<bool()> tick, int steps)
    : m_handle(SqliteHandle(db)), m_tick(std::move(tick))
{
    // SQLite calls the handler every `steps` virtual-machine instructions, and a nonzero return
    // interrupts the running statement. A connection has one progress handler, so the destructor's
    // clearing removes whichever is installed.
    if (m_handle && m_tick)
        sqlite3_progress_handler(m_handle, steps, &TStatementProgress::call, this);
}

TStatementProgress::~TStatementProgress()
{
    if (m_handle && m_tick)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
}

// The C callback only passes the void pointer back, so this static function turns it into the
// guard and calls its tick.
int TStatementProgress::call(void *self) { return static_cast<TStatementProgress *>(self)->m_tick() ? 1 : 0; }
