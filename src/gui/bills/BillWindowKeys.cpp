#include "gui/bills/BillWindow.h"
#include "core/bills/BillLines.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/LookupCombo.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

// The bill window from the keyboard: Enter through what must be filled, Ctrl+Z in the header,
// Delete on a size cell.

// --- keys ----------------------------------------------------------------------------------------

bool TfrmBill::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && key->modifiers() == Qt::NoModifier
            && clearSizeCell())
            return true;
    }
    // Ctrl+Z in a header field undoes what was typed there; with nothing to undo it is "放弃",
    // which a line edit would otherwise swallow. (In a cell of the lines it is the cell's undo.)
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo)) {
        bool inHeader = false;
        for (auto *w = qobject_cast<QWidget *>(watched); w && !inHeader && w != this; w = w->parentWidget())
            inHeader = m_headerOrder.contains(w);
        QLineEdit *edit = qobject_cast<QLineEdit *>(watched);
        if (auto *combo = qobject_cast<QComboBox *>(watched))
            edit = combo->lineEdit();
        if (inHeader && (!edit || !edit->isUndoAvailable()))
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        int at = -1;
        for (auto *w = qobject_cast<QWidget *>(watched); w && at < 0 && w != this; w = w->parentWidget())
            at = int(m_headerOrder.indexOf(w));
        if (at >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            auto *combo = qobject_cast<QComboBox *>(m_headerOrder.at(at));
            if (combo && combo->view()->isVisible())
                return QDialog::eventFilter(watched, event); // Enter chooses from the open list
            // A lookup takes the typed code or name first, and moves on itself (entered()).
            if (qobject_cast<TLookupCombo *>(m_headerOrder.at(at)))
                return QDialog::eventFilter(watched, event);
            moveOnFrom(at);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Delete and Backspace on a size cell empty it: no size row, rather than a row of 0.
bool TfrmBill::clearSizeCell()
{
    const QModelIndex cell = DBGridEh1->currentIndex();
    if (!m_editing || DBGridEh1->editorOpen() || !cell.isValid() || !IsSizeField(DBGridEh1->columnFieldName(cell.column()))
        || DBGridEh1->columnReadOnly(cell.column()))
        return false;
    if (!cell.data(Qt::EditRole).isNull())
        DBGridEh1->model()->setData(cell, QVariant());
    return true;
}

bool TfrmBill::headerFieldMissing(const THeaderField &field) const
{
    if (!field.label.contains(QStringLiteral("[*]")))
        return false;
    const TDataSet &h = m_doc->header();
    const TField *f = h.active() && !h.isEmpty() ? h.findField(field.column) : nullptr;
    return f && (f->isNull() || f->asString().trimmed().isEmpty() || f->asString() == QStringLiteral("0"));
}

// Enter goes to what still has to be filled: the next required field left empty, else where the
// goods are entered. Tab visits every field.
void TfrmBill::moveOnFrom(int at)
{
    for (int i = at + 1; i < m_headerOrder.size() && i < m_layout.header.size(); ++i) {
        QWidget *control = m_headerOrder.at(i);
        if (control->isEnabled() && control->focusPolicy() != Qt::NoFocus && headerFieldMissing(m_layout.header.at(i))) {
            control->setFocus();
            return;
        }
    }
    focusAfterHeader();
}

