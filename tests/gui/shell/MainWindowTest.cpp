/*
 * Tests the main window and its console: the status bar, rights-driven actions, menu layout,
 * closing and re-login, and the MDI background picture. They also cover loading company data,
 * console rights, looks and keyboard use, clearing and importing data, child-window handling and
 * stock recalculation. The fixture names the set and logs in the administrator with all rights;
 * tests write straight into the test set's database through set.op(). Many tests queue a yes
 * before closing the main window, because closing asks first.
 */
#include "OperatorRights.h"
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "core/data/Schema.h"
#include "core/shell/AccountSetDatabase.h"
#include "core/shell/AccountOpen.h"
#include "core/foundation/AppContext.h"
#include "core/shell/ClearDataAccess.h"
#include "gui/shell/MdiBackground.h"
#include "gui/shell/Main.h"
#include "gui/shell/Navigation.h"
#include "gui/shell/NavigationLink.h"
#include "core/shell/UserInfo.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTest>
#include <functional>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Encodes a single-colour image of the given size as PNG bytes in memory for the winbg table. The
// size is what the test later reads back from the MDI background.
QByteArray PngOf(const QSize &size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The set name must be in place before the main window is built, because the status bar
        // reads it then.
        App().accName = QStringLiteral("测试帐套");
        LogIn(QStringLiteral("管理员"), QString(180, QLatin1Char('1')));
    }
    void TearDown() override { LogIn(QString(), QString()); }

    TestAccountSet set;
    ScriptedMessages messages;
};

// A window with unsaved work whose user answered "no" to closing it.
struct RefusingWindow : QWidget {
    // When false, every close is refused, as if the user had chosen to stay.
    bool allow = false;
    void closeEvent(QCloseEvent *event) override { allow ? event->accept() : event->ignore(); }
};

// Collects the visible top-level windows, so a test can compare before and after to show that no
// window was opened.
QList<QWidget *> VisibleTopLevels()
{
    QList<QWidget *> list;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            list << w;
    return list;
}

} // namespace

TEST_F(MainWindowTest, StatusBarTellsSetOperatorAndDate)
{
    TfrmMain main;
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Qelvo服装销售管理专业版(v9.18)"));
    EXPECT_EQ(main.statusText(0), QStringLiteral("账套:测试帐套"));
    EXPECT_EQ(main.statusText(1), QStringLiteral("操作员:管理员"));
    // The date panel shows today in "yyyy.MM.dd" form; the fourth panel only has to be non-empty.
    EXPECT_EQ(main.statusText(2), QStringLiteral("日期：") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    EXPECT_FALSE(main.statusText(3).isEmpty());
}

TEST_F(MainWindowTest, AVeryLongSetNameIsShortenedInTheStatusBarAndShownWholeInItsTip)
{
    // The name is repeated 12 times, far wider than the panel can hold.
    const QString longName = QString(QStringLiteral("杭州衣尚服饰有限公司第一分公司")).repeated(12);
    App().accName = longName;
    TfrmMain main;
    main.show();
    auto *panel = main.statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel0"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(main.statusText(0), QStringLiteral("账套:") + longName);
    // The panel shows the text cut off with an ellipsis (U+2026) and fits its maximum width.
    // statusText and the tooltip still give the whole name.
    EXPECT_TRUE(panel->text().endsWith(QChar(0x2026))) << panel->text().toStdString();
    EXPECT_LE(panel->sizeHint().width(), panel->maximumWidth());
    EXPECT_EQ(panel->toolTip(), QStringLiteral("账套:") + longName);
    // The other panels keep their room, and a short name is shown as it is.
    EXPECT_EQ(main.statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(),
              QStringLiteral("操作员:管理员"));
    // The long name must not widen the window's minimum size.
    EXPECT_LT(main.minimumSizeHint().width(), 1000);
    App().accName = QStringLiteral("测试帐套");
    // After a refresh with a short name, the panel shows the name whole and the tooltip is
    // cleared.
    main.RefreshAfterLogin();
    EXPECT_EQ(panel->text(), QStringLiteral("账套:测试帐套"));
    EXPECT_TRUE(panel->toolTip().isEmpty());
    messages.answers.enqueue(true);
    main.close();
}

TEST_F(MainWindowTest, RightsEnableActionsButWindowsOfLaterVersionsStayDisabled)
{
    // Without right 9 the background action is off; the calculator, Tag 0, and Exit stay on.
    LogIn(QStringLiteral("店员"), RightsWithout({9}));
    TfrmMain main;
    EXPECT_FALSE(main.action(QStringLiteral("acSetWinBg"))->isEnabled());   // Tag 9 not granted
    EXPECT_TRUE(main.action(QStringLiteral("acCalc"))->isEnabled());        // Tag 0
    EXPECT_TRUE(main.action(QStringLiteral("acExit"))->isEnabled());

    LogIn(QStringLiteral("管理员"), QString(180, QLatin1Char('1')));
    main.RefreshAfterLogin();
    EXPECT_TRUE(main.action(QStringLiteral("acSetWinBg"))->isEnabled());
    // Granting every right must not wake an action whose window is not in the program yet.
    for (QAction *a : main.actionList()) {
        if (main.isPendingAction(a->objectName())) {
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        }
    }
    // A greyed menu item of a later version says so when the mouse rests on it.
    for (QMenu *menu : main.menuBar()->findChildren<QMenu *>()) {
        EXPECT_TRUE(menu->toolTipsVisible()) << menu->title().toStdString();
        for (QAction *a : menu->actions())
            if (main.isPendingAction(a->objectName())) {
                EXPECT_TRUE(a->toolTip().endsWith(kLaterVersionText)) << a->objectName().toStdString();
            }
    }
    // This action's menu text differs from its caption, so its tooltip begins with its own caption
    // followed by the later-version text.
    if (main.isPendingAction(QStringLiteral("acExportServer"))) {   // its menu text is not its caption
        EXPECT_EQ(main.action(QStringLiteral("acExportServer"))->toolTip(),
                  QStringLiteral("服务器端导出数据：") + kLaterVersionText);
    }
    // The stock bills' windows are built: their actions follow the rights.
    EXPECT_FALSE(main.isPendingAction(QStringLiteral("acSell")));
    EXPECT_TRUE(main.action(QStringLiteral("acSell"))->isEnabled());
    // The sale bill's action carries 41 as its Tag, the right it needs.
    EXPECT_EQ(main.action(QStringLiteral("acSell"))->property("Tag").toInt(), 41);
    EXPECT_FALSE(main.isPendingAction(QStringLiteral("acSellBack")));
    EXPECT_TRUE(main.action(QStringLiteral("acSellBack"))->isEnabled());
}

TEST_F(MainWindowTest, FieldVisibilityFromTheMenuTellsOthersItIsTheAdministrators)
{
    // The clerk has every right, so the action is enabled, yet it must refuse a non-administrator.
    LogIn(QStringLiteral("店员"), QString(180, QLatin1Char('1')));
    TfrmMain main;
    QAction *a = main.action(QStringLiteral("acFieldPermisson"));
    ASSERT_TRUE(a->isEnabled()); // right 10 granted
    bool opened = false;
    // Any modal window that opens is recorded and closed from the event loop, so the test cannot
    // hang; it must never open.
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    a->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("只有管理员才能设置字段权限！")});
}

TEST_F(MainWindowTest, MenuFollowsTheOrderWithSeparatorsAndHiddenItems)
{
    TfrmMain main;
    QStringList titles;
    for (QAction *a : main.menuBar()->actions())
        titles << a->text();
    // The top-level menus are File, Remote, Window and Help, in that order.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("远程(&R)"), QStringLiteral("窗口(&W)"),
                                   QStringLiteral("帮助(&H)")}));
    QMenu *file = main.menuBar()->actions().first()->menu();
    QStringList shown, hidden;
    for (QAction *a : file->actions()) {
        if (!a->isVisible())
            hidden << a->text();
        else
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    // The visible File items, with "-" for each separator, are joined by "|" so any change of
    // order or separator shows in one comparison.
    EXPECT_EQ(shown.join(QLatin1Char('|')),
              QStringLiteral("打开帐套...|更换操作员...|-|导入基础资料|整理数据并重算库存|初始库存|-|设置计价方式...|打印设置...|-|"
                             "字段权限设置|查看系统日志|设置窗口背景图片|-|计算器...|-|实用工具程序...|-|退出系统"));
    // These items stay in the menu but are hidden.
    EXPECT_EQ(hidden, (QStringList{QStringLiteral("备份帐套..."), QStringLiteral("恢复帐套"), QStringLiteral("清空所有数据"),
                                   QStringLiteral("用户管理"), QStringLiteral("修改密码")}));
    EXPECT_EQ(main.action(QStringLiteral("acExit"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(main.action(QStringLiteral("acHelp"))->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(MainWindowTest, ClosingAsksFirstAndOnlyOkCloses)
{
    TfrmMain main;
    main.show();
    main.ShowNavigation();

    // A "no" keeps the window and the console; a "yes" closes it.
    messages.answers.enqueue(false);
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(messages.last(), QStringLiteral("您确实要退出服装系统吗？"));
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);

    messages.answers.enqueue(true);
    EXPECT_TRUE(main.close());
    EXPECT_FALSE(main.isVisible());
    // Once the deferred deletions run, the console is gone from the MDI area and navigation() is
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());   // the console went with it
    EXPECT_EQ(main.navigation(), nullptr);
}

TEST_F(MainWindowTest, ReLoginClosesOtherWindowsButTheConsoleStays)
{
    bool asked = false;
    TfrmMain::Hooks hooks;
    // The hook stands in for the login dialog and logs in another operator who lacks right 9.
    hooks.reLogin = [&](QWidget *) {
        asked = true;
        LogIn(QStringLiteral("李娜"), RightsWithout({9}));
        return true;
    };
    TfrmMain main(hooks);
    main.show();
    main.ShowNavigation();
    auto *child = new QWidget;
    child->setWindowTitle(QStringLiteral("部门资料"));
    main.AddChildWindow(child);
    QDialog floating;
    floating.show();
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 2);

    // Re-login closes the child list and the floating dialog but keeps the console. The operator
    // panel and the actions then follow the new login.
    main.runAction(QStringLiteral("acReLogin"));
    QApplication::processEvents();

    EXPECT_TRUE(asked);
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main.mdiArea()->subWindowList().first()->widget(), main.navigation());
    EXPECT_FALSE(floating.isVisible());
    EXPECT_EQ(main.statusText(1), QStringLiteral("操作员:李娜"));
    EXPECT_FALSE(main.action(QStringLiteral("acSetWinBg"))->isEnabled());
    messages.answers.enqueue(true);
    main.close();
}

TEST_F(MainWindowTest, BackgroundComesFromTheCurrentRowAndAnEmptyRowKeepsThePrevious)
{
    TfrmMain main;
    // A built-in 183×115 picture is shown until the set has one of its own.
    EXPECT_EQ(main.mdiArea()->picture().size(), QSize(183, 115));   // our own until the set has one

    set.op().ExecCommandParams(QStringLiteral("insert into winbg(WinBgID,BmpImage,iFlag) values(?,?,1)"),
                               {1, PngOf(QSize(40, 30), Qt::darkCyan)});
    main.RefreshAfterLogin();
    EXPECT_EQ(main.mdiArea()->picture().size(), QSize(40, 30));

    // With the picture cleared, the refresh keeps the 40×30 one rather than losing it.
    set.op().ExecCommand(QStringLiteral("update winbg set BmpImage=null"));
    main.RefreshAfterLogin();
    EXPECT_EQ(main.mdiArea()->picture().size(), QSize(40, 30));

    // Another window asks for a reload through the posted event.
    set.op().ExecCommandParams(QStringLiteral("insert into winbg(WinBgID,BmpImage,iFlag) values(?,?,0)"),
                               {2, PngOf(QSize(64, 48), Qt::darkRed)});
    // The posted event carries id 2, and that row's 64×48 picture is shown once the event is
    // processed.
    QCoreApplication::postEvent(main.mdiArea(), new TReloadBackgroundEvent(2));
    QApplication::processEvents();
    EXPECT_EQ(main.mdiArea()->picture().size(), QSize(64, 48));
}

TEST_F(MainWindowTest, AfterLoginCompanyNameAndPriceModeAreLoaded)
{
    set.op().ExecCommandParams(QStringLiteral("update company set name=?"), {QStringLiteral("杭州衣尚服饰有限公司")});
    // Sysinfo row 2 with value 2 becomes App().priceMode 2; the constructor has already loaded
    // both values.
    set.op().ExecCommand(QStringLiteral("update sysinfo set InfoValue=2 where SysInfoID=2"));
    TfrmMain main;
    EXPECT_EQ(App().companyName, QStringLiteral("杭州衣尚服饰有限公司"));
    EXPECT_EQ(App().priceMode, 2);
}

// --- the console -------------------------------------------------------------------------------

TEST_F(MainWindowTest, ConsoleOpensOnSalesAndCannotBeClosed)
{
    // The console starts on the sales page, has no close, minimise or maximise buttons, and
    // refuses close(). A second ShowNavigation returns the same console without adding a
    // sub-window.
    TfrmMain main;
    main.show();
    TfrmNavigation *console = main.ShowNavigation();
    EXPECT_EQ(console->windowTitle(), QStringLiteral("系统控制台"));
    EXPECT_EQ(console->currentPage(), QStringLiteral("销售管理"));
    QMdiSubWindow *sub = main.mdiArea()->subWindowList().first();
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(main.ShowNavigation(), console);   // one console, brought to the front
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    messages.answers.enqueue(true);
    main.close();
}

TEST_F(MainWindowTest, SaleButtonWithoutRight41SaysSoAndOpensNothing)
{
    // Without right 41, clicking the sale button gives one Info message with the no-right text and
    // opens no sub-window or top-level window.
    LogIn(QStringLiteral("店员"), RightsWithout({41}));
    TfrmMain main;
    main.show();
    TfrmNavigation *console = main.ShowNavigation();
    auto *sale = console->findChild<QToolButton *>(QStringLiteral("销售单"));
    ASSERT_NE(sale, nullptr);
    const int windowsBefore = int(main.mdiArea()->subWindowList().size());
    const QList<QWidget *> topBefore = VisibleTopLevels();

    QTest::mouseClick(sale, Qt::LeftButton);

    EXPECT_EQ(messages.texts(), QStringList{kNoRight});
    EXPECT_EQ(messages.shown.first().kind, IMessageService::Kind::Info);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), windowsBefore);
    EXPECT_EQ(VisibleTopLevels(), topBefore);
    messages.answers.enqueue(true);
    main.close();
}

TEST_F(MainWindowTest, EntriesTestTheirRightsAndReportsNeedNone)
{
    // All rights are zero, so every entry that needs a right must answer with the no-right
    // message. An entry needing none must still show some other message.
    LogIn(QStringLiteral("店员"), QString(180, QLatin1Char('0')));
    TfrmNavigation console;
    for (const TNavigationEntry &entry : console.entries()) {
        SCOPED_TRACE(entry.caption.toStdString());
        messages.clear();
        if (entry.caption == QStringLiteral("初始库存")) {
            // Looked at by everyone, as the stock reports are; entering it takes its own rights.
            bool opened = false;
            // The initial-stock entry opens a modal window; the timer closes it, and the flag
            // shows it opened.
            QTimer::singleShot(0, [&] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    opened = true;
                    w->close();
                }
            });
            console.runEntry(entry.caption);
            EXPECT_TRUE(opened) << messages.texts().join('\n').toStdString();
            continue;
        }
        console.runEntry(entry.caption);
        ASSERT_FALSE(messages.shown.isEmpty());
        if (entry.right > 0)
            EXPECT_EQ(messages.texts(), QStringList{kNoRight});
        else
            EXPECT_NE(messages.last(), kNoRight);
    }
    // Every report caption of the sales page is among them, without a right.
    for (const char *report : {"销售汇总表", "销售明细表", "销售排行榜", "销售毛利润表", "客户销售汇总表"}) {
        const QString caption = QString::fromUtf8(report);
        const auto it = std::find_if(console.entries().begin(), console.entries().end(),
                                     [&](const TNavigationEntry &e) { return e.caption == caption; });
        ASSERT_NE(it, console.entries().end()) << report;
        EXPECT_EQ(it->right, 0);
    }
}

TEST_F(MainWindowTest, LinksTurnRedAndUnderlinedUnderTheMouse)
{
    TfrmNavigation console;
    console.showPage(QStringLiteral("基础资料"));
    auto *link = console.findChild<TNavigationLink *>(QStringLiteral("供应商资料"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::black));

    // The mouse entering turns the link red and underlined; leaving restores black without
    // underline.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(link->font().underline());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(link->font().underline());
}

// Without a mouse: the arrow keys choose the page, Tab reaches the captions, Enter runs one.
TEST_F(MainWindowTest, ConsoleWorksFromTheKeyboard)
{
    // With all rights zero, each activation ends in the no-right message, which shows that the key
    // ran the entry.
    LogIn(QStringLiteral("店员"), QString(180, QLatin1Char('0')));
    TfrmNavigation console;
    console.show();
    auto *pages = console.findChild<QListWidget *>(QStringLiteral("navPages"));
    ASSERT_NE(pages, nullptr);
    EXPECT_NE(pages->focusPolicy() & Qt::TabFocus, 0);
    pages->setFocus();
    // Two presses of Up move from the starting sales page to the base-data page.
    QTest::keyClick(pages, Qt::Key_Up);
    QTest::keyClick(pages, Qt::Key_Up);
    EXPECT_EQ(console.currentPage(), QStringLiteral("基础资料"));

    auto *link = console.findChild<TNavigationLink *>(QStringLiteral("供应商资料"));
    ASSERT_NE(link, nullptr);
    EXPECT_NE(link->focusPolicy() & Qt::TabFocus, 0);
    link->setFocus();
    QApplication::processEvents();
    // The underline that hovering gives also marks keyboard focus.
    EXPECT_TRUE(link->font().underline());   // shows where the focus is
    // Return, keypad Enter and Space each run the focused link, and the sale button below too.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        messages.clear();
        QTest::keyClick(link, key);
        EXPECT_EQ(messages.texts(), QStringList{kNoRight}) << key;
    }

    console.showPage(QStringLiteral("销售管理"));
    auto *sale = console.findChild<QToolButton *>(QStringLiteral("销售单"));
    ASSERT_NE(sale, nullptr);
    sale->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        messages.clear();
        QTest::keyClick(sale, key);
        EXPECT_EQ(messages.texts(), QStringList{kNoRight}) << key;
    }
}

TEST_F(MainWindowTest, ClearingAllDataNeedsTheAccessCode)
{
    TfrmMain main;
    auto customers = [&] { return set.op().ScalarInt(QStringLiteral("select count(*) from Customer")); };
    set.op().ExecCommand(QStringLiteral("insert into Customer(CustomerID,cCusShortName) values(1,'零售客户')"));

    // A wrong access code is refused and the customer row stays.
    messages.inputs.enqueue(QStringLiteral("0000000000"));
    main.runAction(QStringLiteral("acClearData"));
    EXPECT_TRUE(messages.saw(QStringLiteral("密码错误，您没有权限删除数据！")));
    EXPECT_EQ(customers(), 1);

    messages.clear();
    // The right code empties Customer, but the administrator row in Operator survives.
    messages.inputs.enqueue(QString::fromLatin1(kClearDataAccessCode));
    main.runAction(QStringLiteral("acClearData"));
    EXPECT_FALSE(messages.saw(QStringLiteral("密码错误，您没有权限删除数据！")));
    EXPECT_EQ(customers(), 0);
    // Operators stay, or nobody could log in again.
    EXPECT_EQ(set.op().ScalarInt(QStringLiteral("select count(*) from Operator where cUserName='管理员'")), 1);
}

TEST_F(MainWindowTest, ImportingBaseDataAsksBeforeItPicksAFile)
{
    TfrmMain main;
    // Answering no to the warning stops the import before any file dialog; the question defaults
    // to Cancel.
    messages.answers.enqueue(false);
    main.runAction(QStringLiteral("acImport"));
    EXPECT_EQ(messages.last(), QStringLiteral("导入基础资料会删除当前账套的所有历史单据，您确实要导入基础资料吗？"));
    EXPECT_EQ(messages.shown.last().kind, IMessageService::Kind::WarningConfirm);
    EXPECT_EQ(messages.shown.last().answer, DefaultAnswer::Cancel);   // it deletes every bill
    EXPECT_TRUE(messages.dialogCaptions.isEmpty());
}

// A list left open over replaced data would write the row it shows into a key that now names
// another row: clearing and importing close the other windows first, and stop when one refuses.
TEST_F(MainWindowTest, ClearingAndImportingCloseTheOtherWindowsFirst)
{
    // Each case opens a child list and shows a window that refuses to close, then runs the action.
    // The action must stop with the close-others message and leave customer 9 in place. Once that
    // window may close, the same action runs to its done message, leaves only the console and
    // removes customer 9.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("base.mdb"));
    // A fresh set database serves as the import source; it has no customer 9.
    CreateAccountSetDatabase(source);
    struct Case {
        const char *action;
        std::function<void()> answer;
        const char *done;
    };
    const Case cases[] = {
        {"acClearData", [&] { messages.inputs.enqueue(QString::fromLatin1(kClearDataAccessCode)); }, "所有数据已清空！"},
        {"acImport", [&] {
             messages.answers.enqueue(true);
             messages.files.enqueue(source);
         }, "数据导入成功，请退出程序，然后再进入，以查看效果！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        TfrmMain main;
        main.show();
        TfrmNavigation *console = main.ShowNavigation();
        console->runEntry(QStringLiteral("部门资料"));
        ASSERT_EQ(main.mdiArea()->subWindowList().size(), 2);

        // a window that will not close keeps the data as it is
        set.op().ExecCommand(QStringLiteral("insert into Customer(CustomerID,cCusShortName) values(9,'甲')"));
        RefusingWindow stubborn;
        stubborn.show();
        messages.clear();
        c.answer();
        main.runAction(QLatin1String(c.action));
        EXPECT_EQ(messages.last(), QStringLiteral("请先关闭其它窗口，然后再执行此功能！"));
        EXPECT_EQ(set.op().ScalarInt(QStringLiteral("select count(*) from Customer where CustomerID=9")), 1);
        stubborn.allow = true;
        stubborn.close();

        console->runEntry(QStringLiteral("部门资料"));
        messages.clear();
        c.answer();
        main.runAction(QLatin1String(c.action));
        // Lets the closes and deletions that the action started run before the windows are
        // counted.
        QApplication::processEvents();
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.done));
        ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
        EXPECT_EQ(main.mdiArea()->subWindowList().first()->widget(), main.navigation());
        EXPECT_EQ(set.op().ScalarInt(QStringLiteral("select count(*) from Customer where CustomerID=9")), 0);
        // Lets the console close, so this iteration's main window can be torn down.
        main.navigation()->allowClose();
    }
}

TEST_F(MainWindowTest, OpeningAChildListTwiceBringsTheFirstToTheFront)
{
    TfrmMain main;
    main.show();
    TfrmNavigation *console = main.ShowNavigation();
    console->showPage(QStringLiteral("基础资料"));

    console->runEntry(QStringLiteral("部门资料"));
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 2);
    QMdiSubWindow *departments = main.mdiArea()->subWindowList().last();
    console->runEntry(QStringLiteral("品牌资料"));
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 3);
    EXPECT_NE(main.mdiArea()->activeSubWindow(), departments);

    // Opening the department list again adds no window and brings the first one to the front,
    // without a message.
    console->runEntry(QStringLiteral("部门资料"));
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 3);
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), departments);
    EXPECT_TRUE(messages.shown.isEmpty());

    // Re-login takes them away again; the console stays.
    main.CloseOtherWindows();
    // Flushes deferred deletions so the closed lists leave the sub-window list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    messages.answers.enqueue(true);
    main.close();
}

TEST_F(MainWindowTest, ComingBackToTheMainWindowLeavesTheChildInFrontOfTheConsole)
{
    TfrmMain main;
    main.show();
    TfrmNavigation *console = main.ShowNavigation();
    console->showPage(QStringLiteral("基础资料"));
    console->runEntry(QStringLiteral("地区资料"));
    QMdiSubWindow *areas = main.mdiArea()->activeSubWindow();
    ASSERT_NE(areas, nullptr);
    ASSERT_NE(areas->widget(), console);

    // as after every message box, input box or modal list
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&main, &activate);
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), areas);
    EXPECT_EQ(main.navigation(), console);

    messages.answers.enqueue(true);
    main.close();
}

TEST_F(MainWindowTest, OpeningAnotherSetWithoutLoginReturnsToThePreviousSet)
{
    ASSERT_TRUE(QDir(set.dataDir()).mkpath(QStringLiteral("other")));
    CreateAccountSetDatabase(set.dataDir() + QStringLiteral("other/spData.mdb"));
    ASSERT_TRUE(OpenAccountSet(QStringLiteral("demo"), QStringLiteral("测试帐套"), QString()));
    TfrmMain::Hooks hooks;
    // The hook opens "other" and returns false, as when the login is cancelled. The main window
    // must reopen "demo", with its database file and its status text.
    hooks.openAccountSet = [](QWidget *) {
        // The dialog opened the other set, then its login was cancelled and the dialog too.
        OpenAccountSet(QStringLiteral("other"), QStringLiteral("另一个帐套"), QString());
        return false;
    };
    TfrmMain main(hooks);
    main.runAction(QStringLiteral("acOpenAccount"));
    EXPECT_EQ(App().accCode, QStringLiteral("demo"));
    EXPECT_EQ(App().dm->databaseFile(), set.databaseFile());
    EXPECT_EQ(main.statusText(0), QStringLiteral("账套:测试帐套"));
}

namespace {
// A child window with unsaved work whose user chose to stay.
class StubbornChild : public QWidget {
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};
} // namespace

TEST_F(MainWindowTest, AChildThatRefusesToCloseKeepsTheProgramRunning)
{
    TfrmMain main;
    main.show();
    main.ShowNavigation();
    auto *child = new StubbornChild;
    main.AddChildWindow(child);
    messages.answers.enqueue(true);
    // Even with a yes to the quit question, the refusing child keeps the program open, and the
    // console stays visible and still refuses to close.
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(main.navigation(), nullptr);
    EXPECT_TRUE(main.navigation()->isVisible());
    EXPECT_FALSE(main.navigation()->close());   // and still refuses the user
    // The child's parent is the sub-window that holds it; deleting that parent removes it, so the
    // next close succeeds.
    delete child->parentWidget();
    messages.answers.enqueue(true);
    EXPECT_TRUE(main.close());
}

TEST_F(MainWindowTest, RecalculatingStockRebuildsOnHandFromTheBills)
{
    TOpData &op = set.op();
    // The 2003.01 bill holds 5 of T1 in colour 1, size 1, in store 1. The stale OnHand row for ZZ
    // must be replaced.
    op.ExecCommand("insert into Stock(StockID,cMonth,StoreID) values(1,'2003.01',1)");
    op.ExecCommand("insert into StockD(StockID,ItemNo,cInvCode,ColorID,iNum) values(1,1,'T1',1,5)");
    op.ExecCommand("insert into StockDS(StockID,ItemNo,SizeID,iNum) values(1,1,1,5)");
    op.ExecCommand("insert into OnHand(StoreID,cInvCode,ColorID,SizeID,iNum) values(1,'ZZ',1,1,9)");
    TfrmMain main;
    QAction *a = main.action(QStringLiteral("acReCalcStock"));
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    // After rebuilding, OnHand holds only store 1, T1, colour 1, size 1 with 5.0, and nothing is
    // shown to the user.
    EXPECT_EQ(op.ScalarText("select group_concat(StoreID||cInvCode||ColorID||SizeID||'='||iNum) from OnHand"), "1T111=5.0");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}
