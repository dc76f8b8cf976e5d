/*
 * Implements the disk transport on a shared folder holding, per key, a marker text file and a
 * folder of package files. Sending copies the files into a hidden staging folder, swaps it in for
 * the old key folder, then writes the marker. Receiving reads the marker, checks credentials and
 * the listed names, and copies the files through a staged folder committed at the end. Every
 * lookup goes through FindEntryIgnoringCase, so names match regardless of case.
 */
#include "core/exchange/DiskConnection.h"
#include "core/exchange/PackageFolder.h"
#include "core/foundation/AppError.h"
#include "core/foundation/Utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUuid>

namespace {

const QString kMarkerExtension = QStringLiteral(".Txt");

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

// GBK, as the other copies read their text files; UTF-8 with a byte-order mark when a line
// holds a character GBK has not (a reader takes both).
QByteArray EncodeMarker(const QStringList &lines)
{
    // Lines are joined with CRLF and the text ends with one; if any character fails GBK encoding,
    // the whole text is written as UTF-8 instead.
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(text);
    if (!gbk.hasError())
        return bytes;
    return QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
}

QStringList DecodeMarker(const QByteArray &bytes)
{
    // CRLF becomes LF before splitting, and the empty piece after the final line break is dropped,
    // so the trailing newline adds no empty line.
    QString text = DecodeLegacyText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The folder is kept with a trailing separator, so paths are built by plain concatenation.
TDiskConnection::TDiskConnection(const QString &folder) : m_folder(WithTrailingSeparator(folder))
{
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        throw AppError(QStringLiteral("系统工作缓存目录不存在！"));
}

QString TDiskConnection::markerPath(const QString &key) const
{
    const QString found = FindEntryIgnoringCase(m_folder, key + kMarkerExtension);
    // Prefers an existing marker whose name differs only by case; otherwise returns the path a new
    // marker would take.
    return found.isEmpty() ? m_folder + key + kMarkerExtension : found;
}

bool TDiskConnection::loadMarker(const QString &key)
{
    // A matching entry that is not a regular file counts as no marker.
    const QString path = FindEntryIgnoringCase(m_folder, key + kMarkerExtension);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取文件：") + Native(path));
    // A marker is a few short lines; anything far larger is not one.
    if (file.size() > 1 << 20)
        throw AppError(QStringLiteral("标志文件格式错误！文件名:") + Native(path));
    setLines(DecodeMarker(file.readAll()));
    return true;
}

void TDiskConnection::removeLeftovers(const QString &key) const
{
    // Folders left by a send that stopped halfway.
    const QStringList leftovers = QDir(m_folder).entryList({QLatin1Char('.') + key + QStringLiteral(".*")},
                                                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : leftovers)
        QDir(m_folder + name).removeRecursively();
}

void TDiskConnection::doSendPackage(const TMessageCredentials &who)
{
    const QString key = messageKey(who);
    const QStringList names = checkedAttachmentNames();
    // Header lines: user, password, account code, store key, send time, file count, then each file
    // name; two attachments give eight lines.
    QStringList header{who.userName, who.password, who.accCode, who.storeKey,
                       QDateTime::currentDateTime().toString(DateTimeFormat()), QString::number(names.size())};
    header << names;
    setLines(header);
    removeLeftovers(key);

    // The old message goes first: from here until the new marker is written no message of the
    // key looks complete.
    const QString oldMarker = FindEntryIgnoringCase(m_folder, key + kMarkerExtension);
    if (!oldMarker.isEmpty() && !QFile::remove(oldMarker))
        throw AppError(QStringLiteral("无法删除文件：") + Native(oldMarker));
    SyncFolder(m_folder);

    // A 12-character slice of a fresh UUID makes the staging and aside folder names unique to this
    // send.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString staging = m_folder + QLatin1Char('.') + key + QStringLiteral(".sending-") + suffix + QLatin1Char('/');
    if (!QDir().mkpath(staging))
        throw AppError(QStringLiteral("目录创建错误:") + Native(staging));
    // names and attachments() share one order, so each file is copied under its checked bare name.
    for (int i = 0; i < names.size(); ++i)
        CopyFileDurably(attachments().at(i), staging + names.at(i));
    SyncFolder(staging);

    // The old key folder is renamed aside before it is removed, so the staging rename never meets
    // an existing folder; a failed rename throws before anything is deleted.
    const QString oldFiles = FindEntryIgnoringCase(m_folder, key);
    if (!oldFiles.isEmpty()) {
        const QString aside = m_folder + QLatin1Char('.') + key + QStringLiteral(".old-") + suffix;
        if (!QDir().rename(oldFiles, aside))
            throw AppError(QStringLiteral("无法删除文件：") + Native(oldFiles));
        QDir(aside).removeRecursively();
    }
    if (!QDir().rename(staging, m_folder + key))
        throw AppError(QStringLiteral("目录创建错误:") + Native(m_folder + key));
    SyncFolder(m_folder);
    // Hook for derived classes, called after the key folder is in place and synced and before the
    // marker is written.
    filesWritten();

    // The marker is written only after the key folder has been renamed into place and the folder
    // synced.
    WriteFileDurably(m_folder + key + kMarkerExtension, EncodeMarker(header));
    SyncFolder(m_folder);
}

bool TDiskConnection::doHasMessage(const TMessageCredentials &who)
{
    const QString path = FindEntryIgnoringCase(m_folder, messageKey(who) + kMarkerExtension);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool TDiskConnection::doVerifyUser(const TMessageCredentials &who)
{
    // The marker is loaded into the line list first, so lines() holds it afterwards even when the
    // credentials do not match.
    return loadMarker(messageKey(who)) && CarriesCredentials(lines(), who);
}

void TDiskConnection::doReceivePackage(const TMessageCredentials &who, const QString &targetFolder)
{
    const QString target = WithTrailingSeparator(targetFolder);
    if (target.isEmpty() || !QFileInfo(target).isDir())
        throw AppError(QStringLiteral("目录不存在！"));
    const QString key = messageKey(who);
    if (!loadMarker(key))
        throw AppError(QStringLiteral("接收目录文件不存在!文件名:") + Native(markerPath(key)));
    checkCredentials(who);

    const QStringList header = lines();
    bool counted = false;
    // The sixth line holds the file count. It must parse as a non-negative integer and be followed
    // by that many names; a count of 2 needs at least eight lines.
    const int count = header.size() > 5 ? header.at(5).trimmed().toInt(&counted) : 0;
    if (!counted || count < 0 || header.size() < 6 + count)
        throw AppError(QStringLiteral("标志文件格式错误！文件名:") + Native(markerPath(key)));
    QStringList names;
    // Each name is trimmed and checked against the accepted names; a name repeated, ignoring case,
    // rejects the whole marker.
    for (int i = 0; i < count; ++i) {
        const QString name = header.at(6 + i).trimmed();
        checkReceivedName(name);
        if (names.contains(name, Qt::CaseInsensitive))
            throw AppError(QStringLiteral("标志文件格式错误！文件名:") + Native(markerPath(key)));
        names << name;
    }

    const QString keyFolder = FindEntryIgnoringCase(m_folder, key);
    TStagedFolder staged(target);
    for (const QString &name : names) {
        // Looks in the key folder first and falls back to the marker's own folder.
        QString source = keyFolder.isEmpty() ? QString() : FindEntryIgnoringCase(keyFolder, name);
        if (source.isEmpty())
            source = FindEntryIgnoringCase(m_folder, name);
        if (source.isEmpty() || !QFileInfo(source).isFile())
            throw AppError(QStringLiteral("接收目录文件不存在!文件名:")
                           + Native((keyFolder.isEmpty() ? m_folder + key : keyFolder) + QLatin1Char('/') + name));
        // Files go to staged paths, and commit is called only after every listed name was found
        // and copied.
        CopyFileDurably(source, staged.filePath(name));
    }
    staged.commit();
}
