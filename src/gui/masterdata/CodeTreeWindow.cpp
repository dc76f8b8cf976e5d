/*
 * Shows a coded tree held by m_tree in a QTreeWidget and edits it through m_tree: add a sibling or
 * a child, rename, delete, and move by drag and drop. Each change goes to m_tree first, and render
 * then rebuilds the whole view from m_tree's shape instead of editing single items. When a change
 * fails, render still runs before the error is rethrown to RunGuarded, so the view matches the
 * data either way. Each item carries its node key in Qt::UserRole, which keyOf reads back.
 * TCodeTreeWidget only checks drops and forwards them to the window's canDrop and drop.
 */
#include "gui/masterdata/CodeTreeWindow.h"
#include "gui/widgets/ToolBarFrame.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/UserInfo.h"

#include <QAction>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kNameCaption = QStringLiteral("输入名称");
const QString kNamePrompt = QStringLiteral("名称");
} // namespace

// The window is kept for drop checks. The widget gets no parent here; the window's layout takes
// ownership when it adds the widget.
TCodeTreeWidget::TCodeTreeWidget(TCodeTreeWindow *window) : m_window(window)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// The dragged node is the selected one, since the selection mode is single and a drag starts from
// that item.
std::optional<int> TCodeTreeWidget::draggedKey() const
{
    const auto items = selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    return TCodeTreeWindow::keyOf(items.first());
}

// Empty space under the cursor gives no key, and canDrop and drop receive that as nullopt.
std::optional<int> TCodeTreeWidget::targetKey(const QPoint &pos) const
{
    if (const QTreeWidgetItem *item = itemAt(pos))
        return TCodeTreeWindow::keyOf(item);
    return std::nullopt;
}

void TCodeTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    const auto dragged = draggedKey();
    // Only a drag from this same tree, with a selected item and a move that m_tree allows, is
    // accepted. The base handler runs first, then the move action and acceptance are forced.
    if (event->source() == this && dragged && m_window->canDrop(*dragged, targetKey(event->position().toPoint()))) {
        QTreeWidget::dragMoveEvent(event);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        // Ignoring the event marks this spot as not a drop target.
        event->ignore();
    }
}

void TCodeTreeWidget::dropEvent(QDropEvent *event)
{
    const auto dragged = draggedKey();
    const auto target = targetKey(event->position().toPoint());
    // The tree is redrawn from the table; the widget must not move the item on its own.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // A drop from elsewhere is accepted and swallowed without any change.
    if (event->source() == this && dragged)
        m_window->drop(*dragged, target);
}

TCodeTreeWindow::TCodeTreeWindow(CodeTreeKind kind, QWidget *parent) : QWidget(parent), m_tree(kind)
{
    const TCodeTreeNames &names = m_tree.names();
    setObjectName(names.windowClass);
    setWindowTitle(names.caption);
    // The opening is logged before any widget is built, and a failure here is not caught in this
    // constructor.
    OpData().WriteSysLog(CurrentUser().userName, names.caption);

    const TToolBarFrame frame = NewToolBarFrame(this);
    QVBoxLayout *layout = frame.layout;
    QToolBar *bar = frame.bar;
    m_view = new TCodeTreeWidget(this);
    m_view->setObjectName(QStringLiteral("TreeView1"));
    layout->addWidget(m_view, 1);
    // Created without a parent; addWidget below reparents it.
    m_status = new QStatusBar;
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);

    // Each action is created, wired to its slot and added to the bar, so the order of the calls
    // below sets the tool bar order.
    auto make = [this, bar](const char *name, const QString &text, const char *icon, void (TCodeTreeWindow::*slot)()) {
        QAction *action = NewToolAction(this, name, text, icon);
        connect(action, &QAction::triggered, this, slot);
        bar->addAction(action);
        return action;
    };
    acAddFriend = make("acAddFriend", QStringLiteral("增同级"), "list-add-symbolic", &TCodeTreeWindow::addSibling);
    acAddChild = make("acAddChild", QStringLiteral("增子级"), "view-list-ordered-symbolic", &TCodeTreeWindow::addChild);
    acEdit = make("acEdit", QStringLiteral("编辑"), "document-edit-symbolic", &TCodeTreeWindow::renameSelected);
    acDelete = make("acDelete", QStringLiteral("删除"), "edit-delete-symbolic", &TCodeTreeWindow::deleteSelected);
    // Keys for working without the mouse; the actions belong to the window as well, so that
    // their keys work wherever its focus is.
    const struct {
        QAction *action;
        QKeySequence key;
    } keys[] = {{acAddFriend, QKeySequence(Qt::Key_Insert)},
                {acAddChild, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
                {acEdit, QKeySequence(Qt::Key_F2)},
                {acDelete, QKeySequence(Qt::Key_Delete)}};
    // For example, acAddChild gets Ctrl+Insert and a tooltip of its text followed by that key,
    // written the platform's way, in parentheses.
    for (const auto &k : keys) {
        k.action->setShortcut(k.key);
        // The keys work only while the focus is in this window or its children, so Delete pressed
        // elsewhere does not delete a node.
        k.action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        k.action->setToolTip(QStringLiteral("%1（%2）").arg(k.action->text(), k.key.toString(QKeySequence::NativeText)));
        addAction(k.action);
    }

    connect(m_view, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // The status bar shows the clicked node's key.
        m_status->showMessage(QString::number(keyOf(item)));
    });
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Double-clicking renames leaf nodes only.
        if (item->childCount() == 0)
            renameSelected();
    });

    // The tree is read before the first render, which draws from m_tree's shape.
    m_tree.rebuild();
    render();
}

QSize TCodeTreeWindow::sizeHint() const { return {360, 460}; }

// An item without key data gives 0.
int TCodeTreeWindow::keyOf(const QTreeWidgetItem *item) { return item->data(0, Qt::UserRole).toInt(); }

std::optional<int> TCodeTreeWindow::selectedKey() const
{
    const auto items = m_view->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    return keyOf(items.first());
}

const TCodeTreeNode *TCodeTreeWindow::selectedNode() const
{
    const auto key = selectedKey();
    if (!key)
        return nullptr;
    // The key is mapped back to a node through the shape; a key that is no longer in it gives
    // null.
    const int index = m_tree.shape().indexOfKey(*key);
    // The pointer refers into m_tree's shape, so callers copy what they need before changing the
    // tree.
    return index < 0 ? nullptr : &m_tree.shape().nodes.at(index);
}

bool TCodeTreeWindow::selectKey(int key)
{
    // Walks every item and selects the first one whose key matches; returns false when none does.
    for (QTreeWidgetItemIterator it(m_view); *it; ++it)
        if (keyOf(*it) == key) {
            m_view->setCurrentItem(*it);
            (*it)->setSelected(true);
            m_view->scrollToItem(*it);
            return true;
        }
    return false;
}

void TCodeTreeWindow::render()
{
    const TCodeTreeShape &shape = m_tree.shape();
    m_view->clear();
    // items is indexed like shape.nodes, so node.parent, an index into nodes, finds the parent
    // item already created.
    QList<QTreeWidgetItem *> items(shape.nodes.size(), nullptr);
    // Parents always come before their children in code order.
    for (int i = 0; i < shape.nodes.size(); ++i) {
        const TCodeTreeNode &node = shape.nodes.at(i);
        auto *item = node.parent >= 0 ? new QTreeWidgetItem(items.at(node.parent)) : new QTreeWidgetItem(m_view);
        item->setText(0, node.text());
        item->setData(0, Qt::UserRole, node.key);
        items[i] = item;
    }
    m_view->expandAll();
    // clear() dropped every item, so the selection is restored from m_tree's selected code. A code
    // not in the shape leaves nothing selected.
    const int selected = shape.indexOfCode(m_tree.selectedCode());
    if (selected >= 0) {
        m_view->setCurrentItem(items.at(selected));
        items.at(selected)->setSelected(true);
        m_view->scrollToItem(items.at(selected));
        m_view->setFocus();
    }
}

void TCodeTreeWindow::addUnder(const QString &parentCode)
{
    RunGuarded([&] {
        // Refuse a full or too deep level before the user types a name in vain.
        m_tree.nextCode(parentCode);
        const auto name = InputBox(kNameCaption, kNamePrompt);
        // Cancelling the input box changes nothing and skips the render.
        if (!name)
            return;
        try {
            m_tree.addNode(parentCode, *name);
        } catch (...) {
            // Rendering before the rethrow keeps the view in step with m_tree, whatever the failed
            // call left behind.
            render();
            throw;
        }
        render();
    });
}

void TCodeTreeWindow::addSibling()
{
    const TCodeTreeNode *node = selectedNode();
    // A sibling goes under the selected node's parent, whose code ParentCode takes from the node's
    // code. With nothing selected, an empty code is passed.
    addUnder(node ? ParentCode(node->code) : QString());
}

void TCodeTreeWindow::addChild()
{
    const TCodeTreeNode *node = selectedNode();
    addUnder(node ? node->code : QString());
}

void TCodeTreeWindow::renameSelected()
{
    const TCodeTreeNode *node = selectedNode();
    if (!node)
        return;
    // The key is copied first because the rename can rebuild the shape that node points into.
    const int key = node->key;
    RunGuarded([&] {
        // The box opens showing the node's current name.
        const auto name = InputBox(kNameCaption, kNamePrompt, node->name);
        if (!name)
            return;
        try {
            m_tree.renameNode(key, *name);
        } catch (...) {
            render();
            throw;
        }
        render();
    });
}

void TCodeTreeWindow::deleteSelected()
{
    const TCodeTreeNode *node = selectedNode();
    if (!node)
        return;
    const int key = node->key;
    RunGuarded([&] {
        // The view is redrawn whatever deleteNode returns, and a node it did not delete is
        // selected again.
        const bool deleted = m_tree.deleteNode(key);
        render();
        if (!deleted)
            selectKey(key);
    });
}

bool TCodeTreeWindow::canDrop(int draggedKey, std::optional<int> targetKey) const
{
    return m_tree.canMove(draggedKey, targetKey);
}

void TCodeTreeWindow::drop(int draggedKey, std::optional<int> targetKey)
{
    RunGuarded([&] {
        // dropEvent forwards every drop from this tree, so the move is checked again here. A
        // refused move changes nothing and skips the render.
        if (!m_tree.canMove(draggedKey, targetKey))
            return;
        try {
            m_tree.moveNode(draggedKey, targetKey);
        } catch (...) {
            render();
            throw;
        }
        render();
    });
}
