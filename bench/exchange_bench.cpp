// The exchange files on a large generated set: one shop's bills of a period and every base table
// written to a folder, then read, checked and imported into a new set that has nothing yet, and
// imported again (the repeat that must write nothing), and a dry run.
//   ./build/bin/qelvo-cli demo --data /work/data-big --code big --stores 50 --styles 3000 --years 2
//   ./build/bench/exchange_bench /work/data-big big [days, default 31] [store key, default 2]
#include "core/bills/BillContext.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/exchange/BillSelection.h"
#include "core/exchange/ExchangeExport.h"
#include "core/exchange/ExchangeImport.h"
#include "core/exchange/ExchangeTables.h"
#include "core/shell/AccountSetDatabase.h"
#include "core/data/DbDataSet.h"
#include "core/shell/AccountSets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

namespace {

// CPU time of this thread in ms, apart from the waits for the disk.
double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Clock {
    QElapsedTimer wall;
    double cpu = CpuMs();
    Clock() { wall.start(); }
    QString text() const
    {
        return QStringLiteral("%1 ms (CPU %2 ms)").arg(double(wall.nsecsElapsed()) / 1e6, 0, 'f', 0).arg(CpuMs() - cpu, 0, 'f', 0);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString data = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/data-big/");
    const QString code = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("big");
    const int days = argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 31;
    const int store = argc > 4 ? QString::fromLatin1(argv[4]).toInt() : 2;
    const QString dir = data.endsWith(QLatin1Char('/')) ? data : data + QLatin1Char('/');
    QString beginMonth;
    {
        TAccountList list(dir);
        if (!list.locate(code)) {
            out << "no account set " << code << " in " << dir << "\n";
            return 1;
        }
        beginMonth = list.dataSet().fieldByName(QStringLiteral("cBeginDate")).asString();
    }
    TOpData source(OpenSqliteConnection(QStringLiteral("source"), AccountDatabaseFile(dir, code)));
    const QDate last = source.QueryData(QStringLiteral("select max(dDate) from Sell"))->field(0)->asDate();
    const QDate first = last.addDays(1 - days);
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("exchange"));

    Clock exportBase;
    ExportBaseTables(source, folder);
    out << "export of the 22 base tables: " << exportBase.text() << "\n";
    Clock exportBills;
    QList<TBillExport> bills;
    int count = 0;
    for (const TBillKindInfo *kind : ExchangeBillKinds()) {
        auto list = SelectKindBillsForExport(source, *kind, store, first, last);
        bills.append({kind, TickedBillKeys(*list, *kind)});
        count += int(bills.last().keys.size());
    }
    ExportBills(source, folder, bills);
    out << "export of " << count << " bills of store " << store << " (" << first.toString(Qt::ISODate) << " .. "
        << last.toString(Qt::ISODate) << "): " << exportBills.text() << "\n";

    const QString target = scratch.filePath(QStringLiteral("shop.mdb"));
    CreateAccountSetDatabase(target);
    TOpData shop(OpenSqliteConnection(QStringLiteral("shop"), target));
    const TBillContext context = ReadBillContext(shop, QStringLiteral("bench"), beginMonth);

    Clock read;
    const TExchangeFolder files = ReadExchangeFolder(shop, folder, ExchangeContent::Any);
    out << "reading and checking every file: " << read.text() << "\n";
    Clock dry;
    ImportExchangeFiles(shop, context, files, {}, true);
    out << "dry run: " << dry.text() << "\n";
    Clock firstImport;
    const TExchangeReport report = ImportExchangeFiles(shop, context, files, {}, false);
    out << "first import (" << report.count(ExchangeOutcome::Added) << " added): " << firstImport.text() << "\n";
    Clock repeat;
    const TExchangeReport again = ImportExchangeFiles(shop, context, files, {}, false);
    out << "repeat (" << again.count(ExchangeOutcome::Unchanged) << " unchanged, " << (again.changed() ? "WROTE" : "wrote nothing")
        << "): " << repeat.text() << "\n";
    return 0;
}
