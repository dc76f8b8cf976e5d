#pragma once
#include "gui/bills/BillWindow.h"

#include "core/masterdata/MasterDataMember.h"

#include <functional>

class QPushButton;

// "采购入库单": goods bought from a vendor into a store. It is where new styles first arrive, so
// a style code no item has yet is offered to the item dialog (code filled in) instead of being
// refused, and the vendor, colour and store lists can be extended without leaving the bill.
class TfrmPurchase : public TfrmBill {
    Q_OBJECT
public:
    explicit TfrmPurchase(QWidget *parent = nullptr);

    // A style code no item has: asks, then the item dialog; true when the style exists afterwards.
    bool addUnknownStyle(const QString &style);
    // "新增货品资料", "新增供应商", "新增颜色资料", "新增仓库": the list under its right, then the
    // drop-downs read again.
    void addMasterData(MasterDataKind kind);

private:
    QPushButton *addButton(QWidget *page, const char *name, const QString &text, MasterDataKind kind);
};
