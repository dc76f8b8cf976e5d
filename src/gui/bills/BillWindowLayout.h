#pragma once
#include "core/bills/BillKinds.h"
#include "core/data/FieldAttrib.h"

#include <QList>
#include <QString>
#include <QStringList>

// What differs between the bill windows, as a table: every kind's window is the one bill window
// (TfrmBill) read through its row here, with the few behaviours of its own in a subclass. The
// rules every bill follows (checks, messages, what a save stores) are the core's and not here.

enum class HeaderControl {
    KeyChoice,      // drop-down of names that stores the row's key (customer, store …)
    TextChoice,     // free text with suggested entries (VIP card, operator, salesclerk)
    Date,
    Text,
    ReadOnlyText,   // shown, never typed (operator of most bills, the opening month)
};

// Where a header drop-down takes its entries from.
enum class HeaderList { None, Customers, Stores, Vendors, Departments, VipCards, Operators, Staff };

struct THeaderField {
    QString label;          // "客  户[*]": "[*]" marks a field the bill cannot be saved without
    QString column;
    HeaderControl control = HeaderControl::Text;
    HeaderList list = HeaderList::None;
};

struct TBillWindowLayout {
    BillKind kind = BillKind::Sell;
    QList<THeaderField> header;       // in the order they are laid out (two rows of four)
    TFieldArr pickerColumns;          // the columns of "打开"
    bool maximised = false;           // else its designed size, centred
    bool auditActions = true;         // "审核" / "弃审" shown
    bool auditStamp = true;           // an audited bill shows the "已审核" stamp
    bool redAction = false;           // "冲红" shown (enabled only where the core can reverse)
    // Header columns shown read-only instead of greyed while browsing (their text can be copied).
    QStringList readOnlyWhenBrowsing;
    bool navigation = true;           // "首张" … "末张" shown
    bool printEnabled = true;         // "打印" may be pressed at all
    QStringList printChoices;         // set: "打印" drops down these ways of printing the bill
    bool barcodeEntry = false;        // the "扫描输入" page
    bool discountBox = false;         // the scan's discount box beside the barcode box
    // A scan while a saved bill (or none) is shown starts the next bill with it: a till goes
    // from one customer to the next without a key.
    bool scanStartsNewBill = false;
    bool vipPoints = false;           // "查积分" beside the VIP box
    int colorRows = 100;              // rows the colour drop-down shows
    QStringList footerExcluded;       // numeric line columns the footer does not sum
    // Set: the window remembers the store, partner and colour last used under these config keys
    // ("DefaultStore_" + suffix …) and fills them into new bills.
    QString rememberSuffix;
    QString fieldRightsName;          // the window's name in the field permissions (dicts)
    QString columnWidthsSection;      // set: the line grid's column widths are kept per machine
};

// The row of a kind; nullptr for a kind that has no window yet.
const TBillWindowLayout *FindBillWindowLayout(BillKind kind);
// The header label without its "[*]" and padding, for messages and accessible names.
QString PlainHeaderLabel(const QString &label);
