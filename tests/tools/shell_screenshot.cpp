// Walks the start of the program on a fresh demo account set and grabs each window into a PNG,
// for looking at them:
//   xvfb-run -a -s "-screen 0 1440x900x24" ./build/tests/shell_screenshot <out-dir> [page]
#include "core/data/DataModule.h"
#include "gui/shell/About.h"
#include "gui/shell/Account.h"
#include "core/foundation/AppContext.h"
#include "gui/shell/AppFormats.h"
#include "core/demo/DemoSetSession.h"
#include "gui/shell/Login.h"
#include "gui/shell/Main.h"
#include "gui/shell/Navigation.h"
#include "gui/shell/NavigationLink.h"
#include <QEnterEvent>
#include "core/shell/UserInfo.h"
#include "gui/shell/WinBg.h"
#include "gui/masterdata/CodeTreeWindow.h"
#include "gui/masterdata/MasterDataEditDialog.h"
#include "gui/masterdata/MasterDataListWindow.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QPushButton>

// Runs the event loop a fixed 30 times so that pending layout, paint and queued calls finish
// before a grab. It does not wait on timers.
static void Settle()
{
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyAppFormats();
    // Without arguments, the images go to the current directory and the named sales page is shown
    // first.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString page = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("销售管理");
    // Creates the output directory, including any missing parents, so that each save has somewhere
    // to write.
    QDir().mkpath(out);

    TDemoSetSession demo(TDemoOptions(), false);   // the windows log in themselves
    const QString dataNetPath = demo.dataNetPath();

    bool loggedIn = false;
    {
        TfrmAccount account(dataNetPath);
        account.show();
        Settle();
        account.grab().save(out + QStringLiteral("/account.png"));
        // The runner takes the place of running the login dialog modally. The account window calls
        // it with the dialog, and the value it returns is used as the dialog's result.
        account.setLoginRunner([&](TfrmLogin &login) {
            login.show();
            Settle();
            login.grab().save(out + QStringLiteral("/login.png"));
            login.btnOk()->click();   // 管理员, empty password
            return login.result();
        });
        // Drives the account window's OK path, and that path calls the runner above.
        account.btnOkClick();
        loggedIn = account.result() == QDialog::Accepted;
        // Exits with 1 before any main-window image when the login is not accepted.
        if (!loggedIn)
            return 1;

        TfrmMain main;
        // A fixed size keeps the main and page images the same size on every run.
        main.resize(1366, 800);
        main.show();
        main.ShowNavigation()->showPage(page);
        Settle();
        main.grab().save(out + QStringLiteral("/main.png"));
        // A link under the mouse.
        if (auto *link = main.navigation()->findChild<TNavigationLink *>(QStringLiteral("销售汇总表"))) {
            // The local, scene and global positions are all (2,2), inside the link. Sending the
            // event straight to the link sets its hover look without a real pointer.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(link, &enter);
            Settle();
            link->parentWidget()->grab().save(out + QStringLiteral("/link-hover.png"));
            // Ends the hover so the page images below don't show it.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(link, &leave);
        }

        for (const QString &p : TfrmNavigation::PageNames()) {
            main.navigation()->showPage(p);
            Settle();
            // The file is named by the page's position in the list, so the third page is saved as
            // page-2.png.
            main.grab().save(out + QStringLiteral("/page-%1.png").arg(TfrmNavigation::PageNames().indexOf(p)));
        }

        main.navigation()->showPage(QStringLiteral("基础资料"));
        // Opening two entries puts both child windows into one image.
        main.navigation()->runEntry(QStringLiteral("部门资料"));
        main.navigation()->runEntry(QStringLiteral("地区资料"));
        Settle();
        main.grab().save(out + QStringLiteral("/children.png"));

        TfrmAbout about(&main);
        about.show();
        Settle();
        about.grab().save(out + QStringLiteral("/about.png"));
        about.hide();

        // Every reference list with its edit dialog on the current row, and both trees.
        for (MasterDataKind kind : AllMasterDataKinds()) {
            // Each list window is local to the loop pass and is destroyed before the next kind.
            TMasterDataListWindow list(kind);
            list.resize(list.sizeHint());
            list.show();
            Settle();
            const QString name = MasterDataLayout(kind).listClass;
            list.grab().save(out + QStringLiteral("/list-%1.png").arg(name));
            // The edit dialog shows the list's current row.
            list.editDialog()->show();
            Settle();
            list.editDialog()->grab().save(out + QStringLiteral("/edit-%1.png").arg(name));
            list.editDialog()->hide();
        }
        for (CodeTreeKind kind : {CodeTreeKind::Area, CodeTreeKind::InventoryC}) {
            TCodeTreeWindow tree(kind);
            tree.resize(tree.sizeHint());
            tree.show();
            Settle();
            tree.grab().save(out + QStringLiteral("/tree-%1.png").arg(CodeTreeNames(kind).windowClass));
        }

        TfrmWinBg winbg(&main);
        winbg.show();
        Settle();
        winbg.grab().save(out + QStringLiteral("/winbg.png"));
        winbg.hide();
        // Called after the last image, just before the block ends and main is destroyed.
        main.navigation()->allowClose();
    }
    return 0;
}
