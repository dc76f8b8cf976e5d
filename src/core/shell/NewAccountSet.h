#pragma once
#include <QString>
#include <memory>

class TAccountSetLock;

// The folder and database of a new account set. They are made under a scratch name in the data
// directory (".new-<code>-<random>") and renamed into place only once complete, so that a
// creation that fails or is killed half way leaves nothing under the set's own name: the code
// stays free. The scratch folder holds its set lock exclusively while it is being made; one left
// by a killed run is taken away by the next creation in that data directory.
class TNewAccountSet {
public:
    // Checks the code and makes the scratch folder. Throws AppError with the user's message when
    // the code holds other characters than letters and digits, a folder of that name exists, or
    // the folder cannot be made.
    TNewAccountSet(const QString &dataNetPath, const QString &code);
    // Takes the folder away again, placed or not, unless keep() was called.
    ~TNewAccountSet();
    TNewAccountSet(const TNewAccountSet &) = delete;
    TNewAccountSet &operator=(const TNewAccountSet &) = delete;

    // The new database: in the scratch folder until place().
    QString databaseFile() const;
    // Fills the database from the data directory's template (made anew when missing, refused
    // when it is no database of ours).
    void copyTemplate();
    // Fills the database with a consistent snapshot of a backup file, which may be another
    // set's database in use elsewhere.
    void copyBackup(const QString &backupFile);
    // Renames the finished folder to the set's own name. The set stays locked exclusively
    // (nobody opens it) until this object goes.
    void place();
    // The set is complete and listed: it stays when this object goes.
    void keep() { m_kept = true; }

private:
    QString m_dataNetPath;
    QString m_code;
    QString m_folder;
    bool m_kept = false;
    std::unique_ptr<TAccountSetLock> m_lock;
};

// Codes compare without regard to case (the list's key does, and so does a shared network
// folder): "Shop1" and "SHOP1" would be two folders here but one set everywhere else.
bool AccountFolderExists(const QString &dataNetPath, const QString &code);
