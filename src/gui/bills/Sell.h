#pragma once
#include "gui/bills/BillWindow.h"

class QLineEdit;
class QPushButton;

// "销售单": goods sold out of one store to one customer, at the till or in the back office. Beyond
// the bill window it has the discount that replaces the customer's for scanned lines, the VIP
// card's points and a way to add a customer without leaving the bill. A new bill starts with the
// store and customer last saved, and with the cursor in the barcode box when both are there;
// after "保存" the cursor stays there, and the next scan starts the next sale: a sale at the
// till is scans and "保存".
class TfrmSell : public TfrmBill {
    Q_OBJECT
public:
    explicit TfrmSell(QWidget *parent = nullptr);

    QLineEdit *barcodeBox() const;
    QLineEdit *discountBox() const;
    QLineEdit *pointsBox() const { return edtPoints; }
    QPushButton *pointsButton() const { return btnPoints; }

    // "查积分" for the card in the VIP box.
    void showVipPoints();
    // "新增客户": the customer list, then the customer drop-down read again.
    void addCustomer();

protected:
    void afterBillShown() override;
    void afterSaved() override;
    void focusAfterHeader() override;

private:
    void focusBarcode();

    QLineEdit *edtPoints = nullptr;
    QPushButton *btnPoints = nullptr;
    QPushButton *btnAddCustomer = nullptr;
};
