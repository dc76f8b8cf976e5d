/*
 * Builds the month picker: TUpDown holds a clamped integer position moved by two arrow buttons,
 * and TfrmSelectMonth shows, in a read-only field, the month that lies that many months before its
 * base month. The field's Up and Down keys move the same position, so buttons and keys share one
 * state, and SelectMonth runs the dialog and returns the shown text on OK.
 */
#include "gui/widgets/SelectMonth.h"
#include "core/foundation/Utils.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        // No focus on the buttons, so the field keeps the keyboard; auto-repeat keeps stepping
        // while a button is held.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setFixedWidth(18);
        layout->addWidget(button);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { setPosition(m_position + 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { setPosition(m_position - 1); });
}

void TUpDown::setRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
    // Re-clamps the current position, moving it to the nearest new limit if it falls outside.
    setPosition(m_position);
}

void TUpDown::setPosition(int position)
{
    position = std::clamp(position, m_min, m_max);
    // Emits only on a real change, so pressing past a limit says nothing.
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT positionChanged(position);
}

TfrmSelectMonth::TfrmSelectMonth(QWidget *parent, const QDate &initial)
    : QDialog(parent), m_base(FirstDayOfMonth(initial)), m_edit(new QLineEdit(this)), m_upDown(new TUpDown(this))
{
    setWindowTitle(QStringLiteral("选择"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_edit->setReadOnly(true);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setMinimumWidth(110);
    m_edit->installEventFilter(this);
    m_upDown->setRange(-120, 120);
    m_upDown->setFixedHeight(m_edit->sizeHint().height());
    connect(m_upDown, &TUpDown::positionChanged, this, &TfrmSelectMonth::showPosition);
    // Called directly because the position already starts at 0 and setPosition(0) would emit
    // nothing.
    showPosition(0);

    auto *field = new QHBoxLayout;
    field->setSpacing(1);
    field->addWidget(m_edit);
    field->addWidget(m_upDown);
    field->addStretch();

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->setSpacing(10);
    layout->addWidget(new QLabel(QStringLiteral("请选择月份"), this));
    layout->addLayout(field);
    layout->addSpacing(4);
    layout->addWidget(buttons);
    // Fixed size: the dialog keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_edit->setFocus();
}

QString TfrmSelectMonth::month() const { return m_edit->text(); }

void TfrmSelectMonth::showPosition(int position)
{
    // The position is negated: up (+1) shows the month before the base, and position 3 shows three
    // months earlier.
    m_edit->setText(MonthText(m_base.addMonths(-position)));
    m_edit->deselect();
}

// The deselect is deferred to the event loop, so it runs after the show itself has finished.
void TfrmSelectMonth::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A selected month reads as if it could be typed over; the field only follows the arrows.
    QTimer::singleShot(0, m_edit, &QLineEdit::deselect);
}

bool TfrmSelectMonth::eventFilter(QObject *watched, QEvent *event)
{
    // The arrow keys in the field work like the arrow buttons beside it.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            m_upDown->setPosition(m_upDown->position() + (key == Qt::Key_Up ? 1 : -1));
            // Consumed, so the read-only field does not also handle the key; other keys pass on.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::pair<bool, QString> SelectMonth(QWidget *parent, const QDate &initial)
{
    TfrmSelectMonth dialog(parent, initial);
    // Cancel gives (false, empty); OK gives whatever the field shows.
    if (dialog.exec() != QDialog::Accepted)
        return {false, QString()};
    return {true, dialog.month()};
}
