#include "core/shell/Config.h"
#include "core/foundation/AppError.h"
#include "core/foundation/Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringList>

namespace {

QString g_appPathOverride;
QString g_userDataOverride;

const char kConfigFileName[] = "EFCONFIG.TXT";
const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

QString WithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The file as lines of bytes, each decoded on its own. A hand-edited file may mix encodings (a
// line pasted from elsewhere, bytes of another code page), and writing one setting must leave
// the bytes of every other line as they were: decoded and encoded again, what is no GBK would
// come back as U+FFFD for good.
struct ConfigLine {
    QByteArray bytes;     // without the line break
    QByteArray ending;    // "\n", "\r\n", or empty for a last line without one
    QString text;
};

struct ConfigContent {
    QByteArray bom;
    QList<ConfigLine> lines;
    bool utf8 = false;    // new text is written as UTF-8 rather than GBK
    QByteArray eol = "\n";
};

bool IsUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)QString(utf8.decode(bytes));
    return !utf8.hasError();
}

QString DecodeLine(const QByteArray &bytes, bool utf8File)
{
    return utf8File ? QString::fromUtf8(bytes) : DecodeLegacyText(bytes);
}

// GBK as every other copy of the program expects, or UTF-8 in a file written in UTF-8. A text
// GBK cannot hold (a rare character in a name), or whose GBK bytes would read back as UTF-8, is
// written as UTF-8 on its own line instead: lines are decoded one by one.
QByteArray EncodeLine(const QString &text, bool utf8File)
{
    if (utf8File)
        return text.toUtf8();
    QStringEncoder gbk("GBK");
    QByteArray bytes = gbk.encode(text);
    // Some GBK texts are valid UTF-8 as well ("值" is D6 B5) and would read back as something
    // else: those go as UTF-8 too.
    if (!gbk.hasError() && DecodeLine(bytes, false) == text)
        return bytes;
    return text.toUtf8();
}

ConfigContent ReadConfigContent(const QString &path)
{
    ConfigContent content;
    if (path.isEmpty())
        return content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith(kUtf8Bom)) {
        content.bom = kUtf8Bom;
        bytes.remove(0, kUtf8Bom.size());
    }
    bool nonAscii = false;
    for (const char c : std::as_const(bytes))
        nonAscii = nonAscii || (uchar(c) & 0x80);
    content.utf8 = !content.bom.isEmpty() || (nonAscii && IsUtf8(bytes));
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', at);
        ConfigLine line;
        line.bytes = bytes.mid(at, end < 0 ? -1 : end - at);
        if (end >= 0) {
            line.ending = "\n";
            if (line.bytes.endsWith('\r')) {
                line.bytes.chop(1);
                line.ending = "\r\n";
                content.eol = "\r\n";
            }
        }
        line.text = DecodeLine(line.bytes, content.utf8);
        content.lines.append(line);
        at = end < 0 ? bytes.size() : end + 1;
    }
    return content;
}

// The index of the first line whose name (the text before the first "=") is the key.
int FindKeyLine(const QList<ConfigLine> &lines, const QString &key)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString &text = lines.at(i).text;
        const int eq = text.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (QStringView(text).left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Values are trimmed: "DataNetPath = /srv/qelvo/" names /srv/qelvo/, not a folder " /srv".
QString ValueIn(const QString &path, const QString &key)
{
    const ConfigContent content = ReadConfigContent(path);
    const int i = FindKeyLine(content.lines, key);
    if (i < 0)
        return QString();
    const QString &text = content.lines.at(i).text;
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool HasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

QString AppPath()
{
    if (!g_appPathOverride.isEmpty())
        return g_appPathOverride;
    return WithSlash(QCoreApplication::applicationDirPath());
}

void SetAppPathOverride(const QString &folder)
{
    g_appPathOverride = folder.isEmpty() ? QString() : WithSlash(QDir::fromNativeSeparators(folder));
}

QString UserDataPath()
{
    if (!g_userDataOverride.isEmpty())
        return g_userDataOverride;
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        + QStringLiteral("qelvo/");
}

void SetUserDataPathOverride(const QString &folder)
{
    g_userDataOverride = folder.isEmpty() ? QString() : WithSlash(QDir::fromNativeSeparators(folder));
}

bool AppPathWritable()
{
    const QFileInfo folder(AppPath());
    return folder.isDir() && folder.isWritable();
}

QString AppDataPath()
{
    return AppPathWritable() ? AppPath() : UserDataPath();
}

QString ConfigFilePath()
{
    return AppDataPath() + QLatin1String(kConfigFileName);
}

QString InstalledConfigFilePath()
{
    return AppPathWritable() ? QString() : AppPath() + QLatin1String(kConfigFileName);
}

QString ReadConfig(const QString &key)
{
    if (key.trimmed().isEmpty())
        return QString();
    const QString value = ValueIn(ConfigFilePath(), key);
    if (!value.isEmpty())
        return value;
    return ValueIn(InstalledConfigFilePath(), key);
}

void WriteConfig(const QString &key, const QString &value)
{
    const QString name = key.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('=')) || HasLineBreak(name))
        throw AppError(QStringLiteral("配置项名称无效：") + key);
    if (HasLineBreak(value))
        throw AppError(QStringLiteral("配置项的值不能包含换行：") + key);

    const QString path = ConfigFilePath();
    ConfigContent content = ReadConfigContent(path);
    const int i = FindKeyLine(content.lines, name);
    if (value.isEmpty()) {
        if (i < 0)
            return;
        content.lines.removeAt(i);
    } else if (i >= 0) {
        // The name keeps its spelling and bytes; "=" is never part of a GBK or UTF-8 sequence.
        ConfigLine &line = content.lines[i];
        const QByteArray bytes = line.bytes.left(line.bytes.indexOf('=') + 1) + EncodeLine(value, content.utf8);
        if (bytes == line.bytes)
            return;
        line.bytes = bytes;
    } else {
        if (!content.lines.isEmpty() && content.lines.last().ending.isEmpty())
            content.lines.last().ending = content.eol;
        content.lines.append({EncodeLine(name + QLatin1Char('=') + value, content.utf8), content.eol, QString()});
    }

    QByteArray bytes = content.bom;
    for (const ConfigLine &line : std::as_const(content.lines))
        bytes += line.bytes + line.ending;

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw AppError(QStringLiteral("无法写入配置文件：") + QDir::toNativeSeparators(path) + QLatin1Char('\r')
                       + file.errorString());
}

QString DefaultDataNetPath() { return UserDataPath() + QStringLiteral("data/"); }

QString ConfiguredDataNetPath()
{
    const QString configured = ReadConfig(QStringLiteral("DataNetPath"));
    if (!configured.isEmpty())
        return configured;
    return DefaultDataNetPath();
}
