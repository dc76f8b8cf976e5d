// Account-set commands of the command-line program: list, create, back up and restore the
// account sets of a data directory without the desktop program.
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"
#include "core/data/AccountSetLock.h"
#include "core/data/DataModule.h"
#include "core/data/DatabaseCopy.h"
#include "core/data/DbDataSet.h"
#include "core/shell/AccountBackup.h"
#include "core/shell/AccountSets.h"
#include "core/foundation/AppError.h"
#include "core/shell/Config.h"
#include "core/foundation/MessageService.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Reads the named field of the data set's current row as text.
QString Text(const TDataSet &ds, const char *field) { return ds.fieldByName(QLatin1String(field)).asString(); }

// On success the list's data set is left positioned on the row of that code, which the commands
// below then read or act on.
TDbDataSet &FindSet(TAccountList &list, const QString &code)
{
    if (!list.locate(code))
        throw AppError(QStringLiteral("没有这个帐套：") + code);
    return list.dataSet();
}

// Prints one tab-separated line per account-set row, in the list's order.
const CliCommandRegistration listSets({
    QStringLiteral("list-sets"),
    QStringLiteral("[--data <dir>]  lists the account sets: code, name, start month, 启用日期, unit"),
    [](const QStringList &args, QTextStream &out, QTextStream &err) {
        return RunInDataDirectory(args, out, err, 0, 0, [&](const QString &dataDir, const QStringList &) {
            TAccountList list(dataDir);
            TDbDataSet &ds = list.dataSet();
            for (ds.first(); !ds.eof(); ds.next())
                out << Text(ds, "cAccCode") << '\t' << Text(ds, "cAccName") << '\t' << Text(ds, "cBeginDate") << '\t'
                    << Text(ds, "cEndDate") << '\t' << Text(ds, "cUnitName") << '\n';
        });
    }});

const CliCommandRegistration newSet({
    QStringLiteral("new-set"),
    QStringLiteral("<code> <name> [start month yyyy.MM] [--data <dir>]  creates an account set"),
    [](const QStringList &args, QTextStream &out, QTextStream &err) {
        return RunInDataDirectory(args, out, err, 2, 3, [&](const QString &dataDir, const QStringList &a) {
            // Without a third argument the start month is the current month, in yyyy.MM form.
            const QString month = a.size() > 2 ? a.at(2) : QDate::currentDate().toString(QStringLiteral("yyyy.MM"));
            // A four-digit year, a dot and a month from 01 to 12: 2024.01 passes, while 2024.1 and
            // 2024.13 are refused.
            static const QRegularExpression monthForm(QStringLiteral("^\\d{4}\\.(0[1-9]|1[0-2])$"));
            if (!monthForm.match(month).hasMatch())
                throw AppError(QStringLiteral("月份应写成“yyyy.MM”，例如 2024.01：") + month);
            if (a.at(0).trimmed().isEmpty() || a.at(1).trimmed().isEmpty())
                throw AppError(QStringLiteral("请将项目填写齐全！"));
            TAccountList list(dataDir);
            TDbDataSet &ds = list.dataSet();
            ds.append();
            ds.fieldByName(QStringLiteral("cAccCode")).setAsString(a.at(0));
            ds.fieldByName(QStringLiteral("cAccName")).setAsString(a.at(1));
            // The start month is written into cEndDate, not cBeginDate.
            ds.fieldByName(QStringLiteral("cEndDate")).setAsString(month);
            // If creation fails, the appended row is cancelled before the error goes on, so the
            // list is not left holding a half-made row.
            try {
                CreateAccountSetFromNewRow(list);
            } catch (...) {
                ds.cancel();
                throw;
            }
        });
    }});

const CliCommandRegistration backupSet({
    QStringLiteral("backup-set"),
    QStringLiteral("<code> <file> [--data <dir>]  writes a consistent copy of an account set, even while it is in use;"
                   " the set itself is only read"),
    [](const QStringList &args, QTextStream &out, QTextStream &err) {
        return RunInDataDirectory(args, out, err, 2, 2, [&](const QString &dataDir, const QStringList &a) {
            TAccountList list(dataDir);
            TDbDataSet &ds = FindSet(list, a.at(0));
            // A set with no begin month is backed up as if it began in 2000.01.
            QString beginMonth = Text(ds, "cBeginDate");
            if (beginMonth.isEmpty())
                beginMonth = QStringLiteral("2000.01");
            const QString file = AccountDatabaseFile(dataDir, Text(ds, "cAccCode"));
            // The result is held in a variable so that whatever LockAccountSetShared returns lives
            // until the lambda returns, across the whole backup.
            const auto inUse = LockAccountSetShared(file);
            // The target path is made absolute before it is passed on.
            BackupAccountSetFile(file, QFileInfo(a.at(1)).absoluteFilePath(), beginMonth, QStringLiteral("2003.01"));
            out << QStringLiteral("文件备份成功，请您注意把些保存好这个数据文件。") << '\n';
        });
    }});

const CliCommandRegistration restoreSet({
    QStringLiteral("restore-set"),
    QStringLiteral("<file> <code> (<name> | --replace) [--data <dir>]  makes a new account set from a backup file;"
                   " with --replace the backup replaces the data of the existing set <code> (refused while the set"
                   " is in use)"),
    [](const QStringList &args, QTextStream &out, QTextStream &err) {
        return RunInDataDirectory(args, out, err, 3, 3, [&](const QString &dataDir, const QStringList &a) {
            // Both the code and the third argument (a name, or --replace) must be more than
            // blanks.
            if (a.at(1).trimmed().isEmpty() || a.at(2).trimmed().isEmpty())
                throw AppError(QStringLiteral("请将项目填写齐全！"));
            TAccountList list(dataDir);
            const QString file = QFileInfo(a.at(0)).absoluteFilePath();
            // With --replace, FindSet refuses an unknown code and positions the list on the
            // existing set, which the restore then overwrites.
            if (a.at(2) == QLatin1String("--replace")) {
                FindSet(list, a.at(1));
                RestoreBackupOverSelectedSet(list, file);
                return;
            }
            TDbDataSet &ds = list.dataSet();
            ds.append();
            ds.fieldByName(QStringLiteral("cAccCode")).setAsString(a.at(1));
            ds.fieldByName(QStringLiteral("cAccName")).setAsString(a.at(2));
            try {
                RestoreAccountSetFromNewRow(list, file);
            } catch (...) {
                // The row may already have left edit state when the restore fails, so it is
                // cancelled only while it is still being edited.
                if (ds.isEditing())
                    ds.cancel();
                throw;
            }
        });
    }});

const CliCommandRegistration compactSet({
    QStringLiteral("compact-set"),
    QStringLiteral("<code> [--data <dir>]  compacts an account set as the program does when it is left; refused"
                   " while another program has the set open"),
    [](const QStringList &args, QTextStream &out, QTextStream &err) {
        return RunInDataDirectory(args, out, err, 1, 1, [&](const QString &dataDir, const QStringList &a) {
            TAccountList list(dataDir);
            // The code is read back from the list row, and that is the code the database file name
            // is built from.
            const QString code = Text(FindSet(list, a.at(0)), "cAccCode");
            const QString file = AccountDatabaseFile(dataDir, code);
            // Sizes are reported in whole KB by integer division: a file of 1,536,000 bytes prints
            // as 1500 KB.
            const qint64 before = QFileInfo(file).size();
            CompactAccountSetFile(file);
            out << QStringLiteral("帐套 %1 已压缩：%2 KB → %3 KB\n")
                       .arg(code)
                       .arg(before / 1024)
                       .arg(QFileInfo(file).size() / 1024);
        });
    }});

const CliCommandRegistration deleteSet({
    QStringLiteral("delete-set"),
    QStringLiteral("<code> [--password <administrator's password>] [--data <dir>]  deletes an account set: its"
                   " database, folder and list row; refused with a wrong password or while the set is in use"),
    [](const QStringList &args, QTextStream &out, QTextStream &err) {
        // Only the first --password and the value after it are taken out of the arguments, so the
        // data-directory handling never sees them; a --password with nothing after it ends the
        // command with code 2.
        QStringList rest = args;
        QString password;
        if (const int at = rest.indexOf(QStringLiteral("--password")); at >= 0) {
            if (at + 1 >= rest.size()) {
                err << "--password needs a value\n";
                return 2;
            }
            password = rest.at(at + 1);
            rest.remove(at, 2);
        }
        return RunInDataDirectory(rest, out, err, 1, 1, [&](const QString &dataDir, const QStringList &a) {
            TAccountList list(dataDir);
            // The code is read before the deletion, which removes the row it comes from.
            const QString code = Text(FindSet(list, a.at(0)), "cAccCode");
            // Without --password, an empty password is passed.
            DeleteSelectedAccountSet(list, password);
            out << QStringLiteral("帐套 %1 已删除。\n").arg(code);
        });
    }});

} // namespace

