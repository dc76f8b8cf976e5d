/*
 * Keeps a list of bindings, each pairing a control with a field name and a callback that shows
 * that field, or null when there is no record. Dataset signals lead to refresh, which runs every
 * callback. Control signals that only user input raises lead to store, which puts the dataset into
 * editing and writes the value. m_refreshing stops values that refresh pushes into controls from
 * being stored back, and m_storing stops a refresh caused by a store from rewriting the control
 * being typed into.
 */
#include "gui/widgets/DataBinder.h"
#include "core/foundation/AppError.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

TDataBinder::TDataBinder(TDataSet *ds, QObject *parent) : QObject(parent), m_ds(ds)
{
    connect(ds, &TDataSet::dataReset, this, &TDataBinder::refresh);
    connect(ds, &TDataSet::currentChanged, this, &TDataBinder::refresh);
    connect(ds, &TDataSet::rowChanged, this, [this](int row) {
        // rowChanged carries a zero-based row while recNo is one-based, so a change to row 4
        // refreshes the controls only when recNo is 5.
        if (row == m_ds->recNo() - 1)
            refresh();
    });
    connect(ds, &TDataSet::rowRemoved, this, &TDataBinder::refresh);
    connect(ds, &TDataSet::stateChanged, this, &TDataBinder::refresh);
}

TField *TDataBinder::fieldOf(const QString &name) const
{
    return m_ds->active() ? m_ds->findField(name) : nullptr;
}

void TDataBinder::add(QWidget *widget, const QString &field, std::function<void(const TField *)> show)
{
    m_bindings << Binding{widget, field, std::move(show)};
    // Refreshing at once lets a control bound after the dataset opened show the current record
    // without waiting for the next move.
    refresh();
}

void TDataBinder::refresh()
{
    if (m_ds->controlsDisabled())
        return;
    m_refreshing = true;
    const bool onRecord = m_ds->active() && !m_ds->isEmpty();
    for (const Binding &b : std::as_const(m_bindings)) {
        // Destroyed widgets, whose QPointer went null, are skipped. So is the control whose own
        // value is being stored, so its text and cursor are not reset under the user's keys.
        if (!b.widget || b.widget == m_storing)
            continue;
        // With no active or non-empty dataset, each callback gets null and clears its control.
        const TField *f = onRecord ? fieldOf(b.field) : nullptr;
        b.show(f);
    }
    m_refreshing = false;
    Q_EMIT refreshed();
}

void TDataBinder::setControlsEnabled(bool on)
{
    for (const Binding &b : std::as_const(m_bindings))
        if (b.widget)
            b.widget->setEnabled(on && m_ds->findField(b.field));
}

void TDataBinder::store(QWidget *source, const QString &field, const QVariant &value)
{
    if (m_refreshing)
        return;
    // Signals the dataset raises during edit or setValue reach refresh, which skips this control
    // while it is marked.
    m_storing = source;
    const bool ok = RunGuarded([&] {
        TField *f = fieldOf(field);
        if (!f)
            return;
        // Typing into a browsed record starts editing it; into an empty list, a new record.
        if (!m_ds->isEditing())
            m_ds->edit();
        f = fieldOf(field);
        f->setValue(value);
    });
    // Cleared before the refresh below, so that a failing control is reset too.
    m_storing = nullptr;
    if (!ok)
        refresh(); // the control shows what the field kept
    else
        Q_EMIT valueStored(field);
}

void TDataBinder::bindLineEdit(QLineEdit *edit, const QString &field, bool numeric)
{
    // textEdited comes only from the user, so the setText in the show callback does not loop back
    // into store.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field, numeric](const QString &text) {
        // An empty box, numeric or not, stores null; text such as "12a" parses to nothing and
        // stores nothing.
        const QString t = numeric ? text.trimmed() : text;
        if (t.isEmpty()) {
            store(edit, field, QVariant());
            return;
        }
        if (numeric) {
            bool ok = false;
            const double v = t.toDouble(&ok);
            if (!ok)
                return; // an unfinished number ("-", "0.") waits for more keys
            store(edit, field, v);
            return;
        }
        store(edit, field, t);
    });
    add(edit, field, [edit](const TField *f) {
        const QString text = f ? f->displayText() : QString();
        // Setting the text only when it differs keeps the cursor in place while the field already
        // holds what the box shows.
        if (edit->text() != text)
            edit->setText(text);
    });
}

void TDataBinder::bindDisplay(QLineEdit *edit, const QString &field, std::function<QString(const QVariant &)> text)
{
    edit->setReadOnly(true);
    add(edit, field, [edit, text](const TField *f) {
        if (!f)
            edit->clear();
        else
            edit->setText(text ? text(f->value()) : f->displayText());
    });
}

void TDataBinder::bindCheckBox(QCheckBox *box, const QString &field)
{
    connect(box, &QCheckBox::clicked, this, [this, box, field](bool checked) { store(box, field, checked); });
    add(box, field, [box](const TField *f) {
        // Blocking keeps setChecked silent. A null field, or no record at all, shows the box
        // unchecked.
        const QSignalBlocker block(box);
        box->setChecked(f && f->asBoolean());
    });
}

namespace {

// A date box showing "no date" (its minimum, drawn blank) takes no digits and opens its calendar
// in the minimum's month, a century back: a birthday could only be reached by paging through
// years. The first digit starts from today's date with the year selected, so "19900315" typed
// gives 1990.03.15; the calendar opens on today's month; Delete or Backspace over the whole
// text goes back to no date.
class TNullableDateKeys : public QObject {
public:
    // Parented to the date box, so it lives as long as the box. It also watches the calendar
    // popup's window for that window's Show event.
    explicit TNullableDateKeys(QDateEdit *edit) : QObject(edit), m_edit(edit)
    {
        edit->installEventFilter(this);
        if (QCalendarWidget *calendar = edit->calendarWidget())
            calendar->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool empty = m_edit->date() == m_edit->minimumDate();
        if (watched == m_edit && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (empty && plain && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) {
                {
                    const QSignalBlocker block(m_edit);
                    // Today's date is set with signals blocked, so it is not stored. The event
                    // then goes on, and the digit overwrites the selected year, so the first
                    // stored date holds the user's digit.
                    m_edit->setDate(QDate::currentDate());
                }
                m_edit->setSelectedSection(QDateTimeEdit::YearSection);
            } else if (!empty && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
                const auto *text = m_edit->findChild<QLineEdit *>();
                // Only a fully selected text clears the date. The key is consumed, and the
                // unblocked setDate stores null through dateChanged.
                if (text && text->hasSelectedText() && text->selectedText() == text->text()) {
                    m_edit->setDate(m_edit->minimumDate());
                    return true;
                }
            }
        } else if (event->type() == QEvent::Show && watched != m_edit && empty) {
            if (QCalendarWidget *calendar = m_edit->calendarWidget())
                calendar->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
        }
        return false;
    }

private:
    QDateEdit *m_edit;
};

} // namespace

void TDataBinder::bindDateEdit(QDateEdit *edit, const QString &field)
{
    // QDateEdit draws its special value text at its minimum, so a single space makes the minimum
    // look blank. A text already set is kept.
    if (edit->specialValueText().isEmpty())
        edit->setSpecialValueText(QStringLiteral(" "));
    new TNullableDateKeys(edit);
    connect(edit, &QDateEdit::dateChanged, this, [this, edit, field](const QDate &date) {
        store(edit, field, date == edit->minimumDate() ? QVariant() : QVariant(date));
    });
    add(edit, field, [edit](const TField *f) {
        const QSignalBlocker block(edit);
        const QDate date = f ? f->asDate() : QDate();
        // A null or invalid date, or no record, shows the minimum, which reads as blank.
        edit->setDate(date.isValid() ? date : edit->minimumDate());
    });
}

void TDataBinder::bindValueCombo(QComboBox *combo, const QString &field)
{
    connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
        store(combo, field, index < 0 ? QVariant() : combo->itemData(index));
    });
    add(combo, field, [combo](const TField *f) {
        const QSignalBlocker block(combo);
        int index = -1;
        // Item data and the field value are compared as strings, so an integer 3 matches item data
        // "3". No match, or a null field, leaves no item selected, and the last of several equal
        // items wins.
        if (f && !f->isNull())
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemData(i).toString() == f->value().toString())
                    index = i;
        combo->setCurrentIndex(index);
    });
}

void TDataBinder::bindTextCombo(QComboBox *combo, const QString &field)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    connect(combo, &QComboBox::textActivated, this, [this, combo, field](const QString &text) {
        store(combo, field, text.isEmpty() ? QVariant() : QVariant(text));
    });
    // Each keystroke is stored, as in a line edit; an empty text stores null.
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo, field](const QString &text) {
        store(combo, field, text.isEmpty() ? QVariant() : QVariant(text));
    });
    add(combo, field, [combo](const TField *f) {
        const QSignalBlocker block(combo);
        const QString text = f ? f->asString() : QString();
        if (combo->currentText() != text)
            combo->setEditText(text);
    });
}
