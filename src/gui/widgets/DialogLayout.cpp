/*
 * Builds the small pieces the shell's dialogs share: masked password edits, forms with
 * right-aligned captions, grey notes, a button row whose first button is the default, and a
 * vertical dialog layout that puts a fields layout over that row. EnterMovesOn chains line edits
 * through one event filter per field, so Enter moves focus forward. AddWindowKey binds an action's
 * key to a whole window and names the key in the action's tool tip.
 */
#include "gui/widgets/DialogLayout.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Owned by the field it watches.
class TEnterMovesOn : public QObject {
public:
    // The filter is the child of the field it watches, so it is deleted with that field. The
    // target is held through a QPointer, so if the next field is deleted the filter simply stops
    // acting.
    TEnterMovesOn(QLineEdit *from, QLineEdit *to) : QObject(from), m_to(to) { from->installEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only key presses are looked at. Once the target is gone, Enter passes through and
        // presses the dialog's default button as usual.
        if (event->type() != QEvent::KeyPress || !m_to)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter carries KeypadModifier, which is masked out so that it counts as plain
        // Enter. Shift+Enter, Ctrl+Enter and other combinations pass through untouched.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        m_to->setFocus(Qt::TabFocusReason);
        m_to->selectAll();
        // Consuming the key here is what keeps the dialog's default button from being pressed.
        return true;
    }

private:
    QPointer<QLineEdit> m_to;
};

} // namespace

// Each field but the last gets a filter that points at its successor. For example, {a, b, c}
// installs a→b and b→c, and Enter in c still presses the default button. A list of zero or one
// field installs nothing.
void EnterMovesOn(std::initializer_list<QLineEdit *> fields)
{
    QLineEdit *previous = nullptr;
    for (QLineEdit *field : fields) {
        if (previous)
            new TEnterMovesOn(previous, field);
        previous = field;
    }
}

QLineEdit *NewPasswordEdit(QWidget *parent, const QString &objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QFormLayout *NewForm()
{
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

QLabel *NoteLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #666;"));
    return label;
}

QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons, QWidget *note)
{
    auto *row = new QHBoxLayout;
    if (note)
        row->addWidget(note);
    row->addStretch();
    bool first = true;
    // Only the first button is made the default; setDefault is never called on the others.
    for (QPushButton *b : buttons) {
        if (first)
            b->setDefault(true);
        first = false;
        row->addWidget(b);
    }
    return row;
}

void LayOutFormDialog(QWidget *dialog, QLayout *fields, std::initializer_list<QPushButton *> buttons, QWidget *note)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(ButtonRow(buttons, note));
}

void AddWindowKey(QWidget *window, QAction *action, const QKeySequence &key)
{
    action->setShortcut(key);
    // With this context the key fires while focus is on any widget inside the window, not only on
    // the widget that holds the action.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // For an action named "Save" with Ctrl+S, the tool tip becomes "Save（Ctrl+S）": full-width
    // parentheses, with the key in the platform's native text.
    action->setToolTip(QStringLiteral("%1（%2）").arg(action->text(), key.toString(QKeySequence::NativeText)));
    window->addAction(action);
}
