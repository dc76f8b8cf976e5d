#include "gui/bills/BillWindow.h"
#include "gui/bills/Sell.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/UserInfo.h"
#include "gui/shell/FunctionRunner.h"

#include <QScreen>
#include <memory>

namespace {

std::unique_ptr<TfrmBill> MakeBillWindow(BillKind kind, QWidget *owner)
{
    if (kind == BillKind::Sell)
        return std::make_unique<TfrmSell>(owner);
    return std::make_unique<TfrmBill>(kind, owner);
}

} // namespace

void OpenBillWindow(BillKind kind, QWidget *owner, int key)
{
    if (!HasBillWindow(kind)) {
        ShowInfo(kLaterVersionText);
        return;
    }
    RunGuarded([&] {
        std::unique_ptr<TfrmBill> window = MakeBillWindow(kind, owner);
        window->showBill(key);
        if (window->layout().maximised) {
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
        } else if (owner) {
            const QRect frame = owner->window()->geometry();
            window->move(frame.center() - QPoint(window->width() / 2, window->height() / 2));
        }
        window->exec();
    });
}
