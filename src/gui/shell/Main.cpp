/*
 * The main MDI window. It builds its actions and menus from the program's function registry, and
 * every action runs through one TFunctionRunner that the console also uses. The constructor's
 * order is needed: openers are registered before the actions so that disablePendingActions can ask
 * the runner; actions come before menus, which look them up by id; and status panels come before
 * RefreshAfterLogin writes to them. RefreshAfterLogin reapplies rights, availability, status texts
 * and the background after each login or set change. Work that replaces the set's rows closes the
 * other windows first.
 */
#include "gui/shell/Main.h"
#include "gui/shell/About.h"
#include "gui/widgets/GuiResources.h"
#include "gui/shell/MdiBackground.h"
#include "gui/shell/Navigation.h"
#include "gui/widgets/TileIcons.h"
#include "gui/shell/AccountActions.h"
#include "gui/shell/EditPass.h"
#include "gui/shell/FieldPermisson.h"
#include "gui/shell/HelpFile.h"
#include "gui/widgets/ShowChildForm.h"
#include "gui/widgets/WaitWindow.h"
#include "gui/shell/SysLog.h"
#include "gui/shell/Users.h"
#include "gui/shell/WinBg.h"
#include "gui/data/BugFix.h"
#include "core/bills/BillContext.h"
#include "core/bills/StockEngine.h"
#include "core/data/OpData.h"
#include "core/shell/AccountOpen.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/shell/Calculator.h"
#include "core/shell/Config.h"
#include "core/shell/ClearDataAccess.h"
#include "core/shell/MainWindowData.h"
#include "core/foundation/MessageService.h"
#include "core/foundation/Product.h"
#include "core/shell/UserInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>

namespace {
const QString kProductNotice = QStringLiteral("Qelvo服装销售管理专业版 · 专业的服装进销存管理");
}

TfrmMain::TfrmMain(Hooks hooks, QWidget *parent) : QMainWindow(parent), m_hooks(std::move(hooks))
{
    InitGuiResources();
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(ProductTitle() + QStringLiteral("(") + ProductVersion() + QStringLiteral(")"));
    setWindowIcon(QIcon(TileIcon(QStringLiteral("Q"), QColor(0x2f, 0x80, 0xed), 64)));
    resize(1280, 800);

    // The background area can ask for its picture again through reloadRequested, and its
    // activation signal drives the placement of new children.
    m_mdi = new TMdiBackground(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    connect(m_mdi, &TMdiBackground::reloadRequested, this, &TfrmMain::ReloadBackground);
    // subWindowActivated fires on every activation; placeNewChild acts only on a window's first
    // one.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TfrmMain::placeNewChild);
    // Openers receive this area, so their child windows open inside the main window.
    m_runner.setMdiArea(m_mdi);

    RegisterSubjectOpeners(m_runner);
    registerOwnFunctions();
    createActions();
    createMenus();
    createStatusBar();
    RefreshAfterLogin();
}

TfrmMain::~TfrmMain() = default;

// The functions that are the main window's own work; the subjects' windows come through
// RegisterSubjectOpeners.
void TfrmMain::registerOwnFunctions()
{
    // Each entry becomes an opener registered under that name. The wrapper ignores the function,
    // owner and area it is handed and just calls the entry's work.
    const std::pair<const char *, std::function<void()>> own[] = {
        {"acOpenAccount", [this] { openAccountSet(); }},
        {"acReLogin", [this] { reLogin(); }},
        {"acSetWinBg", [this] { setWinBg(); }},
        {"acClearData", [this] { clearAllData(); }},
        {"acImport", [this] { importBaseData(); }},
        {"acBugFix", [this] { TfrmBugFix(this).exec(); }},
        {"acBackup", [this] { RunBackupAccountSet(this); }},
        {"acRestoreAccount", [this] {
             // Without a restoreAccountSet hook the action does nothing.
             if (m_hooks.restoreAccountSet)
                 m_hooks.restoreAccountSet(this);
         }},
        {"acUsers", [this] { TfrmUsers(this).exec(); }},
        {"acEditPass", [this] { TfrmEditPass(this).exec(); }},
        {"acSysLog", [this] { TfrmSysLog(this).exec(); }},
        // Only the administrator decides which columns others see; anyone else is told so
        // instead of a menu item that silently does nothing.
        {"acFieldPermisson", [this] {
             // This path opens the dialog directly, not through TfrmFieldPermisson::Execute, so
             // this test is the only one on it.
             if (CurrentUser().userName != kAdministratorName) {
                 ShowInfo(QStringLiteral("只有管理员才能设置字段权限！"));
                 return;
             }
             TfrmFieldPermisson(this).exec();
         }},
        {"acReCalcStock", [this] { recalculateStock(); }},
        {"acCalc", [] { StartCalculator(); }},
        {"acExit", [this] { close(); }},
        {"acHelp", [] { ShowHelp(); }},
        {"acAbout", [this] { showAbout(); }},
        {"WindowCascade1", [this] { m_mdi->cascadeSubWindows(); }},
        {"WindowTile1", [this] { m_mdi->tileSubWindows(); }},
        {"WindowCloseAll1", [this] { closeAllChildren(); }},
        {"WindowTileHorizontal1", [this] { tileChildren(Qt::Horizontal); }},
        {"WindowTileVertical1", [this] { tileChildren(Qt::Vertical); }},
    };
    for (const auto &[name, work] : own)
        m_runner.registerOpener(QLatin1String(name), [work = work](const TFunction &, QWidget *, QMdiArea *) { work(); });
}

void TfrmMain::createActions()
{
    for (const TFunction &f : ProgramFunctions()) {
        // Registry rows without an action get no QAction, and so no menu item and no shortcut.
        if (!f.action)
            continue;
        auto *a = new QAction(f.shownInMenu(), this);
        a->setObjectName(f.id);
        // Caption is kept as a property because disablePendingActions reads it back to build its
        // tool tip.
        a->setProperty("Tag", f.tag);
        a->setProperty("Caption", f.caption);
        // The full caption becomes a tool tip only when the row has a separate menu text.
        if (!f.menuText.isEmpty())
            a->setToolTip(f.caption);
        // PortableText reads the shortcut in Qt's locale-independent form, such as "Ctrl+S".
        if (!f.shortcut.isEmpty())
            a->setShortcut(QKeySequence(f.shortcut, QKeySequence::PortableText));
        if (!f.icon.isEmpty())
            a->setIcon(SymbolicIcon(f.icon));
        const QString name = f.id;
        // The id is captured by value, and runAction looks it up again on each trigger.
        connect(a, &QAction::triggered, this, [this, name] { runAction(name); });
        m_actions.insert(name, a);
        m_actionOrder.append(a);
    }
    // This runs once here and again after each login, in RefreshAfterLogin.
    disablePendingActions();
}

void TfrmMain::createMenus()
{
    // fill keeps the registry's order and puts a separator ahead of each row marked
    // separatorBefore.
    auto fill = [this](QMenu *menu, MenuPlace place) {
        for (const TFunction &f : ProgramFunctions()) {
            if (f.menu != place)
                continue;
            if (f.separatorBefore)
                menu->addSeparator();
            menu->addAction(action(f.id));
        }
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    fill(file, MenuPlace::File);
    // Kept in the menu but not shown: the console offers backup, restore, operators and password,
    // and clearing all data is for support staff only.
    for (const TFunction &f : ProgramFunctions()) {
        if (f.menu != MenuPlace::FileHidden)
            continue;
        // The hidden entry is a separate invisible action, named after the id plus "Item". It
        // forwards its trigger to the real action, which then runs through runAction like any menu
        // click.
        QAction *hidden = new QAction(action(f.id)->text(), file);
        hidden->setObjectName(f.id + QStringLiteral("Item"));
        hidden->setVisible(false);
        connect(hidden, &QAction::triggered, action(f.id), &QAction::trigger);
        file->addAction(hidden);
    }

    QMenu *remote = menuBar()->addMenu(QStringLiteral("远程(&R)"));
    remote->setObjectName(QStringLiteral("mnuRemote"));
    fill(remote, MenuPlace::Remote);

    m_windowMenu = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    m_windowMenu->setObjectName(QStringLiteral("mnuWindow"));
    // The menu is rebuilt each time it opens, so its window list matches the area. The direct call
    // gives it items before it is first opened.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TfrmMain::fillWindowMenu);
    fillWindowMenu();

    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    fill(help, MenuPlace::Help);
    for (QMenu *menu : {file, remote, m_windowMenu, help})
        menu->setToolTipsVisible(true);
}

void TfrmMain::fillWindowMenu()
{
    m_windowMenu->clear();
    for (const TFunction &f : ProgramFunctions())
        if (f.menu == MenuPlace::Window)
            m_windowMenu->addAction(action(f.id));
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    if (!windows.isEmpty())
        m_windowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *w : windows) {
        // Entries are numbered from 1, and the "&" makes the digit the entry's mnemonic. The child
        // window is the connection's context, so the connection ends when that window is
        // destroyed.
        QAction *a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        // Only the active child window is checked.
        a->setChecked(w == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, w, [this, w] { m_mdi->setActiveSubWindow(w); });
    }
}

void TfrmMain::createStatusBar()
{
    statusBar()->setSizeGripEnabled(true);
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar { background: #eef2f7; border-top: 1px solid #d9e0e8; }"
                                              "QStatusBar::item { border: none; }"
                                              "QLabel { color: #3b4a5c; padding: 2px 14px; }"));
    // Panel i takes widths[i] as its minimum and widest[i] as its maximum. A zero width marks the
    // last panel, which stretches with factor 1 and keeps no maximum.
    const int widths[] = {220, 180, 160, 0};
    // A set or operator with a very long name must not push the other panels (or the window's
    // width) aside: such a name is cut with "…" and shown whole in the tool tip.
    const int widest[] = {420, 260, 160, 0};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(statusBar());
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (widths[i] > 0) {
            label->setMinimumWidth(widths[i]);
            label->setMaximumWidth(widest[i]);
            statusBar()->addWidget(label);
        } else {
            statusBar()->addWidget(label, 1);
        }
        m_panels.append(label);
    }
}

QString TfrmMain::statusText(int panel) const
{
    // Reads the fullText property, not the label's text, so a cut name comes back whole. An index
    // outside the panels gives an empty string.
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->property("fullText").toString() : QString();
}

void TfrmMain::setStatusText(int panel, const QString &text)
{
    // panel must be an index of an existing panel, 0 to 3.
    QLabel *label = m_panels.at(panel);
    label->setProperty("fullText", text);
    // The room is the maximum width less the margins and 30 pixels of slack. For example, panel 1
    // with zero margins gets 260 − 30 = 230 pixels before "…" is used.
    const int room = label->maximumWidth() - label->contentsMargins().left() - label->contentsMargins().right() - 30;
    // The last panel keeps the default maximum QWIDGETSIZE_MAX, so its text is never cut.
    const QString shown = label->maximumWidth() < QWIDGETSIZE_MAX
        ? label->fontMetrics().elidedText(text, Qt::ElideRight, room) : text;
    label->setText(shown);
    // The tool tip appears only when the text was cut.
    label->setToolTip(shown == text ? QString() : text);
}

// The actions come back in registry order, the order in which createActions made them.
QList<QAction *> TfrmMain::actionList() const { return m_actionOrder; }

void TfrmMain::disablePendingActions()
{
    // This only ever disables: an action greyed here is not enabled again by this function.
    for (QAction *a : std::as_const(m_actionOrder)) {
        if (m_runner.isAvailable(a->objectName()))
            continue;
        a->setEnabled(false);
        a->setStatusTip(kLaterVersionText);
        // The menus show tool tips: a greyed item says why it is grey.
        const QString caption = a->property("Caption").toString();
        // When the caption equals the menu text, the tool tip is just the notice; otherwise it
        // reads caption, a full-width colon, then the notice.
        a->setToolTip(caption == a->text() ? kLaterVersionText
                                           : caption + QStringLiteral("：") + kLaterVersionText);
    }
}

void TfrmMain::runAction(const QString &name)
{
    // Only names that became actions are passed on. The runner then tests the right and
    // availability, and shows any error.
    if (m_actions.contains(name))
        m_runner.run(name, this);
}

void TfrmMain::RefreshAfterLogin()
{
    // Set name, operator, today's date, and the product notice in the last, stretching panel.
    setStatusText(0, QStringLiteral("账套:") + App().accName);
    setStatusText(1, QStringLiteral("操作员:") + CurrentUser().userName);
    setStatusText(2, QStringLiteral("日期：") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    setStatusText(3, kProductNotice);

    QList<QObject *> objects;
    for (QAction *a : std::as_const(m_actionOrder))
        objects.append(a);
    // disablePendingActions runs after ApplyRights, so greying unavailable actions is the last
    // word on their enabled state.
    ApplyRights(objects, CurrentUser().rights);
    disablePendingActions();
    // The console rechecks the availability of its own items.
    if (m_navigation)
        m_navigation->refreshAvailability();

    // Without a data connection, the background and the company and price settings are not loaded.
    if (!App().opData)
        return;
    RunGuarded([this] {
        // Both loads share one RunGuarded, so an error in the background load also skips
        // LoadCompanyAndPriceMode.
        ReloadBackground(0);
        LoadCompanyAndPriceMode(OpData());
    });
}

void TfrmMain::ReloadBackground(int winBgId)
{
    // Also reached through the area's reloadRequested signal, so it tests the connection itself.
    if (!App().opData)
        return;
    RunGuarded([&] {
        const QByteArray bytes = LoadBackgroundPicture(OpData(), winBgId);
        QPixmap picture;
        // A row without a (readable) picture leaves the previous background in place.
        if (bytes.isEmpty() || !picture.loadFromData(bytes))
            return;
        // Updates are off while the picture changes, and a single repaint of the viewport is asked
        // for afterwards.
        setUpdatesEnabled(false);
        m_mdi->setPicture(picture);
        setUpdatesEnabled(true);
        m_mdi->viewport()->update();
    });
}

TfrmNavigation *TfrmMain::ShowNavigation()
{
    // first is read before ShowChildForm so that the setup below runs only when the console did
    // not exist yet.
    const bool first = !m_navigation;
    TfrmNavigation *console = ShowChildForm(m_navigation, [this] { return new TfrmNavigation(&m_runner); }, m_mdi);
    if (first) {
        // Neither close nor minimise nor maximise: the console is where the work starts.
        auto *sub = qobject_cast<QMdiSubWindow *>(console->parentWidget());
        sub->setObjectName(QStringLiteral("TfrmNavigationWindow"));
        // These flags leave a bare title bar with no close, minimise or maximise buttons.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->setWindowIcon(QIcon(TileIcon(QStringLiteral("view-app-grid-symbolic"), QColor(0x2f, 0x80, 0xed), 16)));
        const QSize area = m_mdi->viewport()->size();
        // For example, a 1280×900 viewport gives 1256 bounded to 1080 and 876 bounded to 700. A
        // 700×500 viewport gives the lower bounds 760 and 520, larger than the area itself.
        sub->setGeometry(12, 12, qBound(760, area.width() - 24, 1080), qBound(520, area.height() - 24, 700));
        sub->show();
    }
    return console;
}

// Child windows appear cascaded over the console and shrunk to the visible area, instead of
// wherever the MDI area's own placement puts them (often past its right edge).
void TfrmMain::placeNewChild(QMdiSubWindow *sub)
{
    // The "placed" property makes placement happen once per window, on its first activation.
    if (!sub || sub->property("placed").toBool())
        return;
    sub->setProperty("placed", true);
    // The console is positioned by ShowNavigation and is only marked here.
    if (m_navigation && sub->widget() == m_navigation)
        return;
    int others = 0;
    // Only visible children other than the console count toward the cascade step.
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (w != sub && w->isVisible() && !(m_navigation && w->widget() == m_navigation))
            ++others;
    const QSize area = m_mdi->viewport()->size();
    // The cascade restarts every eight windows. With nine others, 9 % 8 = 1 gives step 28, so the
    // window goes to (258, 68).
    const int step = 28 * (others % 8);
    const QPoint at(230 + step, 40 + step);
    const QSize wanted = sub->size().expandedTo(sub->minimumSizeHint());
    // Continuing the example, a 1000×700 viewport leaves room of 730×620. The floors of 320×240
    // hold even when the area is smaller.
    const QSize room(std::max(320, area.width() - at.x() - 12), std::max(240, area.height() - at.y() - 12));
    // The wanted size is the window's size grown to at least its minimum size hint, then cut down
    // to the room.
    sub->setGeometry(QRect(at, wanted.boundedTo(room)));
}

QMdiSubWindow *TfrmMain::AddChildWindow(QWidget *widget)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(widget);
    // Closing the child destroys it. Its placement happens later, in placeNewChild, when it is
    // first activated.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    return sub;
}

bool TfrmMain::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // m_closing stops the window from maximising again once a close has been accepted.
        if (!isMaximized() && !m_closing)
            showMaximized();
        // Only when the console is missing: the main window is activated again each time a
        // message box or dialog closes, and a console brought to the front then would hide the
        // window the user is working in.
        if (!m_navigation || !m_navigation->isVisible())
            ShowNavigation();
    }
    return QMainWindow::event(event);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Cancelling here keeps every window open.
    if (!ConfirmOkCancel(QStringLiteral("您确实要退出服装系统吗？"))) {
        event->ignore();
        return;
    }
    // The children first: one that refuses (unsaved work it asked about) keeps the program,
    // and the console, running.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        // The console is skipped here; it refuses to close until allowClose has been called.
        if (m_navigation && sub->widget() == m_navigation)
            continue;
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    if (m_navigation) {
        m_navigation->allowClose();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(m_navigation->parentWidget()))
            sub->close();
    }
    // Set only after every window has agreed to close.
    m_closing = true;
    event->accept();
}

void TfrmMain::CloseOtherWindows()
{
    // The console is in this list too, but it refuses to close.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        sub->close();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->isWindow())
            w->close();
}

void TfrmMain::openAccountSet()
{
    CloseOtherWindows();
    // Remembered so that a set whose login failed can be replaced by the previous one.
    const QString code = App().accCode, name = App().accName, begin = App().beginMonth;
    if (m_hooks.openAccountSet && m_hooks.openAccountSet(this)) {
        RefreshAfterLogin();
        return;
    }
    // The dialog opens a set before its login; when that login never succeeded, the operator
    // must not go on working in a set nobody logged into: the previous set comes back.
    if (App().accCode != code && !code.isEmpty()) {
        RunGuarded([&] { OpenAccountSet(code, name, begin); });
        RefreshAfterLogin();
        return;
    }
    // The set may have been renamed in the dialog.
    setStatusText(0, QStringLiteral("账套:") + App().accName);
}

void TfrmMain::reLogin()
{
    CloseOtherWindows();
    // Only a successful hook refreshes rights and status; the closed windows stay closed either
    // way.
    if (m_hooks.reLogin && m_hooks.reLogin(this))
        RefreshAfterLogin();
}

// Before work that replaces the account set's rows under open windows: a list left open would
// write a row it had read into a key that now names another row. A window that refuses to close
// (unsaved work it asked about) stops the work.
bool TfrmMain::closeOtherWindowsFirst()
{
    CloseOtherWindows();
    bool othersOpen = false;
    // After the attempt, any visible child other than the console, or any visible top-level window
    // or dialog, counts as still open.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->isVisible() && !(m_navigation && sub->widget() == m_navigation))
            othersOpen = true;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            othersOpen = true;
    if (othersOpen)
        ShowInfo(QStringLiteral("请先关闭其它窗口，然后再执行此功能！"));
    return !othersOpen;
}

void TfrmMain::clearAllData()
{
    // The access code is asked first, so a wrong code leaves the windows open.
    if (!AskClearDataAccessCode() || !closeOtherWindowsFirst())
        return;
    // An error here skips the message and the refresh, and reaches the RunGuarded that
    // TFunctionRunner::run puts around every opener.
    OpData().ClearAllData();
    ShowInfo(QStringLiteral("所有数据已清空！"));
    RefreshAfterLogin();
}

void TfrmMain::importBaseData()
{
    if (!WarningOkCancel(QStringLiteral("导入基础资料会删除当前账套的所有历史单据，您确实要导入基础资料吗？"),
                         DefaultAnswer::Cancel))
        return;
    // The file is picked before the windows are closed, so cancelling the picker (no value) leaves
    // them open.
    const std::optional<QString> file =
        Messages().openFileName(QStringLiteral("导入基础资料"), App().dataNetPath, QStringLiteral("数据库文件(*.mdb)"));
    if (!file || !closeOtherWindowsFirst())
        return;
    OpData().ImportBaseData(*file);
}

void TfrmMain::recalculateStock()
{
    // One statement rebuilds the stock; the wait window keeps painting through it.
    TWaitMessage wait(QStringLiteral("正在处理数据，请稍后..."), this);
    // The progress bar is shown here, so the callback's percentages have something to fill.
    wait.window().progressBar()->show();
    TStockEngine(OpData(), CurrentBillContext()).RebuildOnHandForAll([&wait](int percent) {
        wait.window().setProgress(percent);
        // ExcludeUserInputEvents lets the wait window paint while clicks and keys wait until the
        // rebuild ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void TfrmMain::setWinBg()
{
    TfrmWinBg dialog(this);
    dialog.exec();
}

void TfrmMain::showAbout()
{
    TfrmAbout dialog(this);
    dialog.exec();
}

// The console stays: it is where the work starts, and it refuses to close anyway.
void TfrmMain::closeAllChildren()
{
    // Children that refuse to close stay open, and nothing stops the loop.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (!(m_navigation && sub->widget() == m_navigation))
            sub->close();
}

void TfrmMain::tileChildren(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    // Hidden and minimised windows keep their places; the console counts like any other child.
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const QSize area = m_mdi->viewport()->size();
    const int n = int(windows.size());
    // The area is split by integer division. For example, 3 windows in a 600-pixel-high area get y
    // = 0, 200 and 400, each 200 high.
    for (int i = 0; i < n; ++i) {
        // showNormal first, so that a maximised child takes the new geometry.
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal)
            windows[i]->setGeometry(0, i * area.height() / n, area.width(), area.height() / n);
        else
            windows[i]->setGeometry(i * area.width() / n, 0, area.width() / n, area.height());
    }
}
