// The sales window on a chain's set: opening a bill of 200 lines in the window (header, lines,
// stock marks, the grid drawn), saving it again (lines, size rows, audit and stock in one
// transaction), and opening the bill picker over every sales bill of the set. The work is done
// on a copy of the set, which stays as generated.
//   QT_QPA_PLATFORM=offscreen ./build/bench/bill_window_bench /work/data-big big [runs]
#include "core/bills/BillDocument.h"
#include "core/bills/BillLines.h"
#include "core/data/DataModule.h"
#include "core/data/DbDataSet.h"
#include "core/data/DatabaseCopy.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/shell/AccountSets.h"
#include "core/shell/UserInfo.h"
#include "gui/bills/SelBillNo.h"
#include "gui/bills/Sell.h"
#include "gui/widgets/DBGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

// Converts nanoseconds to milliseconds and keeps the fraction.
double Elapsed(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The list is taken by value, so sorting leaves the caller's list untouched. An even count gives
// the upper middle value: {1,2,3,4} gives 3. An empty list gives 0.
double Median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString data = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/data-big/");
    const QString code = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("big");
    // The third argument is the number of runs, 5 by default. Each run times the window, the save,
    // the picker, the search and the sort once.
    const int runs = argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 5;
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
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("spData.mdb"));
    QElapsedTimer copying;
    copying.start();
    // All work is done on a copy in the scratch folder, so the generated set is unchanged from one
    // benchmark run to the next.
    BackupDatabaseFileTo(AccountDatabaseFile(dir, code), file);
    out << "copied the set in " << qint64(Elapsed(copying)) << " ms\n";

    const QSqlDatabase db = OpenSqliteConnection(QStringLiteral("bench"), file);
    App().opData = std::make_shared<TOpData>(db);
    App().beginMonth = beginMonth;
    CurrentUser().userName = QStringLiteral("bench");
    CurrentUser().rights = QString(180, QLatin1Char('1'));
    TOpData &op = *App().opData;
    out << "sales bills: " << op.ScalarInt(QStringLiteral("select count(*) from Sell")) << "\n";

    // A 200-line sale of styles in their own colours, two pieces in each of four sizes.
    auto styles = op.QueryData(QStringLiteral("select i.cInvCode, min(g.ColorID) from Inventory i inner join ColorGroup g"
                                              " on g.InventoryID=i.InventoryID group by i.cInvCode limit 200"));
    const QList<TSizeColumn> sizes = LoadSizeColumns(op);
    int key = 0;
    {
        // The document lives in its own block, so it is gone before any window opens. Only the key
        // of the saved bill is carried out.
        TBillDocument doc(op, CurrentBillContext(), BillKind::Sell);
        doc.newBill();
        doc.header().fieldByName(QStringLiteral("StoreID")).setValue(op.ScalarInt(QStringLiteral("select max(StoreID) from Store")));
        doc.header().fieldByName(QStringLiteral("CustomerID")).setValue(op.ScalarInt(QStringLiteral("select min(CustomerID) from Customer")));
        for (styles->first(); !styles->eof(); styles->next())
            doc.appendLine(styles->field(0)->asString(), styles->field(1)->asInteger(),
                           {{sizes.at(0).sizeId, 2}, {sizes.at(1).sizeId, 2}, {sizes.at(2).sizeId, 2}, {sizes.at(3).sizeId, 2}});
        doc.save();
        key = doc.key();
    }
    // Counting the SellD rows under the saved key shows how many lines the save actually wrote.
    out << "bill of " << op.ScalarInt(QStringLiteral("select count(*) from SellD where SellID=?"), {key}) << " lines\n";

    // Every run adds one entry to each list. The opening time is the window time plus the time to
    // show the bill.
    QList<double> opening, showing, saving, picking, searching, sorting, windowOpen;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        // A new window is built on every run, so its construction is inside each opening time.
        TfrmSell window;
        window.resize(1366, 768);
        window.show();
        windowOpen << Elapsed(t);
        t.restart();
        window.showBill(key);
        // The repaint is forced here so the measured time includes drawing the grid, not only
        // loading it.
        window.grid()->repaint();
        showing << Elapsed(t);
        opening << windowOpen.last() + showing.last();

        // A size cell changed, then saved: the old count out, the new one in, audited.
        window.editBill();
        TDataSet &lines = window.document().lines();
        // Each run edits a different line, from 100 to 149, and writes 3 + run into it. The save
        // therefore always has a real change to store.
        lines.setRecNo(100 + run % 50);
        lines.edit();
        lines.fieldByName(SizeFieldName(sizes.at(0).sizeId)).setValue(3 + run);
        lines.post();
        // The timer restarts after the edit, so only saveBill is measured.
        t.restart();
        // A refused save ends the benchmark with status 1 instead of printing a meaningless time.
        if (!window.saveBill()) {
            out << "the save was refused\n";
            return 1;
        }
        saving << Elapsed(t);
        window.hide();

        t.restart();
        // The picker is rebuilt inside the timing on every run, so its opening time includes
        // construction.
        TfrmSelBillNo picker(3, QStringLiteral("SellID"), QStringLiteral("销售单"), {
            TFieldAttrib("cCode", "单号", 80), TFieldAttrib("dDate", "日期", 80), TFieldAttrib("cUserName", "操作员", 80),
            TFieldAttrib("cCusShortName", "客户", 100), TFieldAttrib("cStoName", "出货仓", 100),
            TFieldAttrib("iNum", "数量", 60), TFieldAttrib("iMoney", "金额", 60), TFieldAttrib("iAuditing", "审核", 60)});
        picker.show();
        picker.grid()->repaint();
        picking << Elapsed(t);
        // The counts are printed on the first run only, since the edits change no bill's
        // existence.
        if (run == 0)
            out << "picker lists " << picker.totalRows() << " bills, " << picker.bills().recordCount() << " read\n";

        // 模糊 search in the bill numbers, then a title click on the amount: both read the database.
        t.restart();
        // The search column is chosen by its item data, cCode, not by its position in the list.
        picker.searchColumn()->setCurrentIndex(picker.searchColumn()->findData(QStringLiteral("cCode")));
        picker.searchText()->setText(QStringLiteral("0001"));
        picker.fuzzy()->setChecked(true);
        picker.search();
        picker.grid()->repaint();
        searching << Elapsed(t);
        if (run == 0)
            out << "模糊 search finds " << picker.totalRows() << " bills\n";
        t.restart();
        // The amount column is found by name, so the click does not depend on the order of the
        // columns.
        picker.grid()->titleClicked(picker.grid()->columnOf(QStringLiteral("iMoney")), Qt::NoModifier);
        picker.grid()->repaint();
        sorting << Elapsed(t);
    }
    // Every figure is the median over the runs, printed beside its target for comparison.
    out << QStringLiteral("sales window (median of %1): window %2 ms + 200-line bill shown %3 ms = open %4 ms"
                          " (target 200); save + audit %5 ms (target 50); bill picker open %6 ms (target 1000),\n"
                          "  模糊 search %7 ms, title-click sort %8 ms\n")
               .arg(runs)
               .arg(Median(windowOpen), 0, 'f', 1)
               .arg(Median(showing), 0, 'f', 1)
               .arg(Median(opening), 0, 'f', 1)
               .arg(Median(saving), 0, 'f', 1)
               .arg(Median(picking), 0, 'f', 1)
               .arg(Median(searching), 0, 'f', 1)
               .arg(Median(sorting), 0, 'f', 1);
    // The shared data object and its connection are released before main returns.
    App().opData.reset();
    return 0;
}
