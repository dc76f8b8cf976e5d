#include "core/shell/AccountSets.h"
#include "core/data/AccountSetLock.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/foundation/PasswordHash.h"
#include "core/data/DataModule.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/DatabaseCopy.h"
#include "core/data/DbDataSet.h"
#include "core/data/Schema.h"
#include "core/shell/AccountSetDatabase.h"
#include "core/data/SqliteStatement.h"
#include "core/shell/NewAccountSet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kAdministrator = QStringLiteral("管理员");
const QString kRestored = QStringLiteral("恢复数据成功！您现在可以打开恢复的帐套数据。");

QString Field(const TDataSet &ds, const char *name) { return ds.fieldByName(QLatin1String(name)).asString(); }

// Everything SQLite may keep beside a database file besides the file itself.
QStringList DatabaseFiles(const QString &file)
{
    return {file, file + QStringLiteral("-journal"), file + QStringLiteral("-wal"), file + QStringLiteral("-shm")};
}

// True when the password opens the set: its database holds exactly one administrator whose
// hash matches. A database that cannot be read is reported: refusing silently would look like
// a wrong password.
bool AdministratorPasswordMatches(const QString &databaseFile, const QString &password)
{
    const QString name = NewConnectionName(QStringLiteral("qelvo_delete_"));
    QStringList hashes;
    try {
        QSqlDatabase db = OpenSqliteConnection(name, databaseFile);
        SqliteStatement st(db, QStringLiteral("select cPassword from Operator where cUserName=?"));
        st.bind({kAdministrator});
        while (st.step())
            hashes << st.value(0, FieldType::String).toString();
    } catch (const AppError &e) {
        CloseSqliteConnection(name);
        throw AppError(QStringLiteral("读取帐套的操作员时出错，不能核对管理员密码：")
                       + QDir::toNativeSeparators(databaseFile) + QStringLiteral("\r") + e.message());
    }
    CloseSqliteConnection(name);
    return hashes.size() == 1 && PasswordMatches(hashes.first(), kAdministrator, password);
}

bool IsOpenHere(const QString &databaseFile)
{
    return App().dm && App().dm->isOpen()
        && QFileInfo(App().dm->databaseFile()).absoluteFilePath() == QFileInfo(databaseFile).absoluteFilePath();
}

// What a backup records of its set for the list: the start month (written there by every
// backup) and the company. Empty where the file has none.
struct BackupFacts {
    QString beginMonth;
    QString company;
};

BackupFacts ReadBackupFacts(const QString &file)
{
    const QString name = NewConnectionName(QStringLiteral("qelvo_restore_"));
    BackupFacts facts;
    try {
        QSqlDatabase db = OpenSqliteConnection(name, file);
        SqliteStatement month(db, QStringLiteral("select cBeginDate from account"));
        if (month.step())
            facts.beginMonth = month.value(0, FieldType::String).toString().trimmed();
        SqliteStatement company(db, QStringLiteral("select name from company"));
        if (company.step())
            facts.company = company.value(0, FieldType::String).toString().trimmed();
    } catch (const AppError &) {
    }
    CloseSqliteConnection(name);
    return facts;
}

// Takes the start month (also shown as 启用日期) and the company of the list row from what the
// backup records: into empty fields, or over the row's own when the backup replaced its data.
void TakeBackupFacts(TDataSet &ds, const QString &file, bool replacing)
{
    const BackupFacts facts = ReadBackupFacts(file);
    const auto take = [&](const char *field, const QString &value) {
        if (!value.isEmpty() && (replacing || Field(ds, field).trimmed().isEmpty()))
            ds.fieldByName(QLatin1String(field)).setAsString(value);
    };
    take("cBeginDate", facts.beginMonth);
    take("cEndDate", facts.beginMonth);
    take("cUnitName", facts.company);
}

// A code another row of the list already has is refused before any folder is made: otherwise
// the user would be told "创建帐套成功！" and then that the row cannot be stored.
void RefuseCodeInUse(const TAccountList &list, const QString &code)
{
    if (!IsValidAccountCode(code) || AccountFolderExists(list.dataNetPath(), code))
        return; // the creation refuses these with its own message
    SqliteStatement st(list.connection(), QStringLiteral("select cAccName from account where cAccCode=?"));
    st.bind({code});
    if (st.step())
        throw AppError(QStringLiteral("创建新帐套失败，帐套代码“%1”已被帐套“%2”使用！")
                           .arg(code, st.value(0, FieldType::String).toString()));
}

// Stores the list's pending row for a set that is complete and in place. When the row cannot be
// stored (after its message) the new set goes again, so that the user can correct the row and
// retry.
void PostNewSet(TAccountList &list, TNewAccountSet &made)
{
    if (!PostWithMessage(list.dataSet()))
        Abort();
    made.keep();
}

} // namespace

QString AccountListFile(const QString &dataNetPath) { return dataNetPath + QStringLiteral("spsys.mdb"); }
QString AccountTemplateFile(const QString &dataNetPath) { return dataNetPath + QStringLiteral("spData.mdb"); }
QString AccountFolder(const QString &dataNetPath, const QString &code) { return dataNetPath + code; }
QString AccountDatabaseFile(const QString &dataNetPath, const QString &code)
{
    return AccountFolder(dataNetPath, code) + QStringLiteral("/spData.mdb");
}
QString BackupFolder(const QString &dataNetPath) { return dataNetPath + QStringLiteral("Backup"); }

void EnsureDataDirectory(const QString &dataNetPath)
{
    if (!QDir().mkpath(dataNetPath))
        throw AppError(QStringLiteral("不能创建数据目录：") + dataNetPath);
    // Another machine starting on the same data directory may make a file at the same moment:
    // whoever comes second uses the one that is there.
    const auto ensure = [](const QString &file, void (*create)(const QString &)) {
        if (QFileInfo::exists(file))
            return;
        try {
            create(file);
        } catch (const AppError &) {
            if (!QFileInfo::exists(file))
                throw;
        }
    };
    ensure(AccountListFile(dataNetPath), &CreateAccountListDatabase);
    ensure(AccountTemplateFile(dataNetPath), &CreateAccountSetDatabase);
}

bool IsValidAccountCode(const QString &code)
{
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')))
            return false;
    }
    return true;
}

void CheckAccountSetFile(const QString &file)
{
    if (!QFileInfo::exists(file))
        throw AppError(QStringLiteral("数据库文件不存在：") + QDir::toNativeSeparators(file));
    CheckDatabaseFile(file);
    const QString name = NewConnectionName(QStringLiteral("qelvo_check_set_"));
    bool ours = false;
    try {
        const QSqlDatabase db = OpenSqliteConnection(name, file);
        ours = TableExists(db, QStringLiteral("TablesID")) && TableExists(db, QStringLiteral("Operator"))
            && TableExists(db, QStringLiteral("Inventory"));
    } catch (const AppError &) {
    }
    CloseSqliteConnection(name);
    if (!ours)
        throw AppError(QStringLiteral("不是帐套数据库，未作任何改动：") + QDir::toNativeSeparators(file));
}

// --- the list --------------------------------------------------------------------------------

TAccountList::TAccountList(const QString &dataNetPath)
    : m_dataNetPath(dataNetPath), m_connection(NewConnectionName(QStringLiteral("qelvo_acclist_")))
{
    EnsureDataDirectory(dataNetPath);
    m_list = std::make_unique<TDbDataSet>();
    m_list->setCommandText(QStringLiteral("select * from account"));
    m_list->setUpdateTable(QStringLiteral("account"), {QStringLiteral("cAccCode")});
    m_list->beforePost = [](TDataSet &ds) {
        if (Field(ds, "cAccCode").trimmed().isEmpty()) {
            ConfirmOk(QStringLiteral("帐套代码不能为空！"));
            Abort();
        }
    };
    // Without the file's name the user cannot tell which of the data directory's files to
    // repair or replace.
    try {
        m_list->setConnection(OpenSqliteConnection(m_connection, AccountListFile(dataNetPath)));
        m_list->open();
    } catch (const AppError &e) {
        m_list.reset();
        CloseSqliteConnection(m_connection);
        throw AppError(QStringLiteral("不能打开帐套列表文件：") + QDir::toNativeSeparators(AccountListFile(dataNetPath))
                       + QStringLiteral("\r") + e.message());
    }
}

TAccountList::~TAccountList()
{
    m_list.reset();
    CloseSqliteConnection(m_connection);
}

QSqlDatabase TAccountList::connection() const { return QSqlDatabase::database(m_connection, false); }

bool TAccountList::locate(const QString &code) const
{
    return m_list->locate(QStringLiteral("cAccCode"), code, true);
}

// --- creating, deleting and restoring ---------------------------------------------------------

void CreateAccountSetFromNewRow(TAccountList &list)
{
    TDbDataSet &ds = list.dataSet();
    const QString code = Field(ds, "cAccCode").trimmed();
    RefuseCodeInUse(list, code);
    TNewAccountSet made(list.dataNetPath(), code);
    made.copyTemplate();
    ds.fieldByName(QStringLiteral("cAccCode")).setAsString(code);
    // The month shown as 启用日期 is the month of the opening stock, which is what the set's
    // start month means; without it opening-stock bills would carry no month.
    if (Field(ds, "cBeginDate").trimmed().isEmpty())
        ds.fieldByName(QStringLiteral("cBeginDate")).setAsString(Field(ds, "cEndDate"));
    made.place();
    PostNewSet(list, made);
    ShowInfo(QStringLiteral("创建帐套成功！"));
}

bool RenameAccountSet(TAccountList &list, const QString &name)
{
    TDbDataSet &ds = list.dataSet();
    if (!ds.active() || ds.isEmpty())
        return false;
    // A set without a name shows as a blank row in the list and as "账套:" alone in the
    // status bar; the editor refuses one too.
    if (name.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("帐套名称不能为空！"));
        return false;
    }
    ds.edit();
    ds.fieldByName(QStringLiteral("cAccName")).setAsString(name);
    if (!PostWithMessage(ds)) {
        ds.cancel();
        return false;
    }
    // The set being worked in goes by its new name from now on (the status bar shows it).
    if (list.dataNetPath() == App().dataNetPath
        && Field(ds, "cAccCode").compare(App().accCode, Qt::CaseInsensitive) == 0)
        App().accName = name;
    return true;
}

bool DeleteAccountSet(TAccountList &list)
{
    TDbDataSet &ds = list.dataSet();
    if (!ds.active() || ds.isEmpty())
        return false;
    // Which set is meant must be plain before anything is typed: the list may have moved on.
    const QString question = QStringLiteral("您确实要删除该帐套吗？\r\r帐套：%1 %2").arg(Field(ds, "cAccCode"), Field(ds, "cAccName"));
    if (!WarningOkCancel(question, DefaultAnswer::Cancel))
        return false;
    const std::optional<QString> password =
        InputBox(QStringLiteral("删除帐套"), QStringLiteral("请输入要删除帐套的管理员密码"), QString(), true);
    if (!password)
        return false;
    DeleteSelectedAccountSet(list, *password);
    return true;
}

void DeleteSelectedAccountSet(TAccountList &list, const QString &password)
{
    TDbDataSet &ds = list.dataSet();
    if (!ds.active() || ds.isEmpty())
        throw AppError(QStringLiteral("没有选中的帐套！"));
    const QString code = Field(ds, "cAccCode");
    const QString file = AccountDatabaseFile(list.dataNetPath(), code);
    const QString folder = AccountFolder(list.dataNetPath(), code);
    const bool hasDatabase = !code.isEmpty() && QFileInfo::exists(file);
    // Unlinking a file this process still works in would succeed here and orphan the open set.
    if (hasDatabase && IsOpenHere(file))
        throw AppError(QStringLiteral("删除数据库文件失败,可能正在使用中！"));
    const QString action = QStringLiteral("删除");
    std::unique_ptr<TAccountSetLock> lock;
    if (!code.isEmpty() && QFileInfo::exists(folder))
        lock = LockAccountSetExclusive(file, action);
    if (hasDatabase) {
        if (!AdministratorPasswordMatches(file, password))
            throw AppError(QStringLiteral("管理员密码不正确，帐套没有删除！"));
        std::unique_ptr<TExclusiveDatabaseLock> quiet;
        try {
            quiet = std::make_unique<TExclusiveDatabaseLock>(file, 2000);
        } catch (const DatabaseBusyError &) {
            throw AppError(AccountSetInUseMessage(action));
        }
        for (const QString &f : DatabaseFiles(file))
            if (QFileInfo::exists(f) && !QFile::remove(f))
                throw AppError(QStringLiteral("删除数据库文件失败,可能正在使用中！"));
    }
    if (!code.isEmpty() && QFileInfo::exists(folder)) {
        QFile::remove(AccountSetLockFile(file)); // ours alone; the lock holds until we let go
        if (!QDir().rmdir(folder))
            throw AppError(QStringLiteral("删除帐套目录时失败,可能目录非空！"));
    }
    ds.deleteRecord();
}

void RestoreAccountSetFromNewRow(TAccountList &list, const QString &backupFile)
{
    TDbDataSet &ds = list.dataSet();
    const QString code = Field(ds, "cAccCode").trimmed();
    // A missing, damaged or foreign file is refused before a folder or row is made for it.
    if (!QFileInfo::exists(backupFile))
        throw AppError(QStringLiteral("恢复数据时失败！备份文件不存在：") + backupFile);
    CheckAccountSetFile(backupFile);
    RefuseCodeInUse(list, code);
    TNewAccountSet made(list.dataNetPath(), code);
    // The file may be another set's database that a machine is writing to (restoring is also
    // how a set is cloned): it is read as one snapshot, never byte by byte.
    made.copyBackup(backupFile);
    ds.fieldByName(QStringLiteral("cAccCode")).setAsString(code);
    TakeBackupFacts(ds, made.databaseFile(), false);
    made.place();
    PostNewSet(list, made);
    ShowInfo(kRestored);
}

void RestoreBackupOverSelectedSet(TAccountList &list, const QString &backupFile)
{
    TDbDataSet &ds = list.dataSet();
    if (!ds.active() || ds.isEmpty())
        throw AppError(QStringLiteral("没有选中的帐套！"));
    if (!QFileInfo::exists(backupFile))
        throw AppError(QStringLiteral("恢复数据时失败！备份文件不存在：") + backupFile);
    CheckAccountSetFile(backupFile);
    const QString file = AccountDatabaseFile(list.dataNetPath(), Field(ds, "cAccCode"));
    if (!QFileInfo::exists(file))
        throw AppError(QStringLiteral("恢复数据时失败！帐套的数据库不存在：") + file);
    const QString action = QStringLiteral("恢复");
    const auto lock = LockAccountSetExclusive(file, action);
    try {
        // One transaction on the set's file: a failure leaves it as it was.
        ReplaceDatabaseContent(file, backupFile, 2000);
    } catch (const DatabaseBusyError &) {
        throw AppError(AccountSetInUseMessage(action));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("恢复数据时失败！\r") + e.message());
    }
    ds.edit();
    TakeBackupFacts(ds, file, true);
    if (!PostWithMessage(ds))
        ds.cancel();
    ShowInfo(kRestored);
}
