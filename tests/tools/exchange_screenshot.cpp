// The exchange windows on a demo set, grabbed from the screen into PNGs for looking at them: the
// head office's export of a shop's last week, a shop's own export, the import window with a
// folder opened, and the box that tells what an import did. Run under a window manager:
//   xvfb-run -a -s "-screen 0 1366x768x24" sh -c 'openbox & sleep 1; ./build/tests/exchange_screenshot <out-dir>'
#include "core/bills/BarcodeRule.h"
#include "core/bills/BillContext.h"
#include "core/data/DataModule.h"
#include "core/data/DbDataSet.h"
#include "core/data/OpData.h"
#include "core/data/SimpleValueDB.h"
#include "core/exchange/BillSelection.h"
#include "core/exchange/ExchangeExport.h"
#include "core/exchange/ExchangeImport.h"
#include "core/exchange/ExchangeTables.h"
#include "core/foundation/AppContext.h"
#include "core/shell/AccountSetDatabase.h"
#include "core/shell/AccountSets.h"
#include "core/demo/DemoData.h"
#include "core/shell/UserInfo.h"
#include "gui/exchange/ExportBills.h"
#include "gui/exchange/ImportServer.h"
#include "gui/shell/AppFormats.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/DataSetModel.h"
#include "gui/widgets/QtMessageService.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QQueue>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

// Unlike a fixed count of passes, this runs the event loop for ms milliseconds of wall time and
// sleeps 20 ms between passes, so timers and window-manager events have time to arrive. With the
// default 400 that is about twenty passes.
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
    // Window id 0 grabs the whole screen, so frames and any message box standing over the window
    // are in the picture.
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

// Real message boxes; the folders are given instead of asked for.
class ToolMessages final : public IMessageService {
public:
    // Folders handed out one per existingDirectory() call, in order. main enqueues one just before
    // each action that asks for a folder.
    QQueue<QString> folders;
    bool message(Kind kind, const QString &text, const QString &caption, DefaultAnswer answer) override
    {
        return m_real.message(kind, text, caption, answer);
    }
    std::optional<QString> inputText(const QString &c, const QString &p, const QString &i, bool pw) override
    {
        return m_real.inputText(c, p, i, pw);
    }
    // File dialogs always answer as if cancelled; only folder questions are answered from the
    // queue.
    std::optional<QString> openFileName(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> existingDirectory(const QString &, const QString &) override
    {
        // An empty queue answers as cancelled, so an ask without a matching enqueue gets nothing.
        return folders.isEmpty() ? std::nullopt : std::optional<QString>(folders.dequeue());
    }

private:
    QtMessageService m_real;
};

// Grabs the screen with the box that the action raises standing, then closes the box.
void GrabBoxOf(QAction *action, const QString &file)
{
    // The timer is armed before trigger() because the action may block in the box's modal loop.
    // After 300 ms the screen is grabbed with the box up, and closing the box lets trigger()
    // return.
    QTimer::singleShot(300, [file] {
        GrabScreen(file);
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    action->trigger();
}

void Centre(QWidget &w)
{
    // rect().center() is the widget's own centre in local coordinates. For an available area 0,0
    // 1366x768 (centre 682,383) and a 600x400 window (centre 299,199), the window moves to
    // 383,184.
    w.move(QGuiApplication::primaryScreen()->availableGeometry().center() - w.rect().center());
    w.show();
}

void OpenSet(TDM &dm, const QString &file)
{
    // The old TOpData and TSimpleValueDB are released before dm opens the new file, then rebuilt
    // on dm's new database. This is called for the demo set and again for the shop copy.
    App().opData.reset();
    App().simpleValues.reset();
    dm.openDatabase(file);
    App().opData = std::make_shared<TOpData>(dm.database());
    App().simpleValues = std::make_shared<TSimpleValueDB>(dm.database());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyAppFormats();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    ToolMessages messages;
    // Reset to nullptr at the end of main, before messages goes out of scope.
    SetMessageService(&messages);

    QTemporaryDir data;
    const QString dataNetPath = data.path() + QLatin1Char('/');
    TDemoOptions options;
    options.years = 1;
    options.shops = 4;
    options.styles = 60;
    // A one-year demo set with four shops and sixty styles, created under the temporary data
    // folder.
    CreateDemoAccountSet(dataNetPath, options);
    TDM dm;
    // The data module, data path and account code are put into App() before the set is opened.
    App().dm = &dm;
    App().dataNetPath = dataNetPath;
    App().accCode = options.code;
    {
        TAccountList list(dataNetPath);
        list.locate(options.code);
        // beginMonth comes from the cBeginDate column of the account-list row located by the demo
        // code.
        App().beginMonth = list.dataSet().fieldByName(QStringLiteral("cBeginDate")).asString();
    }
    OpenSet(dm, AccountDatabaseFile(dataNetPath, options.code));
    LoadBarcodeRule();
    CurrentUser().userName = QStringLiteral("管理员");
    CurrentUser().rights = QString(180, QLatin1Char('1'));

    // The latest sale date anchors both export windows. The head-office range last-6 to last
    // covers seven days inclusive.
    const QDate last = OpData().QueryData(QStringLiteral("select max(dDate) from Sell"))->field(0)->asDate();
    // The smallest store ID above 1 is taken as the shop whose bills are exported.
    const int shop = OpData().ScalarInt(QStringLiteral("select min(StoreID) from Store where StoreID>1"));
    {
        TfrmExportServer w;
        Centre(w);
        w.dtpBegin()->setDate(last.addDays(-6));
        w.dtpEnd()->setDate(last);
        w.cmbStore()->setCurrentIndex(w.cmbStore()->findData(shop));
        w.sbtnQuery()->trigger();
        w.tabs()->setCurrentIndex(4);
        TDBGrid *grid = w.grid(4);
        // Rows 1 and 4 of the grid on tab index 4 are unchecked through the model's check-state
        // role, so that page shows a mix of selected and unselected bills.
        for (int row : {1, 4})
            grid->dataModel()->setData(grid->dataModel()->index(row, grid->columnOf(QStringLiteral("Selected"))), Qt::Unchecked,
                                       Qt::CheckStateRole);
        GrabScreen(out + QStringLiteral("/export_server.png"));
        // The usb subfolder is queued just before the export asks for a target folder.
        messages.folders.enqueue(data.filePath(QStringLiteral("usb")));
        GrabBoxOf(w.btnExportAll(), out + QStringLiteral("/export_done.png"));
    }
    {
        TfrmExportClient w;
        Centre(w);
        // The shop's own export uses a three-day range ending on the same last date.
        w.dtpBegin()->setDate(last.addDays(-2));
        w.dtpEnd()->setDate(last);
        w.cmbStore()->setCurrentIndex(w.cmbStore()->findData(shop));
        w.sbtnQuery()->trigger();
        GrabScreen(out + QStringLiteral("/export_client.png"));
    }

    // A shop's new copy: the head office's base data, then the week's bills through the window.
    const QString exported = data.filePath(QStringLiteral("usb/")) + QDir(data.filePath(QStringLiteral("usb"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).first();
    // The shop copy is a new, empty database under shop/ next to the demo set.
    const QString shopFile = dataNetPath + QStringLiteral("shop/spData.mdb");
    QDir().mkpath(dataNetPath + QStringLiteral("shop"));
    CreateAccountSetDatabase(shopFile);
    OpenSet(dm, shopFile);
    // Base tables are imported from the first folder the export wrote under usb before the window
    // imports the bills.
    ImportBaseTables(OpData(), CurrentBillContext(), exported);
    {
        TfrmImportServer w;
        Centre(w);
        // The export folder is queued just before sbtnOpen asks for it.
        messages.folders.enqueue(exported);
        w.sbtnOpen()->trigger();
        w.tabs()->setCurrentIndex(4);
        GrabScreen(out + QStringLiteral("/import_opened.png"));
        GrabBoxOf(w.btnImportAll(), out + QStringLiteral("/import_done.png"));
    }
    // The global data objects are released and App().dm cleared before dm, a local, is destroyed
    // on return.
    App().opData.reset();
    App().simpleValues.reset();
    App().dm = nullptr;
    SetMessageService(nullptr);
    return 0;
}
