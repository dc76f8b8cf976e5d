// Grabs the account-set, operator, log and repair windows into PNGs, for looking at them:
//   xvfb-run -a ./build/tests/account_screenshot <out-dir>
#include "TestAccountSet.h"
#include "gui/data/BugFix.h"
#include "core/data/DbDataSet.h"
#include "gui/shell/Account.h"
#include "gui/shell/AccountEdit.h"
#include "core/shell/AccountSets.h"
#include "core/foundation/AppContext.h"
#include "gui/shell/AppFormats.h"
#include "gui/shell/EditPass.h"
#include "gui/shell/FieldPermisson.h"
#include "gui/shell/Login.h"
#include "gui/shell/Purview.h"
#include "gui/shell/SysLog.h"
#include "core/shell/UserInfo.h"
#include "gui/shell/Users.h"
#include "gui/shell/UsersEdit.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QLineEdit>
#include <QTimer>

namespace {

// Output directory for every PNG. It is set once in main before any grab.
QString g_out;

void Settle()
{
    // Thirty passes of the event loop let the layout and paint events queued by show() run before
    // the grab. No time is waited between passes.
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
}

void Grab(QWidget &w, const QString &name)
{
    w.show();
    Settle();
    // grab() renders the widget itself, so no window-manager frame appears and no screen is read.
    // The file is <g_out>/<name>.png.
    w.grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
    w.hide();
}

// For windows that only come up modally: grabs the modal window once it shows and closes it.
void GrabModal(const QString &name, const std::function<void()> &open)
{
    // The timer is armed before open() because open() blocks in the modal loop. After 200 ms the
    // timer fires inside that loop, saves whichever modal widget is active and closes it, which
    // lets open() return. If no modal window is up by then, nothing is saved.
    QTimer::singleShot(200, [name] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            w->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
            w->close();
        }
    });
    open();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyAppFormats();
    // Without an argument the PNGs go to the current directory. mkpath creates any missing levels.
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_out);

    // Declared before every window, so it is destroyed after all of them and the current set stays
    // open while they exist.
    TestAccountSet set;
    // Five log entries for the current user give the system-log window rows to show.
    CurrentUser().Login(QStringLiteral("管理员"), QString());
    for (int i = 0; i < 5; ++i)
        OpData().WriteSysLog(CurrentUser().userName, QStringLiteral("销售单"));
    {
        TfrmAccount account(set.dataDir());
        TDbDataSet &list = account.accountList().dataSet();
        // Two rows, demo and shop2, are posted into the list's data set so the account window
        // shows more than one entry. list.first() then puts the cursor back on demo.
        for (const auto &[code, name] : {std::pair{"demo", "演示帐套"}, std::pair{"shop2", "第二门店有限公司"}}) {
            list.append();
            list.fieldByName(QStringLiteral("cAccCode")).setAsString(QString::fromUtf8(code));
            list.fieldByName(QStringLiteral("cAccName")).setAsString(QString::fromUtf8(name));
            list.post();
        }
        list.first();
        Grab(account, QStringLiteral("account"));
        // The editor's newAccountSet() opens modally, so it is grabbed through the timer in
        // GrabModal rather than through Grab.
        GrabModal(QStringLiteral("account-edit"), [&] { account.editor().newAccountSet(); });
        TfrmAccNameEdit rename(account.accountList());
        Grab(rename, QStringLiteral("account-rename"));
        TfrmAccountRestore restore(account.accountList(), set.databaseFile());
        Grab(restore, QStringLiteral("account-restore"));
        restore.reject();
    }
    TfrmLogin login;
    Grab(login, QStringLiteral("login"));
    // After the third wrong password 确定 counts down to the next try.
    login.show();
    // The previous Grab hid the window, so it is shown again before the clicks. Each click submits
    // the same wrong password.
    for (int i = 0; i < 3; ++i) {
        login.edtPassword()->setText(QStringLiteral("wrong"));
        login.btnOk()->click();
    }
    // Grab shows the window again and hides it afterwards, so the waiting state is captured as it
    // stands after the third click.
    Grab(login, QStringLiteral("login-waiting"));
    {
        TfrmUsers users;
        Grab(users, QStringLiteral("users"));
        // append() puts the users' data set on a new record before the editor is built on that
        // data set, so the editor opens on the appended record.
        users.adsMain().append();
        TfrmUsersEdit editor(users.adsMain());
        Grab(editor, QStringLiteral("users-edit"));
        editor.reject();
    }
    TfrmPurview purview(QStringLiteral("张三"), QString(180, QLatin1Char('0')));
    Grab(purview, QStringLiteral("purview"));
    TfrmEditPass editPass;
    Grab(editPass, QStringLiteral("edit-pass"));
    TfrmSysLog log;
    Grab(log, QStringLiteral("syslog"));
    TfrmSysLogClear clear;
    Grab(clear, QStringLiteral("syslog-clear"));
    TfrmFieldPermisson fields;
    Grab(fields, QStringLiteral("field-permisson"));
    TfrmBugFix bugFix;
    Grab(bugFix, QStringLiteral("bugfix"));
    return 0;
}
