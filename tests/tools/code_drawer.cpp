// Draws bill codes and keys from an account-set file in a loop and prints them, one per line:
// another process working in the same set, for the tests that share one file between processes.
//
//   code_drawer <database> <prefix> <count> [options]
//     --wait-for-go         print "ready" once the set is open, then wait for a line on stdin
//     --until-eof           stop early when stdin is closed (a writer that runs "until told")
//     --pause-us N          sleep N microseconds between two draws, outside any transaction
//     --without-set-lock    open the file as a sqlite3 shell would, without the set-in-use lock
//
// Each draw prints "<code> <key>"; at the end "# longest-ms <ms>" gives the longest single draw.
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <poll.h>
#include <unistd.h>

namespace {

bool StdinClosed()
{
    pollfd in{0, POLLIN, 0};
    if (::poll(&in, 1, 0) <= 0)
        return false;
    char buffer[256];
    return ::read(0, buffer, sizeof buffer) <= 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const bool waitForGo = args.removeAll(QStringLiteral("--wait-for-go")) > 0;
    const bool untilEof = args.removeAll(QStringLiteral("--until-eof")) > 0;
    const bool withoutSetLock = args.removeAll(QStringLiteral("--without-set-lock")) > 0;
    unsigned long pauseUs = 0;
    if (const int at = args.indexOf(QStringLiteral("--pause-us")); at >= 0 && at + 1 < args.size()) {
        pauseUs = args.at(at + 1).toULong();
        args.remove(at, 2);
    }
    QTextStream out(stdout);
    try {
        TDM dm;
        const QString connection = QStringLiteral("code_drawer_raw");
        QSqlDatabase db;
        if (withoutSetLock) {
            db = OpenSqliteConnection(connection, args.at(1));
        } else {
            dm.openDatabase(args.at(1));
            db = dm.database();
        }
        TOpData op(db);
        if (waitForGo) {
            out << "ready" << Qt::endl;
            QTextStream(stdin).readLine();
        }
        const int count = args.at(3).toInt();
        qint64 longest = 0;
        QElapsedTimer draw;
        for (int i = 0; i < count; ++i) {
            if (untilEof && StdinClosed())
                break;
            draw.start();
            const QString code = op.GetNextBillCode(args.at(2), QStringLiteral("0612"));
            const int key = op.GetNextID(QStringLiteral("Customer"));
            longest = std::max(longest, draw.elapsed());
            out << code << ' ' << key << Qt::endl;
            if (pauseUs > 0)
                QThread::usleep(pauseUs);
        }
        out << "# longest-ms " << longest << Qt::endl;
        db = QSqlDatabase();
        if (withoutSetLock)
            CloseSqliteConnection(connection);
    } catch (const AppError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
