/*
 * Checks DeliverGuarded, which passes an event to a widget and keeps an exception thrown by a
 * handler from escaping. An AppError or a std::exception has its text shown as one error message,
 * Abort shows nothing, and the widget keeps working afterwards. A second test makes a handler fail
 * again while the error box is open and expects no second box, but expects the next failure after
 * the box to be shown again.
 */
#include "ScriptedMessages.h"
#include "core/foundation/AppError.h"
#include "gui/shell/Application.h"

#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Mouse events are built by hand and sent through DeliverGuarded, so a throw from the clicked
// handler goes through the guard. The release carries NoButton because no button is held once it
// is released.
void Click(QPushButton &button)
{
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    DeliverGuarded(&button, &press);
    DeliverGuarded(&button, &release);
}
} // namespace

TEST(Application, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    // Each case has a trace name, a failure run on the first click, and the message texts expected
    // for that failure.
    struct Case {
        const char *what;
        std::function<void()> fail;
        QStringList shown;
    };
    const QList<Case> cases = {
        {"user error", [] { throw AppError(QStringLiteral("执行无参数无结果集命令时出现错误!\rdisk I/O error")); },
         {QStringLiteral("执行无参数无结果集命令时出现错误!\rdisk I/O error")}},
        {"abandoned", [] { Abort(); }, {}},
        {"other error", [] { throw std::runtime_error("bad_alloc"); }, {QStringLiteral("bad_alloc")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessages messages;
        QPushButton button(QStringLiteral("保存"));
        button.resize(80, 24);
        button.show();
        int clicks = 0;
        // Only the first click fails, so a count of 2 proves the handler ran again after the
        // failure.
        QObject::connect(&button, &QPushButton::clicked, [&] {
            if (++clicks == 1)
                c.fail();
        });
        EXPECT_NO_THROW(Click(button));
        EXPECT_EQ(messages.texts(), c.shown);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(messages.shown.first().kind, IMessageService::Kind::Error);
        }
        // The window still works after the failure.
        Click(button);
        EXPECT_EQ(clicks, 2);
        // The failed release must not leave the button drawn as pressed.
        EXPECT_FALSE(button.isDown());
    }
}

TEST(Application, AHandlerThatFailsWhileTheErrorBoxIsOpenAddsNoSecondBox)
{
    // The box is modal, but windows behind it keep painting: a paint handler that always fails
    // would open box upon box.
    class PaintFailsAgain : public ScriptedMessages {
    public:
        // The widget that gets a paint request while the message box is being shown.
        QWidget *behind = nullptr;
        bool message(Kind kind, const QString &text, const QString &caption, DefaultAnswer answer) override
        {
            // The message is recorded first; then a failing paint request is delivered while the
            // box counts as open.
            ScriptedMessages::message(kind, text, caption, answer);
            QEvent paint(QEvent::UpdateRequest);
            DeliverGuarded(behind, &paint);
            return true;
        }
    };
    class FailingWidget : public QWidget {
    protected:
        bool event(QEvent *e) override
        {
            if (e->type() == QEvent::UpdateRequest)
                throw AppError(QStringLiteral("绘制失败"));
            return QWidget::event(e);
        }
    };
    FailingWidget widget;
    PaintFailsAgain messages;
    messages.behind = &widget;
    QEvent paint(QEvent::UpdateRequest);
    // DeliverGuarded reports false when the handler failed; only the outer failure's text appears.
    EXPECT_FALSE(DeliverGuarded(&widget, &paint));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("绘制失败")});
    // Once the box is closed the next failure is shown again.
    DeliverGuarded(&widget, &paint);
    EXPECT_EQ(messages.shown.size(), 2);
}
