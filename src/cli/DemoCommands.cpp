/*
 * Registers the "demo" command, which reads its options into a TDemoOptions, settles a data
 * directory, and calls CreateDemoAccountSet once. Option errors end the run with exit 2 before any
 * directory is made. A false result from the creation is reported as the set already existing:
 * exit 1, or exit 0 with --if-missing. On success it prints the counts, the time taken and the
 * directory.
 */
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"
#include "core/foundation/AppError.h"
#include "core/shell/Config.h"
#include "core/demo/DemoData.h"

#include <QDir>
#include <QElapsedTimer>

namespace {

// Throws when toInt fails or the value is negative, naming the option. For example, "12" gives 12,
// while "-1", "1.5" and text out of int range all throw.
int ToNumber(const QString &option, const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        throw AppError(QStringLiteral("%1 需要一个非负整数：%2").arg(option, text));
    return n;
}

int RunDemo(const QStringList &args, QTextStream &out, QTextStream &err)
{
    TDemoOptions options;
    bool ifMissing = false;
    QString dataDir;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Consumes the following argument by advancing the loop's own i, so the loop never sees it
        // as an option. For ["--code","x"], i goes from 0 to 1 and the loop then ends at 2. Used
        // on the last argument, it throws instead of reading past the end.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw AppError(a + QStringLiteral(" 后面缺少参数"));
            return args.at(++i);
        };
        if (a == QLatin1String("--if-missing"))
            ifMissing = true;
        else if (a == QLatin1String("--data"))
            dataDir = value();
        else if (a == QLatin1String("--code"))
            options.code = value();
        else if (a == QLatin1String("--name"))
            options.name = value();
        else if (a == QLatin1String("--stores"))
            options.shops = ToNumber(a, value());
        else if (a == QLatin1String("--styles"))
            options.styles = ToNumber(a, value());
        else if (a == QLatin1String("--years"))
            options.years = ToNumber(a, value());
        else if (a == QLatin1String("--seed"))
            options.seed = quint32(ToNumber(a, value()));
        else {
            // An unknown option stops the run before any directory is created.
            err << "unknown option: " << a << "\n";
            return 2;
        }
    }
    if (dataDir.isEmpty())
        dataDir = DefaultDataDirectory(err);
    // The directory always reaches CreateDemoAccountSet ending in '/', so "data" becomes "data/".
    if (!dataDir.endsWith(QLatin1Char('/')))
        dataDir += QLatin1Char('/');
    QDir().mkpath(dataDir);

    QElapsedTimer timer;
    timer.start();
    // With --if-missing, an existing set is a success and leaves it untouched. Without it, the
    // same case fails with exit 1.
    if (!CreateDemoAccountSet(dataDir, options)) {
        if (ifMissing) {
            out << QStringLiteral("帐套 %1 已存在，未作改动。\n").arg(options.code);
            return 0;
        }
        err << QStringLiteral("帐套 %1 已存在。\n").arg(options.code);
        return 1;
    }
    // The time shown covers only CreateDemoAccountSet, since the timer starts just before it.
    out << QStringLiteral("已创建帐套“%1”（%2）：%3 个门店和总仓库，%4 个款式，用时 %5 ms。\n数据目录：%6\n")
               .arg(options.name, options.code)
               .arg(options.shops)
               .arg(options.styles)
               .arg(timer.elapsed())
               .arg(QDir::toNativeSeparators(dataDir));
    return 0;
}

CliCommandRegistration demo({QStringLiteral("demo"),
                             QStringLiteral("[--if-missing] [--data <dir>] [--code demo] [--name 演示帐套] [--stores N]"
                                            " [--styles N] [--years N] [--seed N]  creates the demo account set: N shops"
                                            " besides the head warehouse (8), N styles (300), N years of bills (1);"
                                            " the same seed makes the same data; --if-missing leaves an existing set"
                                            " alone"),
                             RunDemo});

} // namespace
