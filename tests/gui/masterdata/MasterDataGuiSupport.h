#pragma once
// Driving the reference-list windows as a user would: typing into their fields (Chinese
// included) and answering their modal dialogs.
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "core/foundation/AppContext.h"
#include "core/shell/UserInfo.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// An open account set, 管理员 at work, and every message answered by script.
struct MasterDataWindowFixture : ::testing::Test {
    TestAccountSet set;
    ScriptedMessages messages;
    TOpData &op() { return set.op(); }
    void SetUp() override { CurrentUser().userName = QStringLiteral("管理员"); }
};

inline void TypeInto(QWidget *widget, const QString &text)
{
    widget->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->selectAll();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Runs `start`, which shows `dialog` modally, and `whileShown` inside that modal loop. A dialog
// still open afterwards is closed so that a failing test cannot hang (if Escape's question keeps
// it open, without asking).
inline void WhileModal(QDialog *dialog, const std::function<void()> &start, const std::function<void()> &whileShown)
{
    bool ran = false;
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        EXPECT_TRUE(dialog->isVisible());
        whileShown();
        if (dialog->isVisible())
            dialog->reject();
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    start();
    if (!ran) {
        QCoreApplication::processEvents();
        ADD_FAILURE() << "the dialog was not shown";
    }
}
