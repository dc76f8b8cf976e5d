/*
 * Writes files so that they appear under their final names only when they are complete. Single
 * files go through QSaveFile, whose commit renames a finished temporary file into place. A
 * received batch goes through TStagedFolder: it makes a hidden staging folder beside its target,
 * or inside the target when the parent refuses, and the caller fills it. commit() then either
 * swaps the whole folder with the target by one rename exchange or moves the files in one rename
 * each. Unless a commit finished, the destructor removes the staging folder.
 */
#include "core/exchange/PackageFolder.h"
#include "core/foundation/AppError.h"
#include "core/foundation/Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QUuid>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

QString WithoutTrailingSeparator(QString path)
{
    // The loop stops at one character, so the root "/" stays "/" instead of becoming empty, and
    // "a/b//" becomes "a/b".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString UniqueSuffix() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

// Hidden and system entries are included, so a dot-file in the target is seen by the
// case-insensitive lookup and is carried over with the target's other files.
constexpr QDir::Filters kAllEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

} // namespace

QString FindEntryIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // The exact name is tried first, so "Data.txt" wins over "DATA.TXT" when both exist; only then
    // is the folder listed and compared without case.
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    for (const QString &entry : dir.entryList(kAllEntries))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

void WriteFileDurably(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // A short write is caught by comparing the byte count. On any failure QSaveFile discards its
    // temporary file, so the file already at path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("无法写入文件：") + Native(path));
}

void CopyFileDurably(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("接收目录文件不存在!文件名:") + Native(source));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("无法写入文件：") + Native(target));
    QByteArray chunk;
    // The copy runs in 1 MiB pieces, so a large file is never held whole in memory. read() returns
    // empty both at the end and on an error; the check after the loop tells the two apart.
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            throw AppError(QStringLiteral("无法写入文件：") + Native(target));
    if (in.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("复制文件失败：") + Native(source));
    if (!out.commit())
        throw AppError(QStringLiteral("无法写入文件：") + Native(target));
}

void SyncFolder(const QString &folder)
{
    // O_DIRECTORY makes open fail on anything that is not a folder. A folder that cannot be opened
    // is skipped silently, because the renames into it have already happened.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

TStagedFolder::TStagedFolder(const QString &targetFolder)
    : m_target(WithTrailingSeparator(QFileInfo(WithoutTrailingSeparator(targetFolder)).absoluteFilePath()))
{
    const QFileInfo target(WithoutTrailingSeparator(m_target));
    // For the target /data/in the name is ".in.receiving-" plus the suffix, a hidden sibling in
    // /data, so that the later exchange by rename stays within one parent.
    const QString name = QLatin1Char('.') + target.fileName() + QStringLiteral(".receiving-") + UniqueSuffix();
    const QString beside = target.absolutePath() + QLatin1Char('/') + name;
    if (QDir().mkdir(beside)) {
        m_staging = beside + QLatin1Char('/');
        return;
    }
    // A target at the top of a read-only parent (a mounted stick) takes its staging folder inside.
    const QString inside = m_target + name;
    if (!QDir().mkdir(inside))
        throw AppError(QStringLiteral("目录创建错误:") + Native(inside));
    m_staging = inside + QLatin1Char('/');
    m_inside = true;
}

TStagedFolder::~TStagedFolder()
{
    // This also runs when commit() threw partway, and it removes whatever the staging path then
    // holds.
    if (!m_committed)
        QDir(m_staging).removeRecursively();
}

void TStagedFolder::commit()
{
    QDir staging(m_staging);
    const QStringList incoming = staging.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // An empty staging folder commits nothing. It is dropped, and the target keeps its contents.
    if (incoming.isEmpty()) {
        m_committed = true;
        staging.removeRecursively();
        return;
    }
    // Staging lies inside the target, so the two cannot be exchanged, and each file is renamed in
    // instead.
    if (m_inside) {
        commitFileByFile();
        return;
    }

    // These are the lower-cased names of the incoming files. A current file that matches one of
    // them without regard to case is not carried over, which is how "A.TXT" replaces "a.txt".
    QSet<QString> replaced;
    for (const QString &name : incoming)
        replaced.insert(name.toLower());
    // The target's other files join the new folder as hard links (copies where links fail);
    // a target holding folders or links of its own is not exchanged but filled file by file.
    const QFileInfoList current = QDir(m_target).entryInfoList(kAllEntries);
    for (const QFileInfo &entry : current)
        if (entry.isSymLink() || !entry.isFile()) {
            commitFileByFile();
            return;
        }
    for (const QFileInfo &entry : current) {
        if (replaced.contains(entry.fileName().toLower()))
            continue;
        const QString linked = m_staging + entry.fileName();
        // A hard link shares the file's data, so carrying over a large unchanged file costs no
        // copy. When link fails, the durable copy takes over.
        if (::link(QFile::encodeName(entry.absoluteFilePath()).constData(), QFile::encodeName(linked).constData()) != 0)
            CopyFileDurably(entry.absoluteFilePath(), linked);
    }
    // The new folder takes the target's permissions, since after the exchange it is the target.
    QFile::setPermissions(WithoutTrailingSeparator(m_staging), QFileInfo(WithoutTrailingSeparator(m_target)).permissions());
    SyncFolder(m_staging);

    const QByteArray from = QFile::encodeName(WithoutTrailingSeparator(m_staging));
    const QByteArray to = QFile::encodeName(WithoutTrailingSeparator(m_target));
    // RENAME_EXCHANGE swaps the two names atomically: the target path now names the new folder and
    // the staging path names the old one, and the target path is never missing in between.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0) {
        // A file system without the exchange: the links made above go, the new files move in
        // one by one (each rename whole).
        for (const QFileInfo &entry : current)
            if (!replaced.contains(entry.fileName().toLower()))
                QFile::remove(m_staging + entry.fileName());
        commitFileByFile();
        return;
    }
    m_committed = true;
    // The parent folder is synced so that the exchange of names itself reaches disk.
    SyncFolder(QFileInfo(WithoutTrailingSeparator(m_target)).absolutePath());
    // The staging path now holds the old folder.
    QDir(m_staging).removeRecursively();
}

void TStagedFolder::commitFileByFile()
{
    const QStringList incoming = QDir(m_staging).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QStringList current = QDir(m_target).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : incoming) {
        // A current file that differs from the incoming name only in case is deleted first,
        // because the rename would otherwise leave both "a.txt" and "A.TXT". An exact match is
        // simply overwritten by the rename.
        for (const QString &old : current)
            if (old != name && old.compare(name, Qt::CaseInsensitive) == 0)
                QFile::remove(m_target + old);
        // std::rename replaces an existing file of the same name in one step, so a reader sees
        // either the old file or the new one.
        if (std::rename(QFile::encodeName(m_staging + name).constData(), QFile::encodeName(m_target + name).constData()) != 0)
            throw AppError(QStringLiteral("无法写入文件：") + Native(m_target + name));
    }
    SyncFolder(m_target);
    m_committed = true;
    QDir(m_staging).removeRecursively();
}
