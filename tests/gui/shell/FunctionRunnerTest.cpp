/*
 * Covers how the main window's function runner and the navigation console gate functions: by the
 * operator's rights, and by whether a family of windows has been registered. The fixture logs in
 * the administrator with all rights and logs out when each test ends, and TestAccountSet supplies
 * the open set. An entry whose family has no opener is marked unavailable with the later-version
 * tip; registering an opener and refreshing after login makes it available. Rights are tested when
 * an entry runs, so an unavailable entry still answers a click with the no-right message. The file
 * also checks the window menu, the destructive tools and the help fallback.
 */
#include "OperatorRights.h"
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "gui/shell/Main.h"
#include "gui/shell/MdiBackground.h"
#include "gui/shell/Navigation.h"
#include "gui/shell/NavigationLink.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class FunctionRunnerTest : public ::testing::Test {
protected:
    // A string of 180 ones is what these tests use to grant every right.
    void SetUp() override { LogIn(QStringLiteral("管理员"), QString(180, QLatin1Char('1'))); }
    // An empty login leaves no operator behind for the next test.
    void TearDown() override { LogIn(QString(), QString()); }

    TestAccountSet set;
    ScriptedMessages messages;
};

} // namespace

// A family of windows arrives registered later (the money bills): its rows then open from the
// console with their kind, and the rights are still tested first.
TEST_F(FunctionRunnerTest, AFamilyRegisteredLaterMakesItsRowsAvailableEverywhere)
{
    TfrmMain main;
    main.show();
    TfrmNavigation *console = main.ShowNavigation();
    // Every stock bill's window is built; the money bills' are not yet.
    for (const char *id : {"acSell", "acSellBack", "acPurchase", "acPurBack", "acAdjust", "acInstore"})
        EXPECT_FALSE(main.isPendingAction(QLatin1String(id))) << id;
    EXPECT_TRUE(console->isEntryAvailable(QStringLiteral("销售退货单")));
    EXPECT_FALSE(console->isEntryAvailable(QStringLiteral("付款单")));
    // The console's buttons are named by their captions; "unavailable" drives their look, and the
    // tooltip says why.
    auto *pay = console->findChild<QToolButton *>(QStringLiteral("付款单"));
    ASSERT_NE(pay, nullptr);
    EXPECT_TRUE(pay->property("unavailable").toBool());
    EXPECT_EQ(pay->toolTip(), kLaterVersionText);

    QList<std::pair<int, QWidget *>> opened;
    // The opener records the function's subject and the owner it was given, so the test can see
    // which row was started and from where.
    main.runner().registerOpener(QStringLiteral("finance"), [&](const TFunction &f, QWidget *owner, QMdiArea *) {
        opened.append({f.subject, owner});
    });
    // The console changes only when the main window is refreshed after the registration.
    main.RefreshAfterLogin();
    EXPECT_TRUE(console->isEntryAvailable(QStringLiteral("付款单")));
    EXPECT_FALSE(pay->property("unavailable").toBool());
    EXPECT_TRUE(pay->toolTip().isEmpty());

    // A button click and runEntry go through the same opener. The payment is subject 8, owned by
    // the main window, and the receipt is subject 9.
    pay->click();
    console->runEntry(QStringLiteral("收款单"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], std::make_pair(8, static_cast<QWidget *>(&main)));   // the payment
    EXPECT_EQ(opened[1].first, 9);                                           // the receipt
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.last().toStdString();

    // The right is still tested first, whichever way the window is started.
    LogIn(QStringLiteral("店员"), RightsWithout({110}));
    main.RefreshAfterLogin();
    EXPECT_FALSE(console->isEntryAvailable(QStringLiteral("付款单")));
    console->runEntry(QStringLiteral("付款单"));
    EXPECT_EQ(messages.texts(), QStringList{kNoRight});
    EXPECT_EQ(opened.size(), 2);
    // Answers yes to the quit question so close() goes through.
    messages.answers.enqueue(true);
    main.close();
}

TEST_F(FunctionRunnerTest, ConsoleEntriesTheOperatorCannotUseLookDisabledAndSayWhy)
{
    // The clerk lacks right 91, so the supplier list is unavailable with the rights tip. The sales
    // summary stays unavailable with the later-version tip, while the other base lists keep their
    // black text.
    LogIn(QStringLiteral("店员"), RightsWithout({91}));
    TfrmNavigation console;
    console.show();
    console.showPage(QStringLiteral("基础资料"));
    struct Case {
        const char *caption;
        bool available;
        QString tip;
    };
    const Case cases[] = {
        {"部门资料", true, QString()},
        {"供应商资料", false, QStringLiteral("您没有使用此功能的权限，请与系统管理员联系")},
        {"货品资料", true, QString()},
        {"销售汇总表", false, kLaterVersionText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        auto *link = console.findChild<TNavigationLink *>(QString::fromUtf8(c.caption));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(console.isEntryAvailable(link->objectName()), c.available);
        EXPECT_EQ(link->isUnavailable(), !c.available);
        EXPECT_EQ(link->toolTip(), c.tip);
        EXPECT_EQ(link->palette().color(QPalette::WindowText) == QColor(Qt::black), c.available);
    }
    // Still clickable: the click says why instead of doing nothing.
    console.runEntry(QStringLiteral("供应商资料"));
    EXPECT_EQ(messages.texts(), QStringList{kNoRight});

    // The next operator's rights are shown when the console is refreshed after the login.
    LogIn(QStringLiteral("管理员"), QString(180, QLatin1Char('1')));
    console.refreshAvailability();
    EXPECT_TRUE(console.isEntryAvailable(QStringLiteral("供应商资料")));
    EXPECT_FALSE(console.findChild<TNavigationLink *>(QStringLiteral("供应商资料"))->isUnavailable());
}

TEST_F(FunctionRunnerTest, WindowMenuTilesAndClosesAllButTheConsole)
{
    TfrmMain main;
    main.show();
    main.ShowNavigation();
    for (const char *title : {"部门资料", "品牌资料"}) {
        auto *child = new QWidget;
        child->setWindowTitle(QString::fromUtf8(title));
        main.AddChildWindow(child);
    }
    QMenu *windowMenu = main.menuBar()->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    ASSERT_NE(windowMenu, nullptr);
    // The menu is never opened here, so the signal is sent by hand to make it rebuild its window
    // list.
    Q_EMIT windowMenu->aboutToShow();
    QStringList items;
    for (QAction *a : windowMenu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items.mid(0, 4), (QStringList{QStringLiteral("层叠窗口"), QStringLiteral("平铺"), QStringLiteral("全部关闭"),
                                            QStringLiteral("-")}));
    // The four fixed items are followed by one item for each open window: the console and the two
    // children.
    EXPECT_EQ(items.size(), 4 + 3);   // and the three open windows

    // After tiling, no two sub-windows may overlap.
    main.action(QStringLiteral("WindowTile1"))->trigger();
    const QList<QMdiSubWindow *> subs = main.mdiArea()->subWindowList();
    for (QMdiSubWindow *a : subs)
        for (QMdiSubWindow *b : subs)
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->windowTitle().toStdString() << " / " << b->windowTitle().toStdString();
            }

    main.action(QStringLiteral("WindowCloseAll1"))->trigger();
    // Closed sub-windows are deleted later; flushing those deletions lets the list show that only
    // the console is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main.mdiArea()->subWindowList().first()->widget(), main.navigation());
    messages.answers.enqueue(true);
    main.close();
}

// Importing base data deletes every bill; the repair tools rewrite past bills' cost prices.
// Both need the right to clear the data (8), and without it nothing is asked.
TEST_F(FunctionRunnerTest, DestructiveToolsNeedTheRightToClearTheData)
{
    // Without right 8 the three actions are disabled. Running them anyway gives only the no-right
    // message: no file dialog and no modal window.
    LogIn(QStringLiteral("店员"), RightsWithout({8}));
    TfrmMain main;
    for (const char *name : {"acImport", "acBugFix", "acClearData"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(main.action(QLatin1String(name))->isEnabled());
        messages.clear();
        main.runAction(QLatin1String(name));
        EXPECT_EQ(messages.texts(), QStringList{kNoRight});
        EXPECT_TRUE(messages.dialogCaptions.isEmpty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // After a new login with all rights, RefreshAfterLogin enables the import and the repair tool
    // again.
    LogIn(QStringLiteral("店员"), QString(180, QLatin1Char('1')));
    main.RefreshAfterLogin();
    EXPECT_TRUE(main.action(QStringLiteral("acImport"))->isEnabled());
    EXPECT_TRUE(main.action(QStringLiteral("acBugFix"))->isEnabled());
}

// Without a web browser, opening the help would "succeed" and show nothing: F1 says where the
// help file is instead.
TEST_F(FunctionRunnerTest, HelpWithoutABrowserSaysWhereTheHelpFileIs)
{
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER");
    // With an empty PATH and no BROWSER set, no browser can be found. Both are restored before any
    // assertion, because a failed ASSERT returns at once and would leave them changed.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    qunsetenv("BROWSER");
    TfrmMain main;
    main.action(QStringLiteral("acHelp"))->trigger();
    qputenv("PATH", path);
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);

    ASSERT_EQ(messages.shown.size(), 1);
    const QString text = messages.last();
    EXPECT_TRUE(text.startsWith("没有找到网页浏览器")) << text.toStdString();
    // The second line of the message must be the path of an existing index.html.
    const QString file = text.section('\n', 1, 1);
    EXPECT_TRUE(file.endsWith("index.html")) << text.toStdString();
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}
