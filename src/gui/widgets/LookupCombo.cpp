/*
 * Makes an editable combo searchable by code and by name: each row keeps the name as text, the key
 * under Qt::UserRole and the code under kCodeRole. A MatchFilter proxy over the combo's own model
 * feeds a QCompleter popup, so typing narrows the popup while the combo keeps every row. A popup
 * click or Enter settles the text through choose(), and focusOutEvent undoes text that settled
 * nothing.
 */
#include "gui/widgets/LookupCombo.h"
#include "core/data/TextSearch.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

namespace {

// addItem already stores the key under Qt::UserRole, so the code takes the next role.
constexpr int kCodeRole = Qt::UserRole + 1;

// Rows drawn as "code  name", so that a clerk who knows the codes sees them.
class CodeNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Puts the code and a wide space before the name; a row with an empty code shows the name
    // alone.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString code = index.data(kCodeRole).toString();
        if (!code.isEmpty())
            option->text = code + QStringLiteral("　") + option->text;
    }
};

class MatchFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setQuery(const QString &text)
    {
        m_search = TTextSearch(text);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // An empty query keeps every row.
        if (m_search.isEmpty())
            return true;
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return m_search.matches(index.data(kCodeRole).toString()) || m_search.matches(index.data(Qt::DisplayRole).toString());
    }

private:
    TTextSearch m_search;
};

} // namespace

TLookupCombo::TLookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    view()->setItemDelegate(new CodeNameDelegate(view()));
    auto *filter = new MatchFilter(this);
    filter->setSourceModel(model());
    m_filter = filter;
    m_completer = new QCompleter(m_filter, this);
    // The completer does no prefix filtering of its own: the popup lists exactly the rows the
    // proxy keeps.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setMaxVisibleItems(12);
    m_completer->popup()->setItemDelegate(new CodeNameDelegate(m_completer->popup()));
    setCompleter(m_completer);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TLookupCombo::filterList);
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this, [this](const QModelIndex &index) {
        // Maps the proxy row back to the combo row: with rows 3 and 7 kept, the second popup entry
        // chooses row 7.
        choose(m_filter->mapToSource(index).row());
    });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (resolveTyped())
            Q_EMIT entered();
    });
}

void TLookupCombo::setItems(const QList<Item> &items)
{
    // Blocks the combo's signals so clearing and refilling raise no index changes; each code is
    // set on the row just added.
    const QSignalBlocker block(this);
    clear();
    for (const Item &item : items) {
        addItem(item.name, item.key);
        setItemData(count() - 1, item.code, kCodeRole);
    }
}

QList<int> TLookupCombo::matches(const QString &text) const
{
    QList<int> rows;
    const TTextSearch search(text.trimmed());
    for (int i = 0; i < count(); ++i)
        if (search.matches(itemData(i, kCodeRole).toString()) || search.matches(itemText(i)))
            rows << i;
    return rows;
}

void TLookupCombo::filterList(const QString &text)
{
    static_cast<MatchFilter *>(m_filter)->setQuery(text.trimmed());
    if (!text.trimmed().isEmpty() && m_filter->rowCount() > 0)
        m_completer->complete();
}

void TLookupCombo::choose(int index)
{
    if (index < 0 || index >= count())
        return;
    if (m_completer->popup()->isVisible())
        m_completer->popup()->hide();
    setCurrentIndex(index);
    setEditText(itemText(index));
    Q_EMIT activated(index);
}

bool TLookupCombo::resolveTyped()
{
    const QString text = currentText().trimmed();
    // Text already showing the chosen row needs nothing; blank text counts as settled only when a
    // row is chosen.
    if (currentIndex() >= 0 && text == itemText(currentIndex()))
        return true;
    if (text.isEmpty())
        return currentIndex() >= 0;
    // A whole code or name first: a code may also be part of another one.
    for (int i = 0; i < count(); ++i)
        if (itemData(i, kCodeRole).toString().compare(text, Qt::CaseInsensitive) == 0
            || itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            // With codes 01 and 011, typing 01 takes row 01 here, although matches() would return
            // both rows.
            choose(i);
            return true;
        }
    // Otherwise one partial match is taken; none or several leave the choice unchanged and show
    // the filtered list.
    const QList<int> rows = matches(text);
    if (rows.size() == 1) {
        choose(rows.first());
        return true;
    }
    filterList(text);
    return false;
}

// Skipped while focus moves into the popup; otherwise stray text gives way, without signals, to
// the chosen row's name, or to nothing.
void TLookupCombo::focusOutEvent(QFocusEvent *event)
{
    // Typed text that names no row is not left standing as if it were chosen.
    if (event->reason() != Qt::PopupFocusReason && currentIndex() >= 0 && currentText() != itemText(currentIndex())) {
        const QSignalBlocker block(this);
        setEditText(itemText(currentIndex()));
    } else if (event->reason() != Qt::PopupFocusReason && currentIndex() < 0) {
        const QSignalBlocker block(this);
        setEditText(QString());
    }
    QComboBox::focusOutEvent(event);
}
