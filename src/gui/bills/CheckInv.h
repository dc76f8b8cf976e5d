#pragma once
#include "gui/bills/BillWindow.h"

// "盘盈盘亏单": the lines are the differences a count found, a surplus positive and a shortage
// negative. Typing differences needs the book stock at hand; "按实盘数录入" takes the counted
// quantities instead and lets the save work the differences out.
class TfrmCheckInv : public TfrmBill {
    Q_OBJECT
public:
    explicit TfrmCheckInv(QWidget *parent = nullptr);

    QAction *acCount = nullptr;

    // "按实盘数录入": the count dialog for the shown bill's store; the bill it saved is shown.
    void countByCountedQuantities();

protected:
    void editingChanged(bool editing) override;
};
