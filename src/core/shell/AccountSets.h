#pragma once
#include <QSqlDatabase>
#include <QString>
#include <memory>

class TDbDataSet;

// --- where the files of the data directory lie -----------------------------------------------
// dataNetPath ends with a separator and is used as a plain prefix.
QString AccountListFile(const QString &dataNetPath);            // spsys.mdb
QString AccountTemplateFile(const QString &dataNetPath);        // spData.mdb, copied into new sets
QString AccountFolder(const QString &dataNetPath, const QString &code);
QString AccountDatabaseFile(const QString &dataNetPath, const QString &code);
// The one folder of backups: those made by hand and the rotating ones made at every exit.
QString BackupFolder(const QString &dataNetPath);

// Makes a data directory usable: the folder, the list and the template, each made when missing.
void EnsureDataDirectory(const QString &dataNetPath);

// Account codes name folders: letters A-Z, a-z and digits only.
bool IsValidAccountCode(const QString &code);

// Refuses, with a message that says so, a file that is no account set: damaged, empty, the
// account-set list, another program's database. Opening one would half-apply the upgrade chain.
void CheckAccountSetFile(const QString &file);

// The account-set list of a data directory: a connection of its own to spsys.mdb and the list
// dataset "select * from account" that the account-set windows show and edit.
class TAccountList {
public:
    explicit TAccountList(const QString &dataNetPath);
    ~TAccountList();
    TAccountList(const TAccountList &) = delete;
    TAccountList &operator=(const TAccountList &) = delete;

    const QString &dataNetPath() const { return m_dataNetPath; }
    TDbDataSet &dataSet() const { return *m_list; }
    QSqlDatabase connection() const;
    // Moves to the row of a code (without regard to case); false when there is none.
    bool locate(const QString &code) const;

private:
    QString m_dataNetPath;
    QString m_connection;
    std::unique_ptr<TDbDataSet> m_list;
};

// "创建" of the editor: the list's pending new row (code, name, start month, unit) becomes an
// account set from the template. The folder and database are made (TNewAccountSet) before the
// row is stored; when the row cannot be stored the new folder is taken away again, so a retry
// is not blocked by it. Shows "创建帐套成功！" when done.
void CreateAccountSetFromNewRow(TAccountList &list);

// "确定" of the rename dialog: stores the selected row's new name; a blank name is refused with a
// message and changes nothing. Returns true when the name was stored.
bool RenameAccountSet(TAccountList &list, const QString &name);

// "删除帐套...": asks (naming the set, 取消 the default) and asks for the administrator's
// password, then DeleteSelectedAccountSet. Returns true when the set is gone, false when the
// user cancelled.
bool DeleteAccountSet(TAccountList &list);
// Deletes the selected set when the password is its own administrator's: the database, the
// folder, then the list row. Throws AppError with the reason when the password is wrong, when
// another program has the set open, or when a file cannot be removed.
void DeleteSelectedAccountSet(TAccountList &list, const QString &password);

// "恢复": the list's pending new row (code and name) becomes an account set holding the content
// of a backup file, with the start month and company the backup records. The file is checked
// (CheckAccountSetFile) before anything is made.
void RestoreAccountSetFromNewRow(TAccountList &list, const QString &backupFile);
// Replaces the content of the selected set by a backup file. Refused when the file is no
// account set or another program has the set open.
void RestoreBackupOverSelectedSet(TAccountList &list, const QString &backupFile);
