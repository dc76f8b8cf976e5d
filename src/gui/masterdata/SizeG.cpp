/*
 * Edits a size group by moving size items between two list widgets, then saving the group's row
 * together with its member ids in one SaveSizeGroup call. TfrmSizeG builds this dialog and passes
 * it to the shared list window. Each item holds its size key in Qt::UserRole. move carries the
 * item objects themselves, so the key travels with them, and memberSizes reads the keys back in
 * the right list's order. Both lists are rebuilt from the database on every show, and each move
 * ends in updateButtons.
 */
#include "gui/masterdata/SizeG.h"
#include "core/masterdata/ItemStore.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/masterdata/SizeGroups.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Extended selection lets several sizes move at once with Shift or Ctrl clicks.
QListWidget *SizeList(const char *name)
{
    auto *list = new QListWidget;
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumSize(140, 220);
    return list;
}

QPushButton *MoveButton(const char *name, const char *text, const QString &tip)
{
    auto *b = new QPushButton(QString::fromUtf8(text));
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // Not auto-default, so Enter in the dialog does not press a move button.
    b->setAutoDefault(false);
    b->setFixedWidth(48);
    return b;
}
} // namespace

TfrmSizeGEdit::TfrmSizeGEdit(QWidget *parent)
    : TMasterDataEditDialog(MasterDataKind::SizeG, parent), m_left(SizeList("lbSizeList")), m_right(SizeList("lbSizeGroup")),
      m_add1(MoveButton("btnAdd1", ">", QStringLiteral("把选中的尺码加入本组"))),
      m_addAll(MoveButton("btnAddAll", ">>", QStringLiteral("把全部尺码加入本组"))),
      m_del1(MoveButton("btnDel1", "<", QStringLiteral("把选中的尺码移出本组"))),
      m_delAll(MoveButton("btnDelAll", "<<", QStringLiteral("把全部尺码移出本组")))
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 6, 0, 6);
    grid->addWidget(new QLabel(QStringLiteral("尺码列表")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("包含尺码")), 0, 2);
    grid->addWidget(m_left, 1, 0);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {m_add1, m_addAll, m_del1, m_delAll})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_right, 1, 2);
    addContent(box);
    connect(m_add1, &QPushButton::clicked, this, [this] { move(m_left, m_right, false); });
    connect(m_addAll, &QPushButton::clicked, this, [this] { move(m_left, m_right, true); });
    connect(m_del1, &QPushButton::clicked, this, [this] { move(m_right, m_left, false); });
    connect(m_delAll, &QPushButton::clicked, this, [this] { move(m_right, m_left, true); });
    // A double click moves one size across, as the buttons would.
    connect(m_left, &QListWidget::itemDoubleClicked, this, [this] { move(m_left, m_right, false); });
    connect(m_right, &QListWidget::itemDoubleClicked, this, [this] { move(m_right, m_left, false); });
    updateButtons();
}

void TfrmSizeGEdit::showEvent(QShowEvent *event)
{
    TMasterDataEditDialog::showEvent(event);
    // Refilled on every show, so sizes added since the last show appear, and the lists follow
    // whichever group row is current.
    RunGuarded([this] { fillLists(); });
}

void TfrmSizeGEdit::fillLists()
{
    m_left->clear();
    m_right->clear();
    KeyItemList sizes;
    OpData().LoadSizeObjects(sizes);
    for (const KeyItem &s : std::as_const(sizes)) {
        auto *item = new QListWidgetItem(s.text, m_left);
        item->setData(Qt::UserRole, s.key);
    }
    // The group's sizes are selected in the left list and moved by the ordinary single move. The
    // right list therefore takes them in the left list's load order, not in the order
    // GetSizeGroupSizes returns.
    const TField &key = dataSet()->fieldByName(QStringLiteral("SizeGID"));
    // An inactive or empty set, or a new row whose key is still null, skips the lookup and leaves
    // every size on the left.
    if (dataSet()->active() && !dataSet()->isEmpty() && !key.isNull()) {
        const QList<int> members = TItemStore(OpData()).GetSizeGroupSizes(key.asInteger());
        for (int i = 0; i < m_left->count(); ++i)
            m_left->item(i)->setSelected(members.contains(m_left->item(i)->data(Qt::UserRole).toInt()));
        move(m_left, m_right, false);
    }
    // NoUpdate makes row 0 current without selecting it, so nothing is picked until the user
    // clicks.
    m_left->clearSelection();
    if (m_left->count() > 0)
        m_left->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    updateButtons();
}

void TfrmSizeGEdit::move(QListWidget *from, QListWidget *to, bool all)
{
    int first = -1;
    // i advances only past items that stay, because takeItem shifts the rest up by one.
    for (int i = 0; i < from->count();) {
        QListWidgetItem *item = from->item(i);
        if (!all && !item->isSelected()) {
            ++i;
            continue;
        }
        if (first < 0)
            first = i;
        // Taking an item and adding it again keeps its UserRole key. Its selection is cleared so
        // it does not arrive selected.
        from->takeItem(i);
        item->setSelected(false);
        to->addItem(item);
    }
    // The list moved from keeps a selection where the first entry left, or on its last entry.
    if (first >= 0 && from->count() > 0) {
        // Example: with five items, rows 3 and 4 are taken and three remain, so min(3,2) selects
        // row 2, the last one.
        const int row = std::min(first, from->count() - 1);
        from->setCurrentRow(row);
        from->item(row)->setSelected(true);
    }
    updateButtons();
}

void TfrmSizeGEdit::updateButtons()
{
    m_add1->setEnabled(m_left->count() > 0);
    m_addAll->setEnabled(m_left->count() > 0);
    m_del1->setEnabled(m_right->count() > 0);
    m_delAll->setEnabled(m_right->count() > 0);
}

QList<int> TfrmSizeGEdit::memberSizes() const
{
    QList<int> ids;
    for (int i = 0; i < m_right->count(); ++i)
        ids << m_right->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

// Only an AppError is caught, shown and turned into false; any other exception leaves this method.
bool TfrmSizeGEdit::saveRow()
{
    try {
        SaveSizeGroup(OpData(), *dataSet(), memberSizes());
    } catch (const AppError &e) {
        // told as every refused save of the reference lists is
        ShowInfo(QStringLiteral("保存数据库发生错误，输入的数据不唯一！\r错误原因:") + e.message());
        return false;
    }
    return true;
}

// The edit dialog is built without a parent and passed to the protected base constructor, which
// takes it over.
TfrmSizeG::TfrmSizeG(QWidget *parent) : TMasterDataListWindow(MasterDataKind::SizeG, new TfrmSizeGEdit, parent) {}

// The static_cast holds because the only constructor passes a TfrmSizeGEdit to the base.
TfrmSizeGEdit *TfrmSizeG::sizeGroupDialog() const { return static_cast<TfrmSizeGEdit *>(editDialog()); }
