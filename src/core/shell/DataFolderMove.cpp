/*
 * Moves the account sets and backup files of an old data directory into a new one. For each code
 * in the old list, MoveOldDataDirectory records the code as taken, moves the set with MoveSet, or
 * records it as in use. MoveSet holds the set's exclusive locks while it moves the folder, then
 * adds the new list row before it deletes the old one. Backup files follow, and a note left in the
 * old directory makes later calls return at once.
 */
#include "core/shell/DataFolderMove.h"
#include "core/data/AccountSetLock.h"
#include "core/data/DatabaseCopy.h"
#include "core/data/DbDataSet.h"
#include "core/foundation/AppError.h"
#include "core/shell/AccountSets.h"
#include "core/shell/Config.h"
#include "core/shell/NewAccountSet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <cerrno>
#include <cstdio>

namespace {

const QString kNoteName = QStringLiteral("帐套已移走.txt");

// Copies a folder tree (the fall-back when the new place is on another file system).
bool CopyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path under from is kept: with from /old/A1 and source /old/A1/x.mdb, the target is
        // to + "/x.mdb".
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

// Moves a folder or file to a name nobody has; across file systems by copying first and
// removing the original only once the copy is whole.
bool MoveEntry(const QString &from, const QString &to)
{
    // An existing target is refused up front, because rename would replace a file of that name.
    if (QFileInfo::exists(to))
        return false;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // Any error other than a cross-device move is a failure; EXDEV falls through to copy and
    // delete.
    if (errno != EXDEV)
        return false;
    const bool folder = QFileInfo(from).isDir();
    const bool copied = folder ? CopyTree(from, to) : QFile::copy(from, to);
    if (!copied) {
        // The partial copy is removed, so the original stays the only copy and the name stays free
        // for a retry.
        folder ? (void)QDir(to).removeRecursively() : (void)QFile::remove(to);
        return false;
    }
    return folder ? QDir(from).removeRecursively() : QFile::remove(from);
}

QString Field(const TDataSet &ds, const char *name) { return ds.fieldByName(QLatin1String(name)).asString(); }

// Moves one set (its current row of the old list) into the new place. Returns false, with
// nothing changed, when it is in use.
bool MoveSet(TAccountList &oldList, TAccountList &newList)
{
    TDbDataSet &from = oldList.dataSet();
    const QString code = Field(from, "cAccCode");
    const QString oldFolder = AccountFolder(oldList.dataNetPath(), code);
    const QString newFolder = AccountFolder(newList.dataNetPath(), code);
    const QString database = AccountDatabaseFile(oldList.dataNetPath(), code);
    std::unique_ptr<TAccountSetLock> lock;
    std::unique_ptr<TExclusiveDatabaseLock> quiet;
    if (QFileInfo::exists(oldFolder)) {
        // The set's lock is held alone, and below it the database itself is locked; if either is
        // refused, false is returned before anything has moved, and the caller counts the set as
        // in use.
        lock = TAccountSetLock::tryAcquire(database, TAccountSetLock::Mode::Exclusive);
        if (!lock)
            return false;
        if (QFileInfo::exists(database)) {
            try {
                quiet = std::make_unique<TExclusiveDatabaseLock>(database, 1000);
            } catch (const AppError &) {
                return false;
            }
        }
        // A failed folder move throws instead of returning false, so it ends the whole move rather
        // than counting the set as in use.
        if (!MoveEntry(oldFolder, newFolder))
            throw AppError(QStringLiteral("不能把帐套目录“%1”移到“%2”。").arg(oldFolder, newFolder));
    }
    TDbDataSet &to = newList.dataSet();
    try {
        to.append();
        for (const char *field : {"cAccCode", "cAccName", "cBeginDate", "cEndDate", "cUnitName"})
            to.fieldByName(QLatin1String(field)).setAsString(Field(from, field));
        to.post();
    } catch (...) {
        if (to.isEditing())
            to.cancel();
        if (QFileInfo::exists(newFolder))
            MoveEntry(newFolder, oldFolder);
        throw;
    }
    // The old row goes only after the new one is posted, so a failure up to here never leaves the
    // set listed in neither place.
    from.deleteRecord();
    return true;
}

// Backup files of the old place (manual ones in "Backup", rotating ones in "backup") into the
// new backup folder; a name already there stays behind.
int MoveBackups(const QString &oldDir, const QString &newDir)
{
    int moved = 0;
    const QString target = BackupFolder(newDir);
    for (const QString &folder : QStringList{BackupFolder(oldDir), oldDir + QStringLiteral("backup")}) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        if (files.isEmpty())
            continue;
        QDir().mkpath(target);
        for (const QFileInfo &file : files)
            moved += MoveEntry(file.absoluteFilePath(), target + QLatin1Char('/') + file.fileName()) ? 1 : 0;
    }
    return moved;
}

void WriteNote(const QString &oldDir, const TDataMoveReport &report)
{
    QString text = QStringLiteral("本目录中的帐套和备份已移到：%1\r\n").arg(QDir::toNativeSeparators(report.to));
    if (!report.taken.isEmpty())
        text += QStringLiteral("以下帐套因新位置已有同代码的帐套而留在本目录：%1\r\n").arg(report.taken.join(QStringLiteral("、")));
    // The note is written atomically in GBK. If it cannot be opened, nothing is said, and the old
    // directory is examined again on the next call.
    QStringEncoder gbk("GBK");
    QSaveFile note(oldDir + kNoteName);
    if (note.open(QIODevice::WriteOnly)) {
        note.write(gbk.encode(text));
        note.commit();
    }
}

} // namespace

TDataMoveReport MoveOldDataDirectory(const QString &oldDir, const QString &newDir)
{
    TDataMoveReport report;
    report.from = oldDir;
    report.to = newDir;
    // There is nothing to do without a list in oldDir, or once the note marks the directory as
    // done; the report then holds only from and to.
    if (!QFileInfo::exists(AccountListFile(oldDir)) || QFileInfo::exists(oldDir + kNoteName))
        return report;
    // Resolved paths catch the same folder under another name; a newDir that does not exist yet
    // resolves to empty and never matches.
    if (QFileInfo(oldDir).canonicalFilePath() == QFileInfo(newDir).canonicalFilePath())
        return report;
    TAccountList oldList(oldDir);
    TAccountList newList(newDir);
    QStringList codes;
    TDbDataSet &old = oldList.dataSet();
    // Codes are gathered first because MoveSet deletes rows of the very list being walked.
    for (old.first(); !old.eof(); old.next())
        codes << Field(old, "cAccCode");
    for (const QString &code : std::as_const(codes)) {
        // A code counts as taken when it is empty, already listed in newDir, or has a folder
        // there; its old set is left untouched.
        if (code.isEmpty() || newList.locate(code) || AccountFolderExists(newDir, code))
            report.taken << code;
        else if (!oldList.locate(code) || !MoveSet(oldList, newList))
            report.inUse << code;
        else
            report.moved << code;
    }
    report.backups = MoveBackups(oldDir, newDir);
    // No note is written while any set is in use, so those sets are tried again on a later start;
    // taken sets do not hold the note back.
    if (report.inUse.isEmpty())
        WriteNote(oldDir, report);
    return report;
}

TDataMoveReport MoveDataFromBesideTheProgram()
{
    // A configured DataNetPath means nothing is moved, and the empty report gives no message to
    // show.
    if (!ReadConfig(QStringLiteral("DataNetPath")).isEmpty())
        return {};
    return MoveOldDataDirectory(AppPath() + QStringLiteral("data/"), DefaultDataNetPath());
}

QString DataMoveInformation(const TDataMoveReport &report)
{
    if (report.moved.isEmpty() && report.backups == 0)
        return QString();
    return QStringLiteral("帐套和备份现在保存在：%1\r（原来在程序目录下的 %2，重新编译或删除程序目录时会一起丢失。）\r"
                          "已移过来的帐套：%3；备份文件：%4 个。")
        .arg(QDir::toNativeSeparators(report.to), QDir::toNativeSeparators(report.from),
             report.moved.isEmpty() ? QStringLiteral("无") : report.moved.join(QStringLiteral("、")))
        .arg(report.backups);
}

QString DataMoveWarning(const TDataMoveReport &report)
{
    QStringList parts;
    if (!report.taken.isEmpty())
        parts << QStringLiteral("帐套 %1 没有移动：%2 中已有同代码的帐套。它们仍在 %3，没有丢失。")
                     .arg(report.taken.join(QStringLiteral("、")), QDir::toNativeSeparators(report.to),
                          QDir::toNativeSeparators(report.from));
    if (!report.inUse.isEmpty())
        parts << QStringLiteral("帐套 %1 正在被其他用户使用，这次没有移动，下次启动时再移。")
                     .arg(report.inUse.join(QStringLiteral("、")));
    return parts.join(QLatin1Char('\r'));
}
