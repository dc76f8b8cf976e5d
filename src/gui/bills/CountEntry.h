#pragma once
#include "core/bills/BillDocument.h"
#include "core/bills/StockCount.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class TBarcodeBox;
class TBarcodeEntryPage;
class TDBGrid;

// "按实盘数录入": a stock count taken as it happens on the shop floor. The user types or scans
// the pieces found (style and colour rows, a cell per size, Ctrl+A by colour) for a store, and
// "保存" stores the count bill of the differences to the stock of that moment, audited. Counting
// a store that already has a count that day is asked about first: it is usually the same count
// saved twice.
class TfrmCountEntry : public QDialog {
    Q_OBJECT
public:
    // storeId: the store chosen at first (0: none).
    explicit TfrmCountEntry(int storeId, QWidget *parent = nullptr);
    ~TfrmCountEntry() override;

    // The counted quantities as lines of style, colour and sizes (price and amount unused).
    TBillDocument &counted() { return *m_counted; }
    TDBGrid *grid() const { return m_grid; }
    QComboBox *storeBox() const { return m_store; }
    QDateEdit *dateBox() const { return m_date; }
    TBarcodeBox *barcodeBox() const;
    TBarcodeEntryPage *barcodePage() const { return m_scanPage; }
    // What the save stored; key 0 before it, or when nothing differed.
    const TCountSaved &saved() const { return m_saved; }

    // Enter in the barcode box: one piece more in the scanned cell.
    bool scanBarcode(const QString &code);
    // "保存": refuses with the reason, or stores the count and closes.
    void accept() override;

private:
    QList<TCountedCell> countedCells();

    std::unique_ptr<TBillDocument> m_counted;
    TDBGrid *m_grid = nullptr;
    QComboBox *m_store = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_memo = nullptr;
    TBarcodeEntryPage *m_scanPage = nullptr;
    TCountSaved m_saved;
};
