/*
 * Drives the small shell widgets with simulated clicks and keys, then checks their visible state:
 * the month picker dialog and its modal wrapper, the MDI child-form helper, status bar panels with
 * an overlaid progress bar, the wait message guard and the message service hook. Each test builds
 * real widgets rather than mocks. Widgets only vanish once deferred deletes are flushed, so tests
 * that close windows call ProcessDeletes before checking the QPointer slots.
 */
#include "gui/widgets/QtMessageService.h"
#include "gui/widgets/SelectMonth.h"
#include "gui/widgets/ShowChildForm.h"
#include "gui/widgets/StatusBarPanels.h"
#include "gui/widgets/WaitWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Flushes pending deleteLater requests and then runs the rest of the event queue, so a widget
// scheduled for deletion is destroyed and every QPointer to it reads null before the next check.
void ProcessDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

TEST(SelectMonth, UpArrowGoesBackDownGoesForwardWithinTenYears)
{
    TfrmSelectMonth dialog(nullptr, QDate(2024, 3, 15));
    EXPECT_EQ(dialog.windowTitle(), "选择");
    EXPECT_TRUE(dialog.monthEdit()->isReadOnly());
    EXPECT_EQ(dialog.month(), "2024.03");

    QTest::mouseClick(dialog.upDown()->upButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.month(), "2024.02");
    QTest::mouseClick(dialog.upDown()->downButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.upDown()->downButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.month(), "2024.04");
    QTest::keyClick(dialog.monthEdit(), Qt::Key_Up);
    EXPECT_EQ(dialog.month(), "2024.03");

    // From 2024.03, 130 steps back would reach 2013.05, but the month stops at 2014.03, ten years
    // back; 250 steps forward from there would reach 2035.01 but stop at 2034.03, ten years ahead
    // of the start date.
    for (int i = 0; i < 130; ++i)
        QTest::mouseClick(dialog.upDown()->upButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.month(), "2014.03");
    for (int i = 0; i < 250; ++i)
        QTest::mouseClick(dialog.upDown()->downButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.month(), "2034.03");
}

TEST(SelectMonth, ReturnsTheMonthOnlyOnOk)
{
    // SelectMonth runs a modal loop and returns only when the dialog closes, so the answer is
    // queued on a zero-delay timer that fires inside that loop, finds the dialog as the active
    // modal widget, steps one month back and accepts or rejects.
    auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto *dialog = qobject_cast<TfrmSelectMonth *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(dialog->upDown()->upButton(), Qt::LeftButton);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    answer(true);
    // One step back from 2003.01 crosses the year boundary to 2002.12; on reject the pair carries
    // false and an empty string.
    EXPECT_EQ(SelectMonth(nullptr, QDate(2003, 1, 10)), std::make_pair(true, QString("2002.12")));
    answer(false);
    EXPECT_EQ(SelectMonth(nullptr, QDate(2003, 1, 10)), std::make_pair(false, QString()));
}

TEST(ShowChildForm, OneMdiChildPerSlotBroughtBackToFront)
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(800, 600);
    main.show();

    QPointer<QWidget> slot;
    int created = 0;
    auto factory = [&] {
        ++created;
        auto *w = new QWidget;
        w->setWindowTitle("销售汇总表");
        return w;
    };
    // On the first call the empty slot is filled with the factory's widget, which is also
    // returned.
    QWidget *first = ShowChildForm(slot, factory, area);
    ASSERT_EQ(slot.data(), first);
    QPointer<QWidget> other;
    ShowChildForm(other, [] { return new QLabel("其他"); }, area);
    auto *firstSub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
    ASSERT_NE(firstSub, nullptr);
    // A second child is open and the first is minimized, so the next call must restore and
    // activate the existing window instead of building a new one.
    firstSub->showMinimized();

    EXPECT_EQ(ShowChildForm(slot, factory, area), first);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(area->activeSubWindow(), firstSub);
    EXPECT_FALSE(firstSub->isMinimized());

    // Closing the subwindow destroys the child once deferred deletes run, which nulls the slot;
    // the next call then builds a fresh widget, the second one counted.
    firstSub->close();
    ProcessDeletes();
    EXPECT_TRUE(slot.isNull());
    EXPECT_NE(ShowChildForm(slot, factory, area), nullptr);
    EXPECT_EQ(created, 2);
}

TEST(ShowChildForm, FailedCreationLeavesTheSlotEmpty)
{
    QMdiArea area;
    QPointer<QWidget> slot = new QLabel("旧", &area);
    // Deleting through the QPointer leaves the slot null, as for a window destroyed elsewhere.
    delete slot.data(); // a window that is gone
    // The factory throws; the exception passes out of ShowChildForm and the slot is left null.
    EXPECT_THROW(ShowChildForm(slot, []() -> QWidget * { throw std::runtime_error("失败"); }, &area),
                 std::runtime_error);
    EXPECT_TRUE(slot.isNull());
}

TEST(ShowChildForm, OwnWindowOnlyHidesWhenClosed)
{
    QWidget owner;
    QPointer<QWidget> slot;
    int created = 0;
    auto factory = [&] { ++created; return new QWidget; };
    // With a plain widget as parent instead of a QMdiArea, the form becomes a separate top-level
    // window owned by that parent.
    QWidget *list = ShowChildForm(slot, factory, &owner);
    EXPECT_EQ(list->parentWidget(), &owner);
    EXPECT_TRUE(list->isWindow());
    // Closing such a window only hides it, so after deferred deletes the slot still points at it
    // and the next call shows the same widget again without calling the factory.
    list->close();
    ProcessDeletes();
    ASSERT_FALSE(slot.isNull());
    EXPECT_EQ(ShowChildForm(slot, factory, &owner), list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(created, 1);
}

TEST(StatusBarPanels, ProgressBarCoversPanelOne)
{
    QMainWindow main;
    main.resize(900, 500);
    QStatusBar *bar = main.statusBar();
    QLabel *account = AddStatusPanel(bar, 200, "账套:演示");
    QLabel *user = AddStatusPanel(bar, 160, "操作员:管理员");
    AddStatusPanel(bar, 140, "日期：2024.03.15");
    // Panels are indexed from zero in the order they were added; index 3 is past the three panels
    // and gives null.
    EXPECT_EQ(StatusPanel(bar, 1), user);
    EXPECT_EQ(StatusPanel(bar, 3), nullptr);
    // Panel geometry is only settled once the window is shown and its layout events are processed,
    // and the expected rectangle below depends on it.
    main.show();
    QCoreApplication::processEvents();

    QProgressBar progress;
    PlaceProgressBar(&progress, bar);
    EXPECT_EQ(progress.parentWidget(), bar);
    // The bar covers panel 1: it starts 2 pixels right of panel 0's right edge and 2 pixels down,
    // is 2 pixels narrower than panel 1 and is 17 pixels high.
    EXPECT_EQ(progress.geometry(),
              QRect(account->geometry().x() + account->width() + 2, 2, user->width() - 2, 17));
    EXPECT_TRUE(progress.isVisible());
}

TEST(WaitWindow, GuardShowsTheMessageAndRestoresTheCursor)
{
    // The cursor stack must start empty so the final check sees nothing left over from other
    // tests.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        TWaitMessage outer("正在处理数据，请稍后...");
        EXPECT_TRUE(outer.window().isVisible());
        EXPECT_EQ(outer.window().message(), "正在处理数据，请稍后...");
        EXPECT_FALSE(outer.window().progressBar()->isVisible());
        EXPECT_TRUE(outer.window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        {
            // Nested guards stack their override cursors; the inner one shows the wait cursor too.
            TWaitMessage inner("正在导入...");
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr); // the outer wait is still on
    }
    // Leaving the outer scope pops the last override, so the guards unwind in order and leave no
    // override behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtMessageService, CanBeInstalled)
{
    QtMessageService service;
    SetMessageService(&service);
    EXPECT_EQ(&Messages(), &service);
    // Resetting to null keeps the global service from pointing at this stack object after the
    // test.
    SetMessageService(nullptr);
}
