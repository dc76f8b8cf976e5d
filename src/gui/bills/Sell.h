#pragma once
#include "gui/bills/BillWindow.h"

class QLineEdit;
class QPushButton;

// "销售单": goods sold out of one store to one customer, at the till or in the back office. Beyond
// the bill window it has the barcode box (a scan adds one piece to its cell or a new line), the
// discount that replaces the customer's for scanned lines, the VIP card's points and a way to add
// a customer without leaving the bill. A new bill starts with the store and customer last saved,
// and with the cursor in the barcode box when both are there: a sale at the till is scans and
// "保存".
class TfrmSell : public TfrmBill {
    Q_OBJECT
public:
    explicit TfrmSell(QWidget *parent = nullptr);

    QLineEdit *barcodeBox() const { return edtBarcode; }
    QLineEdit *discountBox() const { return edtDiscount; }
    QLineEdit *pointsBox() const { return edtPoints; }
    QPushButton *pointsButton() const { return btnPoints; }

    // Enter in the barcode box: decodes the code into the lines; an unreadable code is refused
    // with the reason and adds nothing. Returns true when a piece was added.
    bool scanBarcode(const QString &code);
    // "查积分" for the card in the VIP box.
    void showVipPoints();
    // "新增客户": the customer list, then the customer drop-down read again.
    void addCustomer();

protected:
    void afterBillShown() override;
    void editingChanged(bool editing) override;
    void focusNewBill() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edtBarcode = nullptr;
    QLineEdit *edtDiscount = nullptr;
    QLineEdit *edtPoints = nullptr;
    QPushButton *btnPoints = nullptr;
    QPushButton *btnAddCustomer = nullptr;
};
