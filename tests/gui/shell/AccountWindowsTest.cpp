/*
 * Drives the account-set dialog and its companion windows against a temporary data directory:
 * opening a set through a login, creating, renaming, deleting, backing up and restoring sets, and
 * using the list from the keyboard. Before each test, the fixture points the program path and the
 * data path into the temporary directory, installs its own data module in the application context
 * and creates one set, "demo". The destructor undoes each of these steps so the next test starts
 * from a blank context. ScriptedMessages records what is shown and hands out queued inputs and
 * file names, and WhenModal supplies the callback run on a modal window of the given type. Most
 * checks reread the account list from disk, so what is stored is verified as well as what the grid
 * shows.
 */
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "gui/widgets/DBGrid.h"
#include "core/data/DataModule.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/DatabaseCopy.h"
#include "core/data/DbDataSet.h"
#include "core/data/OpData.h"
#include "gui/shell/Account.h"
#include "gui/shell/AccountActions.h"
#include "gui/shell/AccountEdit.h"
#include "core/shell/AccountOpen.h"
#include "core/shell/AccountSets.h"
#include "core/foundation/AppContext.h"
#include "core/shell/Config.h"
#include "gui/shell/Login.h"
#include "core/shell/UserInfo.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A data directory with one account set "demo", an empty program folder for the settings file,
// and the process's data module.
struct AccountWindows : ::testing::Test {
    // Holds "app/" for the settings file and "data/" for the sets; everything is removed when the
    // fixture is destroyed.
    QTemporaryDir dir;
    // Installed as App().dm by the constructor; the destructor clears that pointer before this
    // member is destroyed.
    TDM dm;
    ScriptedMessages messages;

    AccountWindows()
    {
        // This must come before anything touches the settings file, so that ReadConfig and
        // WriteConfig work inside the temporary "app" folder and not the real program folder.
        SetAppPathOverride(dir.path() + "/app/");
        QDir(dir.path()).mkpath("app");
        App().dataNetPath = dataPath();
        App().dm = &dm;
        // The new row's code, name and end date are written before CreateAccountSetFromNewRow
        // runs, and that call makes the set's folder under the data path. The end date later turns
        // up as App().beginMonth.
        TAccountList list(dataPath());
        list.dataSet().append();
        list.dataSet()["cAccCode"].setAsString("demo");
        list.dataSet()["cAccName"].setAsString("演示帐套");
        list.dataSet()["cEndDate"].setAsString("2024.01");
        CreateAccountSetFromNewRow(list);
        // Whatever creating the set reported is dropped, so each test sees only its own messages.
        messages.clear();
    }
    ~AccountWindows() override
    {
        // Resets the open set and unbinds the data-set helpers before the data module closes. The
        // global pointer is then cleared so no later test reaches this fixture's module after it
        // is gone.
        App().resetAccountSet();
        BindDbHelpers(QSqlDatabase());
        dm.close();
        App().dm = nullptr;
        // An empty override gives the default program path back.
        SetAppPathOverride(QString());
    }
    QString dataPath() const { return dir.path() + "/data/"; }
    // A fresh list is read each time, so the count is the stored rows, not the dialog's grid.
    int listRows() const { return TAccountList(dataPath()).dataSet().recordCount(); }
};

// Picks the administrator by its shown text, types the password and presses OK. It returns the
// login dialog's result, which the login runner hands back to the account dialog.
int LogIn(TfrmLogin &login, const QString &password)
{
    login.cbUser()->setCurrentIndex(login.cbUser()->findText("管理员"));
    login.edtPassword()->setText(password);
    login.btnOk()->click();
    return login.result();
}

} // namespace

TEST_F(AccountWindows, OkOpensTheSetAndClosesOnlyAfterASuccessfulLogin)
{
    TfrmAccount dialog(dataPath());
    EXPECT_EQ(dialog.windowTitle(), "Qelvo服装销售管理专业版");
    ASSERT_EQ(dialog.grid()->dataSet()->recordCount(), 1);
    EXPECT_EQ(dialog.grid()->columnTitle(dialog.grid()->columnOf("cAccCode")), "账套编码");
    EXPECT_FALSE(dialog.grid()->columnVisible(dialog.grid()->columnOf("cUnitName")));

    // takeFirst uses one password per login, in order: first "wrong", then the administrator's
    // empty password.
    QStringList passwords = {"wrong", ""};
    int logins = 0;
    dialog.setLoginRunner([&](TfrmLogin &login) {
        ++logins;
        EXPECT_EQ(login.windowTitle(), "登录");
        EXPECT_EQ(login.cbUser()->currentText(), "管理员"); // nothing remembered yet: the first operator
        return LogIn(login, passwords.takeFirst());
    });

    // The first login fails, yet the set's code, name and begin month are already in the
    // application context. The set is opened before the login is asked for, and the dialog stays
    // open.
    dialog.btnOkClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.saw("密码错误,请重新输入!"));
    EXPECT_EQ(App().accCode, "demo");
    EXPECT_EQ(App().accName, "演示帐套");
    EXPECT_EQ(App().beginMonth, "2024.01");

    // The second try passes, so the dialog is accepted after exactly two logins and the user name
    // is saved to the settings file.
    dialog.btnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(CurrentUser().userName, "管理员");
    EXPECT_EQ(ReadConfig("UserName"), "管理员");
    ASSERT_NE(dialog.lastLogin(), nullptr);
    // The name of the last login is offered, even when it is not the first operator.
    OpData().ExecCommand("insert into Operator(OperatorID,cUserName,cPassword,cRight) values(7,'Anna','','')");
    WriteConfig("UserName", "Anna");
    TfrmLogin next;
    EXPECT_EQ(next.cbUser()->currentText(), "Anna");
}

// With the set's folder gone, opening fails before any login: the runner is never called, the
// dialog stays open, and the last message is an error.
TEST_F(AccountWindows, MissingDatabaseKeepsTheDialogOpen)
{
    QDir(dataPath() + "demo").removeRecursively();
    TfrmAccount dialog(dataPath());
    bool asked = false;
    dialog.setLoginRunner([&](TfrmLogin &) { asked = true; return int(QDialog::Accepted); });
    dialog.btnOkClick();
    EXPECT_FALSE(asked);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().kind, IMessageService::Kind::Error);
}

TEST_F(AccountWindows, NewSetNeedsEveryFieldAndIsStoredOnlyWhenMade)
{
    TfrmAccount dialog(dataPath());
    // A folder with the same name as the code makes creation refuse, even though both code and
    // name are filled.
    QDir(dataPath()).mkdir("Taken");
    WhenModal<TfrmAccountEdit>([&](TfrmAccountEdit &editor) {
        EXPECT_EQ(editor.windowTitle(), "帐套编辑");
        EXPECT_TRUE(editor.edtEndDate()->isReadOnly());
        // The end date cannot be typed and starts as the current month in "yyyy.MM" form.
        EXPECT_EQ(editor.edtEndDate()->text(), QDate::currentDate().toString("yyyy.MM"));
        editor.btnCreate()->click();
        EXPECT_EQ(messages.last(), "请将项目填写齐全！");
        // After the refusal, focus goes to the code field. The offscreen run may leave no focused
        // widget at all, so that case is accepted too.
        EXPECT_TRUE(editor.edtCode()->hasFocus() || QApplication::focusWidget() == nullptr);
        editor.edtCode()->setText("Taken");
        editor.edtName()->setText("占用");
        editor.btnCreate()->click();
        EXPECT_EQ(messages.last(), "创建新帐套失败，与帐号代码同名目录已存在！");
        EXPECT_TRUE(editor.isVisible());
        // Cancel after two refusals must leave the list at its single row.
        editor.btnCancel()->click();
    });
    dialog.acNewAccount()->trigger();
    EXPECT_EQ(listRows(), 1);

    WhenModal<TfrmAccountEdit>([&](TfrmAccountEdit &editor) {
        editor.edtCode()->setText("Shop2");
        editor.edtName()->setText("二店");
        editor.edtUnit()->setText("某某服饰");
        // This time code, name and unit are all filled. The set is stored in the list and shown in
        // the grid, and its database file is made in its own folder.
        editor.btnCreate()->click();
    });
    dialog.acNewAccount()->trigger();
    EXPECT_TRUE(messages.saw("创建帐套成功！"));
    EXPECT_EQ(listRows(), 2);
    EXPECT_EQ(dialog.grid()->dataSet()->recordCount(), 2);
    EXPECT_TRUE(QFileInfo::exists(dataPath() + "Shop2/spData.mdb"));
}

TEST_F(AccountWindows, RenameAndDelete)
{
    TfrmAccount dialog(dataPath());
    // The rename editor starts with the current name, and OK writes the new one to disk, as the
    // reread list shows.
    WhenModal<TfrmAccNameEdit>([&](TfrmAccNameEdit &editor) {
        EXPECT_EQ(editor.windowTitle(), "修改帐套名称");
        EXPECT_EQ(editor.edtName()->text(), "演示帐套");
        editor.edtName()->setText("新名字");
        editor.btnOk()->click();
    });
    dialog.acRenameAccount()->trigger();
    TAccountList reread(dataPath());
    ASSERT_TRUE(reread.locate("demo"));
    EXPECT_EQ(reread.dataSet()["cAccName"].asString(), "新名字");

    // A wrong password is said to be wrong; the set stays.
    messages.inputs.enqueue(QString("wrong"));
    // The delete is confirmed, and then the administrator's password is asked for through an
    // input. "wrong" is rejected, and the row and folder remain.
    dialog.acDeleteAccount()->trigger();
    EXPECT_EQ(messages.last(), "管理员密码不正确，帐套没有删除！");
    EXPECT_EQ(listRows(), 1);
    // The question names the set and leaves Enter on 取消.
    EXPECT_EQ(messages.shown.first().text, "您确实要删除该帐套吗？\r\r帐套：demo 新名字");
    EXPECT_EQ(messages.shown.first().kind, IMessageService::Kind::WarningConfirm);
    EXPECT_EQ(messages.shown.first().answer, DefaultAnswer::Cancel);

    // An empty input matches the administrator's empty password, so the row and the set's whole
    // folder are removed.
    messages.inputs.enqueue(QString());
    dialog.acDeleteAccount()->trigger();
    EXPECT_EQ(listRows(), 0);
    EXPECT_FALSE(QFileInfo::exists(dataPath() + "demo"));
}

TEST_F(AccountWindows, BackupThenRestoreIntoANewSet)
{
    // The row is written after the set is opened, so finding it in the restored set shows the
    // backup copied the live data.
    ASSERT_TRUE(OpenAccountSet("demo", "演示帐套", ""));
    OpData().ExecCommand("insert into syslog(SysLogID,UserName) values(99,'备份前')");
    const QString backup = dir.path() + "/demo_copy.mdb";
    messages.files.enqueue(backup);
    // The queued file stands in for the save dialog's choice; there is no parent window.
    RunBackupAccountSet(nullptr);
    EXPECT_EQ(messages.last(), "文件备份成功，请您注意把些保存好这个数据文件。");
    EXPECT_EQ(messages.dialogCaptions.last(), "备份帐套");

    TfrmAccount dialog(dataPath());
    messages.files.enqueue(backup);
    WhenModal<TfrmAccountRestore>([&](TfrmAccountRestore &restore) {
        EXPECT_EQ(restore.windowTitle(), "帐套恢复");
        auto *source = restore.findChild<QLabel *>("lblBackupFile");   // which file is restored
        ASSERT_NE(source, nullptr);
        // The label names the chosen backup file in native separators, so on Windows the slashes
        // are shown as backslashes.
        EXPECT_EQ(source->toolTip(), "备份文件：" + QDir::toNativeSeparators(backup));
        restore.btnRestore()->click();
        // As with a new set, an empty code and name are refused before anything is copied.
        EXPECT_EQ(messages.last(), "请将项目填写齐全！");
        restore.edtCode()->setText("Back1");
        restore.edtName()->setText("恢复的帐套");
        restore.btnRestore()->click();
    });
    dialog.restoreAccountSet();
    EXPECT_EQ(messages.last(), "恢复数据成功！您现在可以打开恢复的帐套数据。");
    EXPECT_EQ(listRows(), 2);
    // The restored set opens and holds the backup's rows; the open set is not touched.
    ASSERT_TRUE(OpenAccountSet("Back1", "恢复的帐套", ""));
    EXPECT_EQ(OpData().ScalarText("select UserName from syslog where SysLogID=99"), "备份前");
}

TEST_F(AccountWindows, ShownAgainTheListStartsOnTheSetInUse)
{
    {
        // The list sits in its own scope, so the two new sets are stored before the dialog reads
        // the list.
        TAccountList list(dataPath());
        for (const char *code : {"shop2", "shop3"}) {
            list.dataSet().append();
            list.dataSet()["cAccCode"].setAsString(code);
            list.dataSet()["cAccName"].setAsString(code);
            CreateAccountSetFromNewRow(list);
        }
    }
    TfrmAccount dialog(dataPath());
    ASSERT_TRUE(OpenAccountSet("shop2", "shop2", ""));
    // The grid is moved off the set in use; showing the dialog again must return the cursor to the
    // open set "shop2".
    dialog.grid()->dataSet()->last();   // where an earlier use left it
    dialog.show();
    EXPECT_EQ(dialog.grid()->dataSet()->fieldByName("cAccCode").asString(), "shop2");
    dialog.hide();
}

TEST_F(AccountWindows, OkOnAnEmptyListSaysWhereSetsComeFrom)
{
    // This folder does not exist, so the list is empty. The OK button's own click path then gives
    // exactly one hint, and no login is shown.
    TfrmAccount dialog(dir.path() + "/empty/");
    bool loginShown = false;
    dialog.setLoginRunner([&](TfrmLogin &) {
        loginShown = true;
        return int(QDialog::Rejected);
    });
    dialog.btnOk()->click();
    EXPECT_EQ(messages.texts(), QStringList{"还没有帐套，请先在“帐套管理”中选择“新建帐套...”。"});
    EXPECT_FALSE(loginShown);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(AccountWindows, CancelledRestoreLeavesNoRow)
{
    TfrmAccount dialog(dataPath());
    // The file offered is demo's own database; cancelling after typing a code must add no row to
    // either the stored list or the grid.
    messages.files.enqueue(dataPath() + "demo/spData.mdb");
    WhenModal<TfrmAccountRestore>([&](TfrmAccountRestore &restore) {
        restore.edtCode()->setText("Never");
        restore.btnCancel()->click();
    });
    dialog.restoreAccountSet();
    EXPECT_EQ(listRows(), 1);
    EXPECT_EQ(dialog.grid()->dataSet()->recordCount(), 1);
}

TEST_F(AccountWindows, KeyboardPicksASetWithArrowsAndOpensItWithEnter)
{
    {
        TAccountList list(dataPath());
        list.dataSet().append();
        list.dataSet()["cAccCode"].setAsString("shop2");
        list.dataSet()["cAccName"].setAsString("二店");
        CreateAccountSetFromNewRow(list);
    }
    TfrmAccount dialog(dataPath());
    QString opened;
    // The runner records which set the application opened and then rejects, so nothing further
    // happens.
    dialog.setLoginRunner([&](TfrmLogin &) {
        opened = App().accCode;
        return int(QDialog::Rejected);
    });
    dialog.show();
    // Without an active window the dialog gets no keyboard focus, and hasFocus would be false
    // whatever the dialog does.
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
    ASSERT_TRUE(dialog.grid()->hasFocus()) << "the list is where the user starts";

    // Tab leaves the list for the buttons, Shift+Tab comes back.
    QTest::keyClick(dialog.grid(), Qt::Key_Tab);
    EXPECT_FALSE(dialog.grid()->hasFocus());
    // Backtab goes to whichever widget Tab moved the focus to.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(dialog.grid()->hasFocus());

    // Down moves from "demo" to "shop2", and Return acts as OK on that row.
    QTest::keyClick(dialog.grid(), Qt::Key_Down);
    QTest::keyClick(dialog.grid(), Qt::Key_Return);
    EXPECT_EQ(opened, "shop2");
}
