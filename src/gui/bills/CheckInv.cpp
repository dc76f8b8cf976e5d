/*
 * Extends the bill window for stock-count bills with a "按实盘数录入" action. The action sits before the
 * audit action and has Ctrl+T as its shortcut. It is enabled only when no bill is being edited. It
 * opens the count dialog for the store of the shown bill and then shows the bill that dialog
 * saved.
 */
#include "gui/bills/CheckInv.h"
#include "core/foundation/AppError.h"
#include "core/shell/UserInfo.h"
#include "gui/bills/CountEntry.h"
#include "gui/shell/FunctionRunner.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/ToolBarFrame.h"

#include <QAction>
#include <algorithm>
#include <QToolBar>

TfrmCheckInv::TfrmCheckInv(QWidget *parent) : TfrmBill(BillKind::CheckInv, parent)
{
    acCount = NewToolAction(this, "acCount", QStringLiteral("按实盘数录入"), "view-list-ordered-symbolic");
    AddWindowKey(this, acCount, QKeySequence(Qt::CTRL | Qt::Key_T));
    acCount->setToolTip(QStringLiteral("录入清点到的数量，保存时按当时库存算出盘盈盘亏（Ctrl+T）"));
    toolBar()->insertAction(acCheck, acCount);
    toolBar()->insertSeparator(acCheck);
    connect(acCount, &QAction::triggered, this, [this] { RunGuarded([&] { countByCountedQuantities(); }); });
    // The base constructor ran before acCount existed, so the action's enabled state is set here
    // by hand.
    editingChanged(isEditing());
    // Its designed size holds the tool bar with the extra action, "打印" included.
    resize(std::max(width(), toolBar()->sizeHint().width() + 24), height());
}

void TfrmCheckInv::editingChanged(bool editing)
{
    if (acCount)
        acCount->setEnabled(!editing);
}

void TfrmCheckInv::countByCountedQuantities()
{
    // The count leaves the shown bill and saves a new one, so it needs both permission to leave
    // and the right to add.
    if (!mayLeaveBill() || !CurrentUser().CheckRight(document().kind().rights.add))
        return;
    const TDataSet &h = document().header();
    // With no header row the store is 0, and the dialog opens with no store selected.
    const int store = h.active() && !h.isEmpty() ? h.fieldByName(QStringLiteral("StoreID")).asInteger() : 0;
    TfrmCountEntry dialog(store, this);
    // A key of 0 means the count matched the stock and no bill was saved, so there is nothing to
    // show.
    if (dialog.exec() == QDialog::Accepted && dialog.saved().key > 0)
        showSavedBill(dialog.saved().key);
}
