/*
 * Builds the context menu shared by bill line grids and ties its four actions to the grid's
 * dataset or to callbacks supplied by the window. The store-stock and quick-entry actions are also
 * added to the grid itself, which makes their shortcuts work from the keyboard. Delete and add are
 * enabled again each time the menu opens, from the grid's current read-only and dataset state. The
 * menu is parented to the grid and also returned.
 */
#include "gui/bills/BillMenu.h"
#include "core/data/DataSetHelpers.h"
#include "core/foundation/AppError.h"
#include "gui/widgets/DBGrid.h"

#include <QAction>
#include <QMenu>

QMenu *AttachBillMenu(TDBGrid *grid, TBillMenuActions actions)
{
    auto *menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("pmBill"));
    QAction *remove = menu->addAction(QStringLiteral("删除一行  (Ctrl+Delete)"));
    remove->setObjectName(QStringLiteral("miDeleteLine"));
    QAction *add = menu->addAction(QStringLiteral("添加一行  (Enter)"));
    add->setObjectName(QStringLiteral("miAddLine"));
    QAction *stock = menu->addAction(QStringLiteral("查看分仓库存情况"));
    stock->setObjectName(QStringLiteral("miStoreStock"));
    stock->setShortcut(QKeySequence(Qt::Key_F3));
    QAction *quick = menu->addAction(QStringLiteral("弹出快捷录入窗口"));
    quick->setObjectName(QStringLiteral("miQuickEntry"));
    quick->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // A shortcut on a menu action fires only when the action belongs to a widget. Adding it to the
    // grid with this context makes F3 and Ctrl+A work while focus is anywhere inside the grid.
    for (QAction *a : {stock, quick}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid->addAction(a);
    }

    QObject::connect(remove, &QAction::triggered, grid, [grid] {
        TDataSet *ds = grid->dataSet();
        // Nothing is deleted without an open, non-empty dataset. DeleteWithConfirm asks before
        // removing the row.
        if (ds && ds->active() && !ds->isEmpty())
            DeleteWithConfirm(*ds);
    });
    QObject::connect(add, &QAction::triggered, grid, [grid] {
        TDataSet *ds = grid->dataSet();
        if (!ds || !ds->active())
            return;
        // The open row is settled first. The grid takes focus only when both the guarded check and
        // the append succeed.
        if (RunGuarded([&] { ds->checkBrowseMode(); }) && AppendWithMessage(*ds)) {
            grid->setFocus();
        }
    });
    // The callbacks are copied into the lambdas. An empty one leaves its menu item doing nothing.
    QObject::connect(stock, &QAction::triggered, grid, [actions] {
        if (actions.showStoreStock)
            RunGuarded(actions.showStoreStock);
    });
    QObject::connect(quick, &QAction::triggered, grid, [actions] {
        if (actions.quickEntry)
            RunGuarded(actions.quickEntry);
    });

    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [grid, menu, remove, add](const QPoint &pos) {
        // Checked each time the menu opens, so the items follow the grid's read-only state and its
        // dataset's canModify without extra signals.
        const bool editable = !grid->readOnly() && grid->dataSet() && grid->dataSet()->canModify;
        remove->setEnabled(editable && grid->dataSet()->active() && !grid->dataSet()->isEmpty());
        add->setEnabled(editable);
        menu->popup(grid->viewport()->mapToGlobal(pos));
    });
    return menu;
}
