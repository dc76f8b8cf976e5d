// The bill windows and their dialogs on a fresh demo set, grabbed from the screen into PNGs for
// looking at them: a sale with a filled matrix and cells short of stock, quick entry by colour,
// the style picker, the bill picker, the store-stock display, the last bill of every other
// stock kind in its window and the count by counted quantities. Run under a window manager:
//   xvfb-run -a -s "-screen 0 1366x768x24" sh -c 'openbox & sleep 1; ./build/tests/bill_screenshot <out-dir>'
#include "core/bills/BarcodeRule.h"
#include "core/bills/BillLines.h"
#include "core/bills/BillList.h"
#include "core/data/DataModule.h"
#include "core/data/DbDataSet.h"
#include "core/data/OpData.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"
#include "core/shell/AccountSets.h"
#include "core/demo/DemoSetSession.h"
#include "core/shell/UserInfo.h"
#include "gui/bills/CountEntry.h"
#include "gui/bills/SelBillNo.h"
#include "gui/bills/SelInventory.h"
#include "gui/bills/BarcodeEntryPage.h"
#include "gui/bills/Sell.h"
#include "gui/bills/SizeColorInput.h"
#include "gui/bills/StoresStockDisp.h"
#include "gui/shell/AppFormats.h"
#include "gui/widgets/DBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

void Settle(int ms = 400)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

void GrabScreen(const QString &file)
{
    Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

// Shows a modal dialog, grabs the screen while it stands, closes it.
template <typename Dialog> void GrabModal(Dialog &dialog, const QString &file, std::function<void(Dialog &)> prepare = {})
{
    QTimer::singleShot(0, &dialog, [&] {
        if (prepare)
            prepare(dialog);
        GrabScreen(file);
        dialog.reject();
    });
    dialog.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyAppFormats();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    TDemoOptions options;
    options.years = 1;
    TDemoSetSession demo(options);
    CurrentUser().userName = QStringLiteral("管理员");
    CurrentUser().rights = QString(180, QLatin1Char('1'));
    TOpData &op = OpData();

    // A shop's sale: styles in their colours, a few sizes beyond what the shop holds.
    auto styles = op.QueryData(QStringLiteral("select i.cInvCode, g.ColorID from Inventory i inner join ColorGroup g"
                                              " on g.InventoryID=i.InventoryID order by i.cInvCode, g.ColorID limit 14"));
    const int shop = op.ScalarInt(QStringLiteral("select StoreID from OnHand group by StoreID order by count(*) desc limit 1"));
    const QList<TSizeColumn> sizes = LoadSizeColumns(op);

    TfrmSell sell;
    sell.showMaximized();
    Settle();
    sell.newBill();
    TBillDocument &doc = sell.document();
    doc.header().fieldByName(QStringLiteral("StoreID")).setValue(shop);
    doc.header().fieldByName(QStringLiteral("CustomerID")).setValue(op.ScalarInt(QStringLiteral("select min(CustomerID) from Customer")));
    doc.header().fieldByName(QStringLiteral("EmployName")).setValue(op.ScalarText(QStringLiteral("select min(Name) from Employ")));
    doc.header().fieldByName(QStringLiteral("cMemo")).setValue(QStringLiteral("门店零售"));
    int i = 0;
    for (styles->first(); !styles->eof() && i < 12; styles->next(), ++i) {
        // The sizes the style is made in (the window would ask about others).
        QList<int> made = StyleSizeIds(op, styles->field(0)->asString());
        if (made.isEmpty())
            for (const TSizeColumn &size : sizes)
                made << size.sizeId;
        QList<QPair<int, double>> cells;
        for (int s = 0; s < 5 && s < made.size(); ++s)
            if ((i + s) % 3 != 2)
                cells << qMakePair(made.at(s), double(1 + (i * 7 + s * 3) % 4 + (i == 2 && s == 1 ? 40 : 0)));
        doc.appendLine(styles->field(0)->asString(), styles->field(1)->asInteger(), cells);
    }
    doc.refreshShortages();
    sell.grid()->setFocus();
    sell.grid()->setCurrentIndex(sell.grid()->model()->index(3, sell.grid()->columnOf(SizeFieldName(sizes.at(1).sizeId))));
    GrabScreen(out + QStringLiteral("/sell.png"));
    // The cursor in a header field, and a refused scan said beside the barcode box.
    sell.headerControl(QStringLiteral("CustomerID"))->setFocus();
    GrabScreen(out + QStringLiteral("/sell_focus.png"));
    sell.barcodePage()->box()->setFocus();
    sell.barcodePage()->box()->setText(QStringLiteral("Z9999*0101"));
    sell.scanIntoLines(QStringLiteral("Z9999*0101"));
    GrabScreen(out + QStringLiteral("/sell_scan_refused.png"));

    // Quick entry by colour for the first style.
    {
        styles->first();
        TfrmSizeColorInput quick(styles->field(0)->asString(), QStringLiteral("样衣"), &sell);
        GrabModal<TfrmSizeColorInput>(quick, out + QStringLiteral("/quick_entry.png"), [&](TfrmSizeColorInput &d) {
            TDataSet &m = d.matrix();
            for (int r = 0; r < m.recordCount(); ++r) {
                m.setRecNo(r + 1);
                m.edit();
                m.fieldByName(SizeFieldName(sizes.at(r % 4).sizeId)).setValue(2 + r);
                m.fieldByName(SizeFieldName(sizes.at((r + 2) % 5).sizeId)).setValue(1);
                m.post();
            }
            m.first();
        });
    }
    {
        TfrmSelInventory picker(&sell);
        GrabModal<TfrmSelInventory>(picker, out + QStringLiteral("/style_picker.png"));
    }
    {
        TfrmSelBillNo picker(3, QStringLiteral("SellID"), QStringLiteral("销售单"), sell.layout().pickerColumns, &sell);
        GrabModal<TfrmSelBillNo>(picker, out + QStringLiteral("/bill_picker.png"), [](TfrmSelBillNo &p) {
            p.bills().setRecNo(4);
        });
    }
    {
        const QString style = op.ScalarText(QStringLiteral("select cInvCode from OnHand group by cInvCode, ColorID"
                                                           " order by count(distinct StoreID) desc limit 1"));
        const int colour = op.ScalarInt(QStringLiteral("select ColorID from OnHand where cInvCode=? group by ColorID"
                                                       " order by count(*) desc limit 1"), {style});
        TfrmStoresStockDisp display(style, colour, &sell);
        GrabModal<TfrmStoresStockDisp>(display, out + QStringLiteral("/store_stock.png"));
    }
    sell.showBill(-1);   // the typed sale is dropped without asking
    sell.close();

    // Every other kind's window on its last bill, in the size and place it opens with.
    for (BillKind kind : {BillKind::Purchase, BillKind::Instore, BillKind::PurBack, BillKind::SellBack, BillKind::Adjust,
                          BillKind::CheckInv, BillKind::Stock}) {
        std::unique_ptr<TfrmBill> window = CreateBillWindow(kind);
        const QList<int> keys = BillKeys(op, int(kind));
        window->showBill(keys.isEmpty() ? -1 : keys.last());
        PlaceBillWindow(*window, nullptr);
        if (window->layout().maximised)
            window->showMaximized();
        else
            window->show();
        GrabScreen(out + QLatin1Char('/') + BillKindInfo(kind).cliName + QStringLiteral(".png"));
        window->close();
    }
    {
        TfrmCountEntry count(shop);
        GrabModal<TfrmCountEntry>(count, out + QStringLiteral("/count_entry.png"), [&](TfrmCountEntry &d) {
            int n = 0;
            for (styles->first(); !styles->eof() && n < 5; styles->next(), ++n)
                d.counted().appendLine(styles->field(0)->asString(), styles->field(1)->asInteger(),
                                       {{sizes.at(0).sizeId, double(n + 2)}, {sizes.at(2).sizeId, 0.0}});
        });
    }
    return 0;
}
