#pragma once
#include "gui/bills/BillWindow.h"

class QLineEdit;
class QPushButton;

// "销售退货单": goods a customer brings back into a store, with the sale's prices and discount.
// Beyond the bill window it shows the points of the VIP card the return names.
class TfrmSellBack : public TfrmBill {
    Q_OBJECT
public:
    explicit TfrmSellBack(QWidget *parent = nullptr);

    QLineEdit *pointsBox() const { return edtPoints; }
    QPushButton *pointsButton() const { return btnPoints; }
    // "查积分" for the card in the VIP box.
    void showVipPoints();

protected:
    void afterBillShown() override;

private:
    QLineEdit *edtPoints = nullptr;
    QPushButton *btnPoints = nullptr;
};
