// What closing the program costs on a large account set: the compaction (VACUUM in place, under
// the database's own lock) and the copy into the rotating backup slot.
//   ./build/bench/shutdown_bench [size rows, default 2000000]
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/Schema.h"
#include "core/shell/AccountSetDatabase.h"
#include "core/data/SqliteStatement.h"
#include "core/shell/AccountBackup.h"
#include "core/foundation/AppError.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // The argument is the total number of size rows, 2,000,000 by default. The numbers of bills
    // and lines follow from it.
    const int sizeRows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 2000000;
    // 5 sizes a line times 20 lines a bill gives 100 size rows per bill.
    const int sizesPerLine = 5, linesPerBill = 20;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("spData.mdb"));
    CreateAccountSetDatabase(file);
    QElapsedTimer timer;
    timer.start();
    {
        const QSqlDatabase db = OpenSqliteConnection(QStringLiteral("bench"), file);
        // All the inserts run in one transaction, which is committed after the loops.
        TTransaction t(db);
        SqliteStatement head(db, QStringLiteral("insert into Sell(SellID,cCode,dDate,StoreID,iAuditing) values(?,?,?,?,1)"));
        SqliteStatement line(db, QStringLiteral("insert into SellD(SellID,ItemNo,cInvCode,ColorID,iNum,iPrice,iMoney)"
                                                " values(?,?,?,?,?,?,?)"));
        SqliteStatement size(db, QStringLiteral("insert into SellDS(SellID,ItemNo,SizeID,iNum) values(?,?,?,?)"));
        // The default of 2,000,000 size rows gives 20,000 bills and 400,000 lines. Any remainder
        // below 100 rows is dropped.
        const int bills = sizeRows / (sizesPerLine * linesPerBill);
        for (int b = 1; b <= bills; ++b) {
            // The prepared statement is reset before each bind so the same statement can run again
            // for the next bill.
            head.reset();
            head.bind({b, QStringLiteral("XS%1").arg(b, 8, 10, QLatin1Char('0')),
                       QDate(2024, 1, 1).addDays(b % 700).toString(QStringLiteral("yyyy-MM-dd")), 1 + b % 50});
            head.run();
            for (int l = 1; l <= linesPerBill; ++l) {
                line.reset();
                // Codes cycle through K0000 to K2999 and colours through 1 to 8. Quantities and
                // prices are the same on every line.
                line.bind({b, l, QStringLiteral("K%1").arg((b * 7 + l) % 3000, 4, 10, QLatin1Char('0')), 1 + l % 8,
                           5.0, 99.0, 495.0});
                line.run();
                for (int s = 1; s <= sizesPerLine; ++s) {
                    size.reset();
                    size.bind({b, l, s, 1.0});
                    size.run();
                }
            }
        }
        t.commit();
        // Deleted rows leave free pages, as a year of edits does.
        SqliteStatement prune(db, QStringLiteral("delete from SellDS where SellID % 10 = 0"));
        // Runs after the commit and removes the size rows of every tenth bill, a tenth of all size
        // rows.
        prune.run();
    }
    // The connection is closed before the file is compacted, copied and reopened.
    CloseSqliteConnection(QStringLiteral("bench"));
    out << "filled " << sizeRows << " size rows in " << timer.elapsed() << " ms, file "
        << QFileInfo(file).size() / (1024 * 1024) << " MB\n";

    timer.restart();
    bool compacted = true;
    // A compaction failure reported as AppError is printed as failed instead of ending the run.
    try {
        CompactAccountSetFile(file);
    } catch (const AppError &) {
        compacted = false;
    }
    out << "compaction: " << timer.elapsed() << " ms (" << (compacted ? "done" : "failed") << "), file "
        << QFileInfo(file).size() / (1024 * 1024) << " MB\n";
    timer.restart();
    const bool copied = RotatingBackup(file, dir.path() + QLatin1Char('/'), QStringLiteral("bench"), QDate::currentDate());
    out << "rotating backup: " << timer.elapsed() << " ms (" << (copied ? "done" : "failed") << ")\n";

    timer.restart();
    {
        const QSqlDatabase db = OpenSqliteConnection(QStringLiteral("bench"), file);
        // Reopening the file and reading the schema version times a fresh open after the
        // compaction.
        TOpData op(db);
        op.GetSchemaVersion();
        out << "open and read the schema version: " << timer.elapsed() << " ms\n";
    }
    // Closed after the block, so the database handle inside it is destroyed first.
    CloseSqliteConnection(QStringLiteral("bench"));
    return 0;
}
