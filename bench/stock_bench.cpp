// Bills and stock on a large generated set: saving and auditing sales bills, loading them, one
// style's stock in every store, and the whole stock rebuild against a plain aggregate over the
// same size rows.
//   ./build/bin/qelvo-cli demo --data /work/data-big --code big --stores 50 --styles 3000 --years 2
//   ./build/bench/stock_bench /work/data-big big [bills]
#include "core/bills/BillDocument.h"
#include "core/bills/BillOperations.h"
#include "core/bills/StockEngine.h"
#include "core/bills/StockMovements.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"
#include "core/demo/DemoSetSession.h"
#include "core/shell/AccountSets.h"
#include "core/data/DbDataSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <random>
#include <ctime>

namespace {

// Collects timings in milliseconds and answers percentile queries over them; at() sorts the list
// in place on every call, so samples can keep being added between queries.
struct Figures {
    QList<double> ms;
    void add(double v) { ms << v; }
    double at(double q)
    {
        std::sort(ms.begin(), ms.end());
        // The sample at index floor(q * n), capped at the last one, is returned, and 0 when there
        // are none; with 200 samples, q = 0.5 reads index 100 and q = 0.95 reads index 190.
        return ms.isEmpty() ? 0 : ms.at(std::min<qsizetype>(ms.size() - 1, qsizetype(q * ms.size())));
    }
};

// nsecsElapsed is in nanoseconds; dividing by 1e6 gives fractional milliseconds.
double Elapsed(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// CPU time of this thread in ms: the part of a save that is our work, not waiting for the disk
// to confirm the commit (which on a shared machine varies tenfold).
double CpuMs()
{
    timespec ts{};
    // CLOCK_THREAD_CPUTIME_ID counts only CPU time spent by the calling thread, so time blocked on
    // I/O is excluded.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs a query to its last row, as a report would read it.
qint64 Drain(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    SqliteStatement st(db, sql);
    st.bind(params);
    // Rows are only counted, never copied out, so the timing covers the query's execution and
    // stepping alone.
    qint64 rows = 0;
    while (st.step())
        ++rows;
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString data = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/data-big/");
    const QString code = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("big");
    // A third argument that is not a number converts to 0, which runs no sales bills and leaves
    // their figures empty, so they print as 0.
    const int bills = argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 200;
    // The data folder is given a trailing slash before it is handed to the demo session.
    QString dir = data.endsWith(QLatin1Char('/')) ? data : data + QLatin1Char('/');

    TDemoSetSession demo(dir, code);
    TOpData &op = demo.op();
    const QSqlDatabase db = op.database();
    const QString file = AccountDatabaseFile(demo.dataNetPath(), code);
    TBillContext context = ReadBillContext(op, QStringLiteral("bench"), demo.beginMonth());

    // Only bill kinds marked as stock bills are counted, giving the number of size rows the stock
    // rebuild later has to read.
    qint64 sizeRows = 0;
    for (const TBillKindInfo &k : BillKinds())
        if (k.stockBill)
            sizeRows += op.ScalarInt(QStringLiteral("select count(*) from %1").arg(k.sizeTable()));
    out << "set " << file << ": " << QFileInfo(file).size() / (1024 * 1024) << " MiB, " << sizeRows << " size rows, "
        << op.ScalarInt(QStringLiteral("select count(*) from Sell")) << " sales bills, "
        << op.ScalarInt(QStringLiteral("select count(*) from OnHand")) << " on-hand rows\n";

    // Tops in six sizes, in a shop, to a retail customer.
    auto styles = op.QueryData(QStringLiteral("select i.cInvCode, min(g.ColorID) as ColorID from Inventory i inner join ColorGroup g"
                                              " on g.InventoryID=i.InventoryID where i.SizeGID=2 group by i.cInvCode"));
    // Each entry is a style code with the smallest ColorID of its colour group, taken from items
    // whose SizeGID is 2.
    QList<QPair<QString, int>> tops;
    for (styles->first(); !styles->eof(); styles->next())
        tops.append({styles->field(0)->asString(), styles->field(1)->asInteger()});
    // Without at least one style the random picks below would take a remainder by zero, so the run
    // stops here with exit code 1.
    if (tops.isEmpty()) {
        out << "no styles in six sizes\n";
        return 1;
    }
    // All sales bills go to the store with the highest StoreID.
    const int store = op.ScalarInt(QStringLiteral("select max(StoreID) from Store"));
    // A fixed seed makes every run draw the same sequence of styles; the same generator is used by
    // the purchase and stock sections too.
    std::mt19937 rng(7);
    Figures save, saveCpu, load, entry;
    QList<int> keys;
    // Each round times three phases apart: building the bill and entering its 20 lines, the save
    // (wall time and thread CPU time), and loading the saved bill again by its new key.
    for (int b = 0; b < bills; ++b) {
        QElapsedTimer t;
        t.start();
        TBillDocument doc(op, context, BillKind::Sell);
        doc.newBill();
        doc.header().fieldByName(QStringLiteral("StoreID")).setValue(store);
        doc.header().fieldByName(QStringLiteral("CustomerID")).setValue(1);
        for (int l = 0; l < 20; ++l) {
            // Styles are drawn with replacement here, so one sales bill may hold the same style on
            // several lines.
            const auto &[style, colour] = tops.at(int(rng() % quint32(tops.size())));
            doc.appendLine(style, colour, {{1, 1}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 1}});
        }
        entry.add(Elapsed(t));
        t.restart();
        // CPU time is sampled right before save() so that the difference covers the save alone,
        // not the line entry timed above.
        const double cpu = CpuMs();
        doc.save();
        save.add(Elapsed(t));
        saveCpu.add(CpuMs() - cpu);
        // Keys are kept so that every sales bill made here is deleted at the very end.
        keys << doc.key();
        t.restart();
        doc.load(doc.key());
        load.add(Elapsed(t));
    }
    out << QStringLiteral("sales bill of 20 lines x 6 sizes, %1 bills: save + audit p50 %2 ms, p95 %3 ms (CPU p50 %7 ms);"
                          " entering the lines p50 %4 ms; loading p50 %5 ms, p95 %6 ms\n")
               .arg(bills)
               .arg(save.at(0.5), 0, 'f', 1)
               .arg(save.at(0.95), 0, 'f', 1)
               .arg(entry.at(0.5), 0, 'f', 1)
               .arg(load.at(0.5), 0, 'f', 1)
               .arg(load.at(0.95), 0, 'f', 1)
               .arg(saveCpu.at(0.5), 0, 'f', 1);

    // A purchase of 20 styles saved (and so audited) in price mode 1, then in mode 2, where each
    // style's moving cost follows. The first purchase in mode 2 counts the cost totals of the
    // whole set once; it is shown apart.
    {
        // Purchases come from the lowest VendorID into the store with the lowest StoreID.
        const int vendor = op.ScalarInt(QStringLiteral("select min(VendorID) from Vendor"));
        const int warehouse = op.ScalarInt(QStringLiteral("select min(StoreID) from Store"));
        // Every item's iInvCPrice is captured before any purchase, because saving purchases in
        // price mode 2 moves these costs; they are written back after the purchases are deleted.
        QHash<QString, QVariant> costs;
        auto items = op.QueryData(QStringLiteral("select cInvCode, iInvCPrice from Inventory"));
        for (items->first(); !items->eof(); items->next())
            costs.insert(items->field(0)->asString(), items->field(1)->value());
        QList<int> purchases;
        QString figures;
        double firstInMode2 = 0;
        for (int mode : {1, 2}) {
            // A copy of the context with only priceMode changed, so the sales context used later
            // stays in its own mode.
            TBillContext modeContext = context;
            modeContext.priceMode = mode;
            Figures saves;
            // 30 purchases per mode; the first one in mode 2 is kept out of the percentiles, so
            // mode 2's p50 and p95 come from 29 samples and mode 1's from 30.
            for (int b = 0; b < 30; ++b) {
                TBillDocument doc(op, modeContext, BillKind::Purchase);
                doc.newBill();
                doc.header().fieldByName(QStringLiteral("VendorID")).setValue(vendor);
                doc.header().fieldByName(QStringLiteral("StoreID")).setValue(warehouse);
                QSet<QString> chosen;
                // The loop ends only once 20 distinct styles have been drawn, so it needs tops to
                // hold at least 20 styles.
                while (chosen.size() < 20) {
                    const auto &[style, colour] = tops.at(int(rng() % quint32(tops.size())));
                    if (chosen.contains(style))
                        continue;
                    chosen.insert(style);
                    doc.appendLine(style, colour, {{1, 2}, {2, 3}, {3, 3}, {4, 2}}, 50.0);
                }
                // Only the save is timed here; building the purchase and entering its lines are
                // not counted.
                QElapsedTimer t;
                t.start();
                doc.save();
                if (mode == 2 && b == 0)
                    firstInMode2 = Elapsed(t);
                else
                    saves.add(Elapsed(t));
                purchases << doc.key();
            }
            figures += QStringLiteral("price mode %1 p50 %2 ms, p95 %3 ms; ")
                           .arg(mode)
                           .arg(saves.at(0.5), 0, 'f', 1)
                           .arg(saves.at(0.95), 0, 'f', 1);
        }
        out << QStringLiteral("purchase of 20 styles, save + audit: %1first in mode 2 (counts the cost totals) %2 ms\n")
                   .arg(figures)
                   .arg(firstInMode2, 0, 'f', 0);
        // The cost snapshot is written back after the deletions, so whatever deleting the
        // purchases does to iInvCPrice, each item ends with its value from before the purchases.
        TBillOperations cleanup(op, context);
        for (int key : purchases)
            cleanup.DeleteBill(BillKindInfo(BillKind::Purchase), key);
        // All the cost updates go into one transaction, committed once at the end.
        TTransaction restore(op.database());
        for (auto it = costs.cbegin(); it != costs.cend(); ++it)
            op.ExecCommandParams(QStringLiteral("update Inventory set iInvCPrice=? where cInvCode=?"), {it.value(), it.key()});
        restore.commit();
    }

    Figures styleStock;
    // 200 lookups of random styles, which may repeat; each reads every on-hand row of that style
    // across all stores, joined to the store name.
    for (int i = 0; i < 200; ++i) {
        const QString style = tops.at(int(rng() % quint32(tops.size()))).first;
        QElapsedTimer t;
        t.start();
        Drain(db, QStringLiteral("select o.StoreID, s.cStoName, o.ColorID, o.SizeID, o.iNum from OnHand o inner join Store s"
                                 " on s.StoreID=o.StoreID where o.cInvCode=? order by s.cStoName, o.ColorID, o.SizeID"),
              {style});
        styleStock.add(Elapsed(t));
    }
    out << QStringLiteral("one style's stock in every store: p50 %1 ms, p95 %2 ms\n")
               .arg(styleStock.at(0.5), 0, 'f', 2)
               .arg(styleStock.at(0.95), 0, 'f', 2);

    // The reference: the same size rows summed per store, style, colour and size, read to the
    // end without writing anything.
    TMovementFilter filter;
    // The movements read start from the context's opening month, with dates from the start of its
    // period in yyyy-MM-dd form.
    filter.openingMonth = context.openingMonth();
    filter.dateFrom = context.periodStart().toString(QStringLiteral("yyyy-MM-dd"));
    const TSqlText movements = StockMovementsSql(filter);
    QElapsedTimer t;
    t.start();
    // The movement SQL becomes a subquery grouped by the four keys of an on-hand row, so the
    // number of groups can be set beside the number of on-hand rows after the rebuild.
    const qint64 groups = Drain(db, QStringLiteral("select StoreID, cInvCode, ColorID, SizeID, sum(iNum) from (%1) m"
                                                   " group by StoreID, cInvCode, ColorID, SizeID").arg(movements.sql),
                                movements.params);
    const double reference = Elapsed(t);
    t.restart();
    // The rebuild runs after the reference aggregate and while the sales bills are still saved, so
    // both read the same size rows.
    TStockEngine(op, context).RebuildOnHandForAll();
    const double rebuild = Elapsed(t);
    // The ratio is rebuild time over reference time: 1200 ms against 400 ms prints 3.00.
    out << QStringLiteral("full rebuild %1 ms (%2 on-hand rows); reference aggregate %3 ms (%4 groups); ratio %5\n")
               .arg(rebuild, 0, 'f', 0)
               .arg(op.ScalarInt(QStringLiteral("select count(*) from OnHand")))
               .arg(reference, 0, 'f', 0)
               .arg(groups)
               .arg(rebuild / reference, 0, 'f', 2);

    // The set stays as it was generated.
    TBillOperations ops(op, context);
    // The sales bills are deleted last; the purchases were already removed and their costs
    // restored above.
    for (int key : keys)
        ops.DeleteBill(BillKindInfo(BillKind::Sell), key);
    return 0;
}
