/*
 * Creates bill windows by kind and runs them modally. CreateBillWindow maps four kinds to their
 * own subclasses and every other kind to the generic TfrmBill. OpenBillWindow refuses kinds
 * without a window layout, then builds the window, loads the requested bill, places it and runs it
 * modally. The unique_ptr destroys the window when the call returns.
 */
#include "gui/bills/BillWindow.h"
#include "gui/bills/CheckInv.h"
#include "gui/bills/Purchase.h"
#include "gui/bills/Sell.h"
#include "gui/bills/SellBack.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/UserInfo.h"
#include "gui/shell/FunctionRunner.h"

#include <QScreen>
#include <memory>

std::unique_ptr<TfrmBill> CreateBillWindow(BillKind kind, QWidget *owner)
{
    switch (kind) {
    case BillKind::Sell: return std::make_unique<TfrmSell>(owner);
    case BillKind::Purchase: return std::make_unique<TfrmPurchase>(owner);
    case BillKind::SellBack: return std::make_unique<TfrmSellBack>(owner);
    case BillKind::CheckInv: return std::make_unique<TfrmCheckInv>(owner);
    default: return std::make_unique<TfrmBill>(kind, owner);
    }
}

void OpenBillWindow(BillKind kind, QWidget *owner, int key)
{
    if (!HasBillWindow(kind)) {
        // Kinds without a layout would break TfrmBill's constructor, which dereferences the
        // layout, so they are turned away here.
        ShowInfo(kLaterVersionText);
        return;
    }
    RunGuarded([&] {
        std::unique_ptr<TfrmBill> window = CreateBillWindow(kind, owner);
        // A key of 0 or less shows an empty window (showBill clears the document).
        window->showBill(key);
        PlaceBillWindow(*window, owner);
        window->exec();
    });
}
