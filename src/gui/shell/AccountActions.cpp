/*
 * Backs up the open account set to a file the user picks, and starts a restore from a picked
 * backup file. Both look in the backup folder of a data path: the backup proposes a file name
 * there, and the restore starts its picker there when the folder exists. Errors from the backup
 * are raised inside RunGuarded; the restore dialog does its own handling.
 */
#include "gui/shell/AccountActions.h"
#include "gui/shell/AccountEdit.h"
#include "gui/widgets/WaitCursor.h"
#include "core/shell/AccountBackup.h"
#include "core/shell/AccountSets.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"

#include <QDate>
#include <QDir>

void RunBackupAccountSet(QWidget *)
{
    RunGuarded([] {
        const QString folder = BackupFolder(App().dataNetPath);
        // Made first so the proposed path points into an existing folder; mkpath also succeeds
        // when the folder is already there.
        QDir().mkpath(folder);
        const QString proposed = folder + QLatin1Char('/') + ProposedBackupFileName(App().accCode, QDate::currentDate());
        std::optional<QString> file;
        {
            TWaitCursor wait;
            file = Messages().saveFileName(QStringLiteral("备份帐套"), proposed, QStringLiteral("数据库文件(*.mdb)"),
                                           QStringLiteral("mdb"));
        }
        // A cancelled or blank choice ends quietly with no message.
        if (!file || file->isEmpty())
            return;
        try {
            TWaitCursor wait;
            // The wait cursor covers only the copy; it is released before any success or failure
            // message appears.
            BackupOpenAccountSet(*file);
        } catch (const AppError &e) {
            // The user has to know that there is no copy.
            throw AppError(QStringLiteral("文件备份失败！\r") + e.message());
        }
        ShowInfo(QStringLiteral("文件备份成功，请您注意把些保存好这个数据文件。"));
    });
}

void RunRestoreAccountSet(TAccountList &list, QWidget *parent)
{
    // Where manual backups are offered to go is where a restore starts looking.
    const QString folder = BackupFolder(list.dataNetPath());
    const std::optional<QString> file = Messages().openFileName(
        QStringLiteral("恢复帐套"), QDir(folder).exists() ? folder : QString(), QStringLiteral("数据库文件(*.MDB *.mdb)"));
    if (!file || file->isEmpty())
        return;
    TfrmAccountRestore dialog(list, *file, parent);
    dialog.exec();
}
