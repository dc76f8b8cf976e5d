#include "gui/widgets/QtMessageService.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The program's service installed for one test, with a main window to fall back on.
struct QtMessageBoxes : ::testing::Test {
    QMainWindow main;
    QtMessageService service{&main};
    void SetUp() override
    {
        main.resize(900, 600);
        main.show();
        SetMessageService(&service);
    }
    void TearDown() override { SetMessageService(nullptr); }
};

// What a box looked like while it was up.
struct SeenBox {
    QPointer<QWidget> parent;
    QString defaultButton;
    QRect geometry;
    bool seen = false;
};

// Runs `raise`, which shows a box, and presses `key` in that box once it is up.
SeenBox AnswerNextBox(const std::function<void()> &raise, Qt::Key key = Qt::Key_Return)
{
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.seen = true;
        seen.parent = box->parentWidget();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.geometry = box->geometry();
        QTest::keyClick(box, key);
        if (box->isVisible())
            box->reject();
    });
    raise();
    return seen;
}

} // namespace

// An Enter typed ahead into a box nobody has read must not confirm a deletion.
TEST_F(QtMessageBoxes, DestructiveQuestionsDefaultToCancel)
{
    struct Case {
        const char *what;
        std::function<bool()> ask;
        const char *defaultButton;
        bool enterAnswers;
    };
    const Case cases[] = {
        {"plain confirmation", [] { return ConfirmOkCancel("继续吗？"); }, "确定", true},
        {"destructive confirmation", [] { return ConfirmOkCancel("删除吗？", DefaultAnswer::Cancel); }, "取消", false},
        {"destructive warning", [] { return WarningOkCancel("清空吗？", DefaultAnswer::Cancel); }, "取消", false},
        {"destructive question", [] { return QuestionYesNo("清除么?", DefaultAnswer::Cancel); }, "否", false},
        {"plain question", [] { return QuestionYesNo("保存吗？"); }, "是", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool answer = !c.enterAnswers;
        const SeenBox seen = AnswerNextBox([&] { answer = c.ask(); });
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.defaultButton, QString::fromUtf8(c.defaultButton));
        EXPECT_EQ(answer, c.enterAnswers);
    }
    // Escape always declines
    bool answer = true;
    AnswerNextBox([&] { answer = ConfirmOkCancel("继续吗？"); }, Qt::Key_Escape);
    EXPECT_FALSE(answer);
}

TEST_F(QtMessageBoxes, ABoxBelongsToTheWindowTheUserWorksIn)
{
    // nothing else open: the main window
    EXPECT_EQ(AnswerNextBox([] { ShowInfo("甲"); }).parent, &main);

    // a modal dialog (an edit dialog)
    QDialog dialog(&main);
    SeenBox fromDialog;
    QTimer::singleShot(0, &dialog, [&] {
        fromDialog = AnswerNextBox([] { ShowInfo("乙"); });
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(fromDialog.parent, &dialog);

    // a list standing as a modal window of its own over the main window
    QWidget list(&main, Qt::Window);
    list.setWindowModality(Qt::ApplicationModal);
    list.resize(400, 300);
    list.show();
    EXPECT_EQ(AnswerNextBox([] { ShowError("丙"); }).parent, &list);
    list.close();

    // the wait window never owns a box, though it stands on top
    QWidget wait(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    wait.setWindowModality(Qt::ApplicationModal);
    wait.show();
    EXPECT_EQ(AnswerNextBox([] { ShowInfo("丁"); }).parent, &main);
}

// A list in the main window's work area: the box stands over the list, not over the middle of
// the main window.
TEST_F(QtMessageBoxes, ABoxFromAChildWindowIsCentredOverIt)
{
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    auto *list = new QWidget;
    auto *edit = new QLineEdit(list);
    QMdiSubWindow *sub = area->addSubWindow(list);
    sub->setGeometry(500, 300, 360, 260);
    sub->show();
    QApplication::setActiveWindow(&main);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);

    const SeenBox seen = AnswerNextBox([] { ShowInfo("已保存"); });
    EXPECT_EQ(seen.parent, &main);
    const QPoint subCentre = sub->mapToGlobal(sub->rect().center());
    EXPECT_LE((seen.geometry.center() - subCentre).manhattanLength(), 40)
        << seen.geometry.center().x() << "," << seen.geometry.center().y();
}
