/*
 * Helpers shared by the windows and the exchanges. Text is measured in display columns, two for
 * any non-ASCII character, for fixed-width layouts. Legacy bytes are decoded as UTF-8 when they
 * are valid and as GBK otherwise. Copies go to a temporary name beside the target and are renamed
 * into place only when complete. Shortcuts are written as .desktop entries into the user's
 * desktop, autostart or applications folder, with every value escaped for that format.
 */
#include "core/foundation/Utils.h"
#include "core/foundation/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>
#include <QUuid>

int TextColumns(const QString &text)
{
    int columns = 0;
    for (const QChar c : text) {
        if (c.isLowSurrogate())
            continue; // the pair counts once, with its high half
        // A character below 0x80 takes one column and every other character two, so "ab中" measures
        // 4.
        columns += c.unicode() < 0x80 ? 1 : 2;
    }
    return columns;
}

QString SpreadTexts(int width, const QStringList &texts, QChar fill)
{
    if (texts.isEmpty())
        return QString();
    int total = 0;
    for (const QString &t : texts)
        total += TextColumns(t);
    const int gaps = int(texts.size()) - 1;
    // Example: width 20 and the texts "ab", "cd" and "ef" total 6 columns over 2 gaps, so each gap
    // is 7 fills. The integer division drops any remainder, and a width below the total gives no
    // fill at all.
    const QString gap = gaps > 0 ? RepeatChar(fill, (width - total) / gaps) : QString();
    return texts.join(gap);
}

QString RepeatChar(QChar c, int count)
{
    return count > 0 ? QString(count, c) : QString();
}

QString DecodeLegacyText(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF", 3);
    // A UTF-8 byte order mark decides at once, and it is stripped so it does not show as a
    // character.
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    // GBK byte sequences are almost never valid UTF-8, so strict UTF-8 is tried first.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK");
    return gbk.decode(bytes);
}

// Accepts digits and dots only: "1.2.3" passes, while "-5", " 5" and "1e3" do not.
bool IsNumeric(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!(c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

// Items already present in any case are skipped. Each appended item is checked against the growing
// list, so duplicates within more are dropped too.
void MergeLists(QStringList &list, const QStringList &more)
{
    for (const QString &item : more)
        if (!list.contains(item, Qt::CaseInsensitive))
            list.append(item);
}

QStringList SplitQuotedCsvLine(const QString &line)
{
    QStringList fields;
    QString current;
    bool quoted = false;
    for (const QChar c : line) {
        // A quote toggles the quoted state and is kept in the field, so a doubled quote turns
        // quoting off and on again; the quotes are stripped below.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            fields.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    fields.append(current);

    for (QString &field : fields) {
        if (field.isEmpty()) {
            // An empty field becomes a single space, not an empty string.
            field = QStringLiteral(" ");
            continue;
        }
        // Example: the field "a ""b""" loses its outer quotes to become a ""b"", and collapsing
        // each doubled quote then gives a "b".
        if (field.startsWith(QLatin1Char('"')))
            field.remove(0, 1);
        if (field.endsWith(QLatin1Char('"')))
            field.chop(1);
        field.replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    return fields;
}

QDate MonthFromText(const QString &month)
{
    // Example: "2003.01" becomes "2003.01.01" and is parsed with ShortDateFormat(); text that does
    // not match gives an invalid QDate.
    return QDate::fromString(month.trimmed() + QStringLiteral(".01"), ShortDateFormat());
}

QDate FirstDayOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QString WithTrailingSeparator(const QString &path)
{
    // A blank path stays empty instead of becoming "/", which would name the root.
    if (path.trimmed().isEmpty())
        return QString();
    // Either separator counts, so Windows-style paths are kept as given.
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

void EnsureFolderExists(const QString &path)
{
    if (!QFileInfo(path).isDir())
        throw AppError(QStringLiteral("目录不存在!目录名:") + path);
}

bool CopyFileTo(const QString &source, const QString &targetFolder, bool overwrite)
{
    const QFileInfo from(source);
    if (!from.isFile())
        throw AppError(QStringLiteral("文件不存在：") + QDir::toNativeSeparators(source));
    if (!QDir().mkpath(targetFolder))
        throw AppError(QStringLiteral("无法创建目录：") + QDir::toNativeSeparators(targetFolder));
    const QString target = QDir(targetFolder).filePath(from.fileName());
    // Copying a file onto itself does nothing and returns false, as does an existing target when
    // overwrite is off.
    if (QFileInfo(target).absoluteFilePath() == from.absoluteFilePath())
        return false;
    if (QFileInfo::exists(target) && !overwrite)
        return false;

    // Copy beside the target first, so that a failure midway leaves the old file untouched.
    const QString partial = target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128)
        + QStringLiteral(".part");
    if (!QFile::copy(source, partial)) {
        QFile::remove(partial);
        throw AppError(QStringLiteral("复制文件失败：") + QDir::toNativeSeparators(source));
    }
    // The old target is removed before the rename, because QFile::rename does not replace an
    // existing file.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(partial);
        throw AppError(QStringLiteral("无法覆盖文件：") + QDir::toNativeSeparators(target));
    }
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw AppError(QStringLiteral("复制文件失败：") + QDir::toNativeSeparators(target));
    }
    return true;
}

int CopyFilesByMask(const QString &sourceFolder, const QString &mask, const QString &targetFolder,
                    bool overwrite)
{
    EnsureFolderExists(sourceFolder);
    // An empty mask or "*.*" becomes "*", so files without an extension are matched too.
    const QString pattern = (mask.isEmpty() || mask == QLatin1String("*.*")) ? QStringLiteral("*") : mask;
    // Only files are copied, hidden ones included; subfolders are not.
    const QDir dir(sourceFolder, pattern, QDir::Name, QDir::Files | QDir::Hidden);
    int copied = 0;
    for (const QFileInfo &file : dir.entryInfoList())
        if (CopyFileTo(file.absoluteFilePath(), targetFolder, overwrite))
            ++copied;
    return copied;
}

namespace {

QString DesktopEntryValue(QString text)
{
    // Backslashes are doubled and line breaks flattened, because a .desktop value is a single line
    // in which a backslash starts an escape.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// The program as one quoted argument of an Exec line, then the arguments as given.
QString ExecLine(const QString &programPath, const QString &arguments)
{
    QString program = programPath;
    // The backslash is escaped first, so the backslashes added for the other characters are not
    // escaped again.
    for (const char c : {'\\', '"', '`', '$'})
        program.replace(QLatin1Char(c), QLatin1Char('\\') + QLatin1Char(c));
    QString line = QLatin1Char('"') + program + QLatin1Char('"');
    if (!arguments.trimmed().isEmpty())
        line += QLatin1Char(' ') + arguments.trimmed();
    // Percent signs are doubled so that the launcher does not read them as field codes such as %f.
    line.replace(QLatin1Char('%'), QLatin1String("%%"));
    // The general value escaping is applied on top of this, so one backslash in the path ends up
    // as four.
    return DesktopEntryValue(line);
}

} // namespace

QString ShortcutFolder(ShortcutTarget target)
{
    switch (target) {
    case ShortcutTarget::Desktop: {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // Without a desktop folder the location falls back to the home folder: no shortcut there.
        if (desktop.isEmpty() || !QFileInfo(desktop).isDir()
            || QDir(desktop) == QDir(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)))
            return QString();
        return WithTrailingSeparator(desktop);
    }
    case ShortcutTarget::Startup: {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Entries in the autostart folder under the user's config folder are started at login.
        return config.isEmpty() ? QString() : WithTrailingSeparator(config) + QStringLiteral("autostart/");
    }
    case ShortcutTarget::StartMenu: {
        const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        return apps.isEmpty() ? QString() : WithTrailingSeparator(apps);
    }
    // These targets have no folder here, so CreateShortcut writes nothing for them and returns an
    // empty path.
    case ShortcutTarget::SendTo:
    case ShortcutTarget::QuickLaunch:
        break;
    }
    return QString();
}

QString CreateShortcut(const QString &programPath, const QString &description, const QString &arguments,
                       ShortcutTarget target)
{
    const QString folder = ShortcutFolder(target);
    if (folder.isEmpty())
        return QString();
    const QFileInfo program(programPath);
    // Example: /opt/app/shop.bin gives "shop", while ".hidden", which has no base name, falls back
    // to the whole file name.
    const QString name = program.completeBaseName().isEmpty() ? program.fileName() : program.completeBaseName();
    const QString file = folder + name + QStringLiteral(".desktop");

    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\n");
    // Without a description the program name serves as Name, and no Comment line is written.
    entry += QStringLiteral("Name=") + DesktopEntryValue(description.isEmpty() ? name : description) + QLatin1Char('\n');
    if (!description.isEmpty())
        entry += QStringLiteral("Comment=") + DesktopEntryValue(description) + QLatin1Char('\n');
    entry += QStringLiteral("Exec=") + ExecLine(program.absoluteFilePath(), arguments) + QLatin1Char('\n');
    entry += QStringLiteral("Path=") + DesktopEntryValue(program.absolutePath()) + QLatin1Char('\n');
    entry += QStringLiteral("Terminal=false\n");

    QDir().mkpath(folder);
    QSaveFile out(file);
    // QSaveFile writes the entry under a temporary name and renames it into place on commit, so a
    // half-written shortcut never appears.
    if (!out.open(QIODevice::WriteOnly) || out.write(entry.toUtf8()) < 0 || !out.commit())
        throw AppError(QStringLiteral("无法创建快捷方式：") + QDir::toNativeSeparators(file));
    // Desktops start entries on the desktop only when they are marked executable.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return file;
}
