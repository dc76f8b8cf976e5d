// Making a benchmark-sized account set and opening it:
//   ./build/bench/demo_set_bench [stores] [styles]
#include "core/data/DataModule.h"
#include "core/shell/AccountOpen.h"
#include "core/foundation/AppContext.h"
#include "core/demo/DemoData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    TDemoOptions options;
    options.code = QStringLiteral("bench");
    // The arguments are the number of stores, then the number of styles; the defaults are 50 and
    // 3000.
    options.shops = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50;
    options.styles = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 3000;

    QTemporaryDir dir;
    const QString data = dir.path() + QLatin1Char('/');
    QElapsedTimer timer;
    timer.start();
    // Only creating and filling the set is timed here. The set lives in the temporary directory
    // and goes when dir is destroyed.
    CreateDemoAccountSet(data, options);
    out << "create and fill " << options.shops << " shops, " << options.styles << " styles: " << timer.elapsed()
        << " ms\n";

    TDM dm;
    // Opening goes through the global App context, so its data module and data path are set first.
    // dm is a local object, so the context's pointer to it is cleared before main returns.
    App().dm = &dm;
    App().dataNetPath = data;
    timer.restart();
    OpenAccountSet(options.code, options.name, QString());
    out << "open the set (upgrade check, rights catalogue): " << timer.elapsed() << " ms\n";
    App().resetAccountSet();
    App().dm = nullptr;
    return 0;
}
