#pragma once
#include "core/bills/BillKinds.h"
#include <QString>
#include <QStringList>
#include <QVariantList>

// The one definition of how bills move stock: which bills count (audited ones, and the opening
// stock of its month whatever its state), at which store and with which sign. The stock
// rebuild, the cost and the stock reports all read their movements from here.

struct TMovementFilter {
    QString openingMonth;       // the opening stock of this month counts; empty: none
    QString dateFrom;           // "yyyy-MM-dd", inclusive; empty: no lower bound
    QString dateTo;             // "yyyy-MM-dd", inclusive; empty: no upper bound
    QStringList styles;         // empty: every style
    int storeId = 0;            // 0: every store
    bool withSource = false;    // adds BillKind, BillID, dDate, cCode to each row
    const TBillKindInfo *bill = nullptr;  // only this bill (its kind and billKey)
    int billKey = 0;
    const TBillKindInfo *except = nullptr;  // every bill but this one (its kind and exceptKey)
    int exceptKey = 0;
};

struct TSqlText {
    QString sql;
    QVariantList params;
};

// A union of selects giving one row per size row moved: StoreID, cInvCode, ColorID, SizeID and
// the signed quantity iNum (with withSource also the kind's code, the bill's key, date and code;
// opening stock has kind 7 and no date).
TSqlText StockMovementsSql(const TMovementFilter &filter);

// The movements summed per store, style, colour and size; quantities kept to two decimals and
// sums that come to nothing left out.
TSqlText StockBalanceSql(const TMovementFilter &filter);
