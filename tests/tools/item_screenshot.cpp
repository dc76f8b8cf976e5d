// Opens the item, size, size-group, barcode and label windows on a fresh demo account set and
// grabs each from the screen, frame included, into a PNG, for looking at them:
//   xvfb-run -a -s "-screen 0 1366x768x24" sh -c 'openbox & sleep 1; ./build/tests/item_screenshot <out-dir>'
#include "core/bills/BarcodeLabels.h"
#include "core/bills/BarcodeRule.h"
#include "core/data/DataModule.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"
#include "core/shell/AccountOpen.h"
#include "core/demo/DemoSetSession.h"
#include "core/shell/UserInfo.h"
#include "gui/bills/BarcodeLabelPainter.h"
#include "gui/bills/BarcodeLabelsDialog.h"
#include "gui/bills/BarcodeRuleWindow.h"
#include "gui/bills/IBarcode.h"
#include "gui/masterdata/Inventory.h"
#include "gui/masterdata/InvStock.h"
#include "gui/masterdata/SelColor.h"
#include "gui/masterdata/SizeG.h"
#include "gui/shell/AppFormats.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

namespace {

QString g_out;

// Twenty passes with a 15 ms sleep each give the window manager about 300 ms to map and frame the
// window.
void Settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(15);
    }
}

// The window as the screen shows it, with the window manager's frame; the widget itself when
// no screen can be read.
void Shot(QWidget *w, const QString &name)
{
    // A dialog may be passed as well as a top-level window; the shot always covers its top-level
    // window.
    QWidget *window = w->window();
    window->show();
    window->raise();
    // Raising and activating puts the window over the ones shown before, which matters because the
    // screen, not the widget, is read.
    window->activateWindow();
    Settle();
    // frameGeometry() includes the window manager's frame, so the grabbed rectangle covers title
    // bar and borders as well as the client area.
    QPixmap pixmap = QGuiApplication::primaryScreen()->grabWindow(0, window->frameGeometry().x(),
                                                                  window->frameGeometry().y(),
                                                                  window->frameGeometry().width(),
                                                                  window->frameGeometry().height());
    // A null pixmap means the screen could not be read, so the widget is rendered without its
    // frame.
    if (pixmap.isNull())
        pixmap = window->grab();
    pixmap.save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void Centre(QWidget *w)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only width and height are used, not the frame, so a 800x560 window on a 1366x768 area
    // centred at 683,384 goes to 283,104.
    w->move(screen.center() - QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyAppFormats();
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_out);

    // A demo set with default options, opened as the current set for the windows below.
    TDemoSetSession demo;
    CurrentUser().userName = QStringLiteral("管理员");
    TBarcodeRule rule;
    rule.scheme = TBarcodeRule::Separator;
    rule.separator = QStringLiteral("*");
    rule.sepSize = {1, 2, true};
    rule.sepColor = {3, 2, true};
    rule.sepPrice = {5, 4, true};
    // The rule is stored in the set's simple values and then reloaded, so the windows below work
    // with this '*'-separated rule.
    StoreBarcodeRule(SimpleValues(), rule);
    LoadBarcodeRule();
    {
        TfrmInventory items;
        // Width from the size hint, height fixed at 560.
        items.resize(items.sizeHint().width(), 560);
        Centre(&items);
        Shot(&items, QStringLiteral("TfrmInventory"));
        // The style code and name are read from the items window's current record and reused by
        // the colour, stock-limit, barcode and label windows.
        const QString style = items.dataSet()->fieldByName(QStringLiteral("cInvCode")).asString();
        const QString name = items.dataSet()->fieldByName(QStringLiteral("cInvName")).asString();
        TfrmInventoryEdit *edit = items.itemDialog();
        Centre(edit);
        Shot(edit, QStringLiteral("TfrmInventoryEdit"));
        // Each window is hidden after its shot so it does not stand over the next one.
        edit->hide();

        TfrmSelColor colors(edit->colorBox()->text());
        Centre(&colors);
        Shot(&colors, QStringLiteral("TfrmSelColor"));
        colors.hide();
        TfrmInvStock limits(style);
        Centre(&limits);
        Shot(&limits, QStringLiteral("TfrmInvStock"));
        limits.hide();
        TfrmIBarcode codes(style, name);
        // scan() takes the text put in the scan box, so the window is shot after it has handled
        // that code.
        codes.scanBox()->setText(QStringLiteral("6901234567892"));
        codes.scan();
        Centre(&codes);
        Shot(&codes, QStringLiteral("TfrmIBarcode"));
        codes.hide();

        // The label window gets the current style and the string NOSUCH as its style list.
        TfrmBarcodeLabels labels({style, QStringLiteral("NOSUCH")}, style);
        Centre(&labels);
        Shot(&labels, QStringLiteral("TfrmBarcodeLabels"));
        const TLabelPlan plan = labels.plan();
        // Only the first planned label is rendered and saved as label.png; with no labels planned,
        // no file is written.
        if (!plan.labels.isEmpty())
            RenderBarcodeLabel(plan.labels.first(), TLabelStock::Roll, 300).save(g_out + QStringLiteral("/label.png"));
        labels.hide();
        items.hide();
    }
    {
        TMasterDataListWindow sizes(MasterDataKind::Size);
        sizes.resize(sizes.sizeHint());
        Centre(&sizes);
        Shot(&sizes, QStringLiteral("TfrmSize"));
        Centre(sizes.editDialog());
        // The edit dialog is centred and shot on its own, then hidden before the list window.
        Shot(sizes.editDialog(), QStringLiteral("TfrmSizeEdit"));
        sizes.editDialog()->hide();
        sizes.hide();
    }
    {
        TfrmSizeG groups;
        groups.resize(groups.sizeHint());
        Centre(&groups);
        Shot(&groups, QStringLiteral("TfrmSizeG"));
        TfrmSizeGEdit *edit = groups.sizeGroupDialog();
        Centre(edit);
        Shot(edit, QStringLiteral("TfrmSizeGEdit"));
        edit->hide();
        groups.hide();
    }
    {
        TfrmBarcodeRule window;
        // The trial text uses the same '*' separator as the rule stored above. The window is not
        // hidden; it closes when the block ends.
        window.trialBox()->setText(QStringLiteral("M23TX001*0201"));
        Centre(&window);
        Shot(&window, QStringLiteral("TfrmBarcodeRule"));
    }
    return 0;
}
