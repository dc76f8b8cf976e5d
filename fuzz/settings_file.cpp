// The per-machine settings file EFCONFIG.TXT as a hand (or another program) may leave it:
// every key reads, and writing one setting changes only its own line.
#include "FuzzSupport.h"
#include "core/shell/Config.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QELVO_FUZZ_TARGET(input)
{
    const QString folder = FuzzFolder() + QStringLiteral("settings/");
    QDir().mkpath(folder);
    SetAppPathOverride(folder);
    const QString path = ConfigFilePath();
    QFile file(path);
    FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the settings file opens");
    file.write(input.bytes());
    file.close();

    for (const char *key : {"DataNetPath", "DefaultStore_Sell", "=", "", "FuzzKey"})
        (void)ReadConfig(QString::fromLatin1(key));
    (void)ConfiguredDataNetPath();

    WriteConfig(QStringLiteral("FuzzKey"), QStringLiteral("值 1"));
    FuzzCheck(ReadConfig(QStringLiteral("FuzzKey")) == QStringLiteral("值 1"), "a written setting reads back");
    // Every other line keeps its bytes: each line of the old file that names no FuzzKey is
    // still in the new one.
    const QByteArray after = ReadAll(path);
    for (QByteArray line : input.bytes().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.toLower().contains("fuzzkey") || line.startsWith("\xEF\xBB\xBF"))
            continue;
        FuzzCheck(after.contains(line), "other lines keep their bytes");
    }
    WriteConfig(QStringLiteral("FuzzKey"), QString());
    SetAppPathOverride(QString());
}
