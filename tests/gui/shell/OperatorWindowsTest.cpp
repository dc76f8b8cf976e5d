/*
 * Drives the shell's operator windows (user list, user editor, rights window, password change,
 * login, log viewer and cleaner, field visibility) through their widgets and keys. Each test then
 * checks the messages shown and the rows left in the Operator, syslog and dicts tables. The
 * OperatorWindows fixture gives every test a fresh TestAccountSet with 管理员 logged in and syslog
 * emptied. ScriptedMessages records each message and hands out queued answers and file names.
 * Modal dialogs are handled by WhenModal callbacks, which every test registers before triggering
 * the action that opens the dialog; AddClerk reuses that pattern to add an operator.
 */
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "gui/widgets/DBGrid.h"
#include "core/data/DbDataSet.h"
#include "gui/widgets/GridPrint.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "gui/shell/EditPass.h"
#include "gui/shell/FieldPermisson.h"
#include "gui/shell/Login.h"
#include "gui/shell/Navigation.h"
#include "core/foundation/PasswordHash.h"
#include "gui/shell/Purview.h"
#include "gui/shell/SysLog.h"
#include "core/foundation/SystemInfo.h"
#include "core/shell/UserInfo.h"
#include "gui/shell/Users.h"
#include "gui/shell/UsersEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An open account set with 管理员 logged in.
struct OperatorWindows : ::testing::Test {
    // Account set for this test; set.op() runs the direct SQL used to check what the windows
    // stored.
    TestAccountSet set;
    // Records every message the windows show; answers queued here are given to questions in order,
    // and files queued here answer save dialogs.
    ScriptedMessages messages;
    OperatorWindows()
    {
        // Login must succeed before any window opens; syslog is emptied only afterwards, so
        // whatever the login writes is not counted by the row checks below.
        EXPECT_TRUE(CurrentUser().Login("管理员", ""));
        set.op().ExecCommand("delete from syslog");
    }
    // Treats the row with the highest SysLogID as the newest one.
    QString newestModule() { return set.op().ScalarText("select OpModule from syslog order by SysLogID desc"); }
};

// Adds an operator through the real editor: the callback fills the name and a matching password
// pair and presses OK. It is registered before acNew is triggered because the editor runs modally
// inside that trigger.
void AddClerk(TfrmUsers &users, const QString &name)
{
    // The name is captured by value, since the callback runs later, when the editor shows.
    WhenModal<TfrmUsersEdit>([name](TfrmUsersEdit &editor) {
        editor.edtUserName()->setText(name);
        editor.edtPassword()->setText("pw");
        editor.edtConfirm()->setText("pw");
        editor.btnOk()->click();
    });
    users.acNew()->trigger();
}

} // namespace

// Each window is opened on an empty syslog and must write exactly one row naming its module, the
// logged-in operator, this machine's name and non-empty address, and a time in yyyy.MM.dd HH:mm:ss
// form.
TEST_F(OperatorWindows, OpeningWritesALogRowWithOperatorMachineAndAddress)
{
    struct Case {
        std::function<std::unique_ptr<QWidget>()> open;
        QString module;
    };
    const QList<Case> cases = {
        {[] { return std::make_unique<TfrmUsers>(); }, "用户管理"},
        {[] { return std::make_unique<TfrmEditPass>(); }, "修改密码"},
        {[] { return std::make_unique<TfrmSysLog>(); }, "系统日志"},
        {[] { return std::make_unique<TfrmSysLogClear>(); }, "清除日志"},
    };
    for (const Case &c : cases) {
        // Emptied per case so the single row belongs to this window alone.
        set.op().ExecCommand("delete from syslog");
        // The window lives until the end of this loop pass, when the unique_ptr destroys it.
        auto window = c.open();
        auto row = set.op().QueryData("select * from syslog");
        // Stops the test on a wrong count, naming the module that failed.
        ASSERT_EQ(row->recordCount(), 1) << c.module.toStdString();
        EXPECT_EQ((*row)["OpModule"].asString(), c.module);
        EXPECT_EQ((*row)["UserName"].asString(), "管理员");
        EXPECT_EQ((*row)["MachineName"].asString(), ComputerName());
        EXPECT_EQ((*row)["MachineIP"].asString(), LocalIP());
        EXPECT_FALSE((*row)["MachineIP"].asString().isEmpty());
        EXPECT_TRUE(QDateTime::fromString((*row)["OpTime"].asString(), "yyyy.MM.dd HH:mm:ss").isValid());
    }
}

TEST_F(OperatorWindows, NewOperatorThroughTheEditor)
{
    TfrmUsers users;
    EXPECT_EQ(users.windowTitle(), "用户管理");
    // The cClass column is hidden and bSuper is titled 管理员.
    EXPECT_FALSE(users.grid()->columnVisible(users.grid()->columnOf("cClass")));
    EXPECT_EQ(users.grid()->columnTitle(users.grid()->columnOf("bSuper")), "管理员");

    // One editor session walks three attempts: mismatched passwords, a duplicate name, then valid
    // input with a type.
    WhenModal<TfrmUsersEdit>([&](TfrmUsersEdit &editor) {
        EXPECT_EQ(editor.windowTitle(), "新增用户");
        EXPECT_EQ(editor.edtPassword()->echoMode(), QLineEdit::Password);
        editor.edtUserName()->setText("Anna");
        editor.edtPassword()->setText("abc");
        editor.edtConfirm()->setText("abd");
        editor.btnOk()->click();
        // A mismatch is shown as an Error-kind message and keeps the editor open.
        EXPECT_EQ(messages.last(), "两次密码输入不一致，请重新输入！");
        EXPECT_EQ(messages.shown.last().kind, IMessageService::Kind::Error);
        EXPECT_EQ(editor.focusWidget(), editor.edtPassword());   // back where the fault is
        editor.edtConfirm()->setText("abc");
        editor.edtUserName()->setText("管理员");
        editor.btnOk()->click();
        // The name 管理员 already exists, so the save is refused and focus returns to the name field.
        EXPECT_EQ(messages.last(), "用户名“管理员”已存在，请换一个用户名！");
        EXPECT_EQ(editor.focusWidget(), editor.edtUserName());
        editor.edtUserName()->setText("Anna");
        editor.edtType()->setText("店长");
        editor.btnOk()->click();
        // After a successful save the editor leaves its password field empty.
        EXPECT_TRUE(editor.edtPassword()->text().isEmpty());
    });
    users.acNew()->trigger();
    // Two rows: 管理员 and the new Anna.
    EXPECT_EQ(users.adsMain().recordCount(), 2);
    // The password is stored as PasswordHash of user name and password, not as typed text.
    EXPECT_EQ(set.op().ScalarText("select cPassword from Operator where cUserName='Anna'"), PasswordHash("Anna", "abc"));
    EXPECT_EQ(set.op().ScalarText("select cType from Operator where cUserName='Anna'"), "店长");

    // Cancel adds nothing, as the count check further down confirms.
    WhenModal<TfrmUsersEdit>([&](TfrmUsersEdit &editor) { editor.btnCancel()->click(); });
    users.acNew()->trigger();
    // The buttons without a function say so instead of doing nothing.
    for (QAction *idle : {users.acEdit(), users.acPrint()}) {
        // Cleared so the texts hold only this action's message.
        messages.clear();
        idle->trigger();
        EXPECT_EQ(messages.texts(), QStringList{kLaterVersionText});
    }
    EXPECT_EQ(users.adsMain().recordCount(), 2);
    // Browse state shows that the cancelled insert left no pending record.
    EXPECT_EQ(users.adsMain().state(), TDataSet::State::Browse);
}

// An operator typed in, then Escape: asked, never dropped unseen; "取消" drops it at once.
TEST_F(OperatorWindows, EscapeOverATypedOperatorAsks)
{
    TfrmUsers users;
    struct Case {
        bool save;
        int operators;
    };
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        messages.clear();
        // The save question takes this queued answer: false drops the typed operator (1 row
        // stays), true saves it (2 rows).
        messages.answers.enqueue(c.save);
        WhenModal<TfrmUsersEdit>([&](TfrmUsersEdit &editor) {
            editor.edtUserName()->setText(c.save ? "Bea" : "Carl");
            // Escape in the name field closes the editor after the question.
            QTest::keyClick(editor.edtUserName(), Qt::Key_Escape);
            // Already hidden when keyClick returns, so the question was asked and answered within
            // that key press.
            EXPECT_FALSE(editor.isVisible());
        });
        users.acNew()->trigger();
        EXPECT_EQ(messages.texts(), QStringList{"当前记录已经修改，是否保存？"});
        EXPECT_EQ(users.adsMain().recordCount(), c.operators);
        EXPECT_EQ(users.adsMain().state(), TDataSet::State::Browse);
    }
    // nothing typed: Escape closes without a word
    messages.clear();
    // With an empty editor, Escape closes it and no message at all is recorded.
    WhenModal<TfrmUsersEdit>([&](TfrmUsersEdit &editor) { QTest::keyClick(editor.edtUserName(), Qt::Key_Escape); });
    users.acNew()->trigger();
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(OperatorWindows, AdministratorIsNeitherDeletedNorReGranted)
{
    TfrmUsers users;
    // Makes 管理员 the current row, the one both actions then refuse to touch.
    ASSERT_TRUE(users.adsMain().locate("cUserName", "管理员"));
    users.acDelete()->trigger();
    EXPECT_EQ(messages.last(), "不能删除管理员用户!");
    users.acPurview()->trigger();
    EXPECT_EQ(messages.last(), "不能修改系统内置“管理员”的权限！");
    // Still one operator: the delete attempt removed nothing.
    EXPECT_EQ(set.op().ScalarInt("select count(*) from Operator"), 1);
}

// Tool-bar buttons take no focus: the keyboard reaches the operator window's actions by keys.
TEST_F(OperatorWindows, OperatorWindowIsWorkedFromTheKeyboard)
{
    TfrmUsers users;
    AddClerk(users, "Clerk");
    users.show();
    // The window must be active for its key shortcuts to reach the actions.
    users.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&users));
    ASSERT_TRUE(users.adsMain().locate("cUserName", "Clerk"));
    users.grid()->setFocus();

    bool granted = false;
    WhenModal<TfrmPurview>([&](TfrmPurview &purview) {
        // The rights window's title carries the current operator's name, so Return opened it for
        // Clerk.
        granted = purview.windowTitle() == "权限设置[Clerk]";
        // Rejected so nothing is written.
        purview.reject();
    });
    QTest::keyClick(users.grid(), Qt::Key_Return);
    EXPECT_TRUE(granted);

    bool added = false;
    WhenModal<TfrmUsersEdit>([&](TfrmUsersEdit &editor) {
        added = true;
        editor.btnCancel()->click();
    });
    QApplication::setActiveWindow(&users);   // the offscreen platform does not hand it back
    users.grid()->setFocus();
    // Insert opens the user editor, the same as acNew.
    QTest::keyClick(users.grid(), Qt::Key_Insert);
    EXPECT_TRUE(added);

    // Clerk is located again so the Delete key acts on that row.
    ASSERT_TRUE(users.adsMain().locate("cUserName", "Clerk"));
    QApplication::setActiveWindow(&users);
    users.grid()->setFocus();
    messages.clear();
    // Delete asks for confirmation; with no answer queued it still ends in deletion, as the count
    // check shows.
    QTest::keyClick(users.grid(), Qt::Key_Delete);
    EXPECT_EQ(messages.texts(), QStringList{"删除后不能恢复，您确实要删除当前行吗?"});
    EXPECT_EQ(set.op().ScalarInt("select count(*) from Operator where cUserName='Clerk'"), 0);
    // The tool tip names the key that reaches the action.
    EXPECT_EQ(users.acNew()->toolTip(), "新建（Ins）");
}

TEST_F(OperatorWindows, RightsWindowFiltersByGroupAndWritesEveryPosition)
{
    TfrmUsers users;
    AddClerk(users, "Clerk");
    // All rights off except position 1, written straight to the database; requery makes the user
    // list see them.
    QString rights(180, '0');
    rights[0] = '1'; // 用户管理, outside the group that will be shown
    set.op().SetOperatorRights("Clerk", rights);
    users.adsMain().requery();
    ASSERT_TRUE(users.adsMain().locate("cUserName", "Clerk"));

    WhenModal<TfrmPurview>([&](TfrmPurview &purview) {
        EXPECT_EQ(purview.windowTitle(), "权限设置[Clerk]");
        QStringList groups;
        // Collects the group names shown in the list, in order.
        for (int i = 0; i < purview.lstGroups()->count(); ++i)
            groups << purview.lstGroups()->item(i)->text();
        EXPECT_EQ(groups, QStringList({"全部", "系统管理", "基础资料管理", "采购管理", "销售管理", "库存管理", "财务管理"}));
        EXPECT_FALSE(purview.grid()->columnVisible(purview.grid()->columnOf("PurviewID")));
        // Only the bRight column may be edited; the right's name stays read-only.
        EXPECT_FALSE(purview.grid()->columnReadOnly(purview.grid()->columnOf("bRight")));
        EXPECT_TRUE(purview.grid()->columnReadOnly(purview.grid()->columnOf("cPurviewName")));

        purview.lstGroups()->setCurrentRow(4); // 销售管理
        TDataSet &ds = purview.cdsPurview();
        // The 销售管理 group shows 11 rights.
        EXPECT_EQ(ds.recordCount(), 11);
        // PurviewID 41 is ticked and expected[40] flips below, so PurviewID n is character n-1 of
        // cRight.
        ASSERT_TRUE(ds.locate("PurviewID", 41));
        ds.edit();
        ds["bRight"].setAsBoolean(true);
        purview.btnOk()->click();
    });
    users.acPurview()->trigger();
    QString expected = rights;
    expected[40] = '1';
    // The whole string is written back, including position 1, which the filtered view never
    // showed; the window keeps rights outside the visible group.
    EXPECT_EQ(set.op().ScalarText("select cRight from Operator where cUserName='Clerk'"), expected);
    // The notice says new rights take effect only at the next login.
    EXPECT_EQ(messages.last(), "重新设置权限后，需要下一次登录才能起作用！");
}

TEST_F(OperatorWindows, RightsAreGrantedAndConfirmedFromTheKeyboard)
{
    // Clerk is inserted directly with no rights; the window is then built from a name and a rights
    // string rather than from the user list.
    set.op().ExecCommandParams("insert into Operator(OperatorID,cUserName,cPassword,cRight) values(9,'Clerk','',?)",
                               {QString(180, '0')});
    TfrmPurview purview("Clerk", QString(180, '0'));
    purview.show();
    QApplication::setActiveWindow(&purview);
    TDBGrid *grid = purview.grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, grid->columnOf("bRight"))); // 修改密码
    // Lets the new current cell settle before keys are sent.
    QApplication::processEvents();
    // Space toggles the tick in the current bRight cell.
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClick(grid, Qt::Key_Tab); // Tab stays among the cells
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier); // Ctrl+Tab leaves for the buttons
    ASSERT_EQ(QApplication::focusWidget(), purview.btnOk());
    QTest::keyClick(purview.btnOk(), Qt::Key_Space);
    EXPECT_EQ(purview.result(), QDialog::Accepted);
    // Only the second character turned to 1, so row 1 of the unfiltered grid is position 2.
    EXPECT_EQ(set.op().ScalarText("select substr(cRight,1,3) from Operator where cUserName='Clerk'"), "010");
}

TEST_F(OperatorWindows, ChangePasswordWindow)
{
    TfrmEditPass window;
    EXPECT_EQ(window.windowTitle(), "密码修改");
    // Enter after the (right) old password moves on; it must not store an empty new password.
    set.op().ExecCommandParams("update Operator set cPassword=? where cUserName='管理员'",
                               {PasswordHash("管理员", "old")});
    // The old password is first set to the hash of "old", so the first change starts from a known
    // value.
    window.show();
    window.edtOld()->setText("old");
    window.edtOld()->setFocus();
    QTest::keyClick(window.edtOld(), Qt::Key_Return);
    // Keypad Enter in the new-password field also moves on, to the confirm field; nothing is saved
    // and no message appears.
    QTest::keyClick(window.edtNew(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(window.focusWidget(), window.edtConfirm());
    EXPECT_EQ(set.op().ScalarText("select cPassword from Operator where cUserName='管理员'"), PasswordHash("管理员", "old"));
    QTest::keyClick(window.edtConfirm(), Qt::Key_Return);   // the last field: Enter is OK
    EXPECT_EQ(messages.last(), "密码修改成功！");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // New and confirm were both left empty, so the stored hash is that of an empty password.
    EXPECT_EQ(set.op().ScalarText("select cPassword from Operator where cUserName='管理员'"), PasswordHash("管理员", ""));
    messages.clear();
    // Resets the result so the next Accepted can only come from the next save.
    window.setResult(0);
    window.edtOld()->setText("");
    window.edtNew()->setText("new");
    window.edtConfirm()->setText("other");
    window.btnOk()->click();
    EXPECT_EQ(messages.last(), "新密码与确认密码不一致！");
    EXPECT_NE(window.result(), QDialog::Accepted);
    // After the mismatch, focus returns to the new-password field.
    EXPECT_EQ(window.focusWidget(), window.edtNew());   // back where the fault is
    window.edtConfirm()->setText("new");
    window.edtOld()->setText("wrong");
    window.btnOk()->click();
    EXPECT_EQ(messages.last(), "原密码不正确！");
    EXPECT_EQ(window.focusWidget(), window.edtOld());
    // A wrong old password puts focus back on that field with its text selected for retyping.
    EXPECT_EQ(window.edtOld()->selectedText(), "wrong");
    // Empty now matches the current password, since the first change stored the empty one.
    window.edtOld()->setText("");
    window.btnOk()->click();
    EXPECT_EQ(messages.last(), "密码修改成功！");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(set.op().ScalarText("select cPassword from Operator where cUserName='管理员'"), PasswordHash("管理员", "NEW"));
}

// Guessing passwords one after another gets slower and slower; the refusal itself stays the
// acknowledgement the operator knows.
TEST_F(OperatorWindows, RepeatedFailedLoginsMakeTheNextTryWait)
{
    TfrmLogin login;
    login.show();
    const auto tryPassword = [&](const QString &password) {
        login.cbUser()->setCurrentIndex(login.cbUser()->findText("管理员"));
        login.edtPassword()->setText(password);
        QTest::keyClick(login.edtPassword(), Qt::Key_Return);
    };
    for (int i = 0; i < 3; ++i) {
        // Before each of the three wrong tries the OK button is still enabled.
        ASSERT_TRUE(login.btnOk()->isEnabled()) << i;
        tryPassword("wrong");
    }
    // Each refusal shows the usual message.
    EXPECT_EQ(messages.texts().count("密码错误,请重新输入!"), 3);
    // After the third failure OK is disabled until the wait ends.
    EXPECT_FALSE(login.btnOk()->isEnabled());
    tryPassword("");                                  // even the right one waits
    EXPECT_NE(login.result(), QDialog::Accepted);
    // The try made while disabled showed nothing new and did not log in.
    EXPECT_EQ(messages.shown.size(), 3);
    // Polls up to 5000 ms for the wait to end.
    QTRY_VERIFY_WITH_TIMEOUT(login.btnOk()->isEnabled(), 5000);
    tryPassword("");
    EXPECT_EQ(login.result(), QDialog::Accepted);
}

TEST_F(OperatorWindows, LogViewerShowsNewestFirstAndReloadsAfterClearing)
{
    // An old row dated 2001; together with the viewer's own opening row the viewer shows two.
    set.op().ExecCommand("insert into syslog(SysLogID,UserName,OpTime,OpModule) values(100,'甲','2001.01.01 08:00:00','旧')");
    TfrmSysLog viewer;
    EXPECT_EQ(viewer.windowTitle(), "系统日志");
    ASSERT_EQ(viewer.cdsLog().recordCount(), 2);
    // The first row is the viewer's own, since the newest comes first.
    viewer.cdsLog().first();
    EXPECT_EQ(viewer.cdsLog()["opmodule"].asString(), "系统日志");
    EXPECT_EQ(viewer.grid()->columnTitle(viewer.grid()->columnOf("MachineIP")), "机器IP地址");

    WhenModal<TfrmSysLogClear>([&](TfrmSysLogClear &cleaner) {
        EXPECT_EQ(cleaner.windowTitle(), "日志清除");
        EXPECT_EQ(cleaner.edtDate()->date(), QDate::currentDate());
        // Rows older than 2010-01-01 are to be cleared.
        cleaner.edtDate()->setDate(QDate(2010, 1, 1));
        messages.answers.enqueue(false);
        // The queued false answers the question No.
        cleaner.btnClear()->click();           // "No": nothing removed, still open
        EXPECT_TRUE(cleaner.isVisible());
        // The second click has no queued answer and goes ahead, as the counts after the dialog
        // show.
        cleaner.btnClear()->click();
    });
    viewer.acClear()->trigger();
    EXPECT_TRUE(messages.saw("您真的要清除么?"));
    // Every time the clear question appeared, its default answer was Cancel.
    for (const auto &shown : std::as_const(messages.shown))
        if (shown.text == "您真的要清除么?") {
            EXPECT_EQ(shown.answer, DefaultAnswer::Cancel) << "a question that destroys defaults to 否";
        }
    // The old row went; today's rows (the viewer's and the cleaner's) stayed.
    EXPECT_EQ(viewer.cdsLog().recordCount(), 2);
    // The 2001 row is gone from the table itself.
    EXPECT_EQ(set.op().ScalarInt("select count(*) from syslog where SysLogID=100"), 0);
}

TEST_F(OperatorWindows, LogViewerPrintsAndExportsWhatItShows)
{
    TfrmSysLog viewer;
    QStringList printed;
    // The hook records the printer's title instead of printing; it is removed right after the
    // trigger.
    SetGridPrintHook([&](TGridPrinter &printer, bool) { printed << printer.title; });
    viewer.acPrint()->trigger();
    SetGridPrintHook(nullptr);
    EXPECT_EQ(printed, QStringList({"系统日志"}));

    QTemporaryDir dir;
    const QString file = dir.filePath("log.xlsx");
    // The export's save dialog receives this path from the queue.
    messages.files.enqueue(file);
    viewer.acExport()->trigger();
    // A non-empty file shows the export wrote data.
    EXPECT_TRUE(QFileInfo(file).size() > 0);
}

TEST_F(OperatorWindows, ClearingTheLogNeedsItsOwnRight)
{
    CurrentUser().rights = QString(180, '0');
    CurrentUser().rights[2] = '1'; // may read the log, not clear it
    TfrmSysLog viewer;
    // Without the clear right the action is disabled.
    EXPECT_FALSE(viewer.acClear()->isEnabled());
    // Called directly, the handler still refuses with the no-right message.
    viewer.acClearExecute();
    EXPECT_EQ(messages.last(), "对不起，您没有操作此功能的权限，请与系统管理员联系！");
}

TEST_F(OperatorWindows, FieldVisibilityIsForTheAdministratorAndKeepsATickedBox)
{
    {
        // The braces end the window's life before the database check below.
        TfrmFieldPermisson window;
        EXPECT_EQ(window.windowTitle(), "字段权限设置");
        // Two dictionaries; sell has four fields.
        ASSERT_EQ(window.adsDict().recordCount(), 2);
        ASSERT_TRUE(window.adsDict().locate("cName", "sell"));
        EXPECT_EQ(window.adsDicts().recordCount(), 4);
        ASSERT_TRUE(window.adsDicts().locate("cFieldName", "idiscount"));
        window.adsDicts().edit();
        window.adsDicts()["bVisable"].setAsBoolean(true);
        // Leaving through the exit button must post the pending edit, as the check below the
        // braces shows.
        window.btnExit()->click(); // leaving posts the pending tick
    }
    EXPECT_EQ(set.op().ScalarInt("select bVisable from dicts where cName='sell' and cFieldName='idiscount'"), 1);

    // A non-administrator name for the second part.
    CurrentUser().userName = "Clerk";
    bool shown = false;
    // Closes any modal window that appears, so a wrongly shown window cannot hang the test; shown
    // records whether one did.
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    // For a non-administrator, Execute returns without showing a modal window.
    TfrmFieldPermisson::Execute(nullptr);
    // Runs the pending timer now, so its check happens within this test.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
}
