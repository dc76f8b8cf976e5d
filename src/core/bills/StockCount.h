#pragma once
#include "core/bills/BillContext.h"

#include <QDate>
#include <QList>
#include <QString>

class TOpData;

// A stock count as it is taken on the shop floor: the pieces found of a style in a colour and
// a size. A cell not given was not counted and keeps its stock; a cell given as 0 was counted
// and found empty. The same cell given twice (two scans, two lines) counts both.
struct TCountedCell {
    QString style;
    int colorId = 0;
    int sizeId = 0;
    double counted = 0;
};

struct TCountSaved {
    int key = 0;          // 0: the counted quantities equal the stock, no bill was needed
    QString code;
    int changedCells = 0; // size cells whose stock the bill moves
};

// The count bill (盘盈盘亏单) the store already has on that day, if any: a second count of one
// store on one day is usually the same count saved twice. Empty when there is none.
QString CountBillOfDay(TOpData &op, int storeId, const QDate &date);

// Saves and audits a count bill for the store whose lines are the counted quantities less the
// stock on hand. The differences are taken inside the save's own transaction, against the stock
// of that moment: two users saving the same count one after the other leave the stock at the
// counted quantities instead of moving it twice, and a sale saved between counting and saving
// is not undone. An unknown style, a date in a closed month or a store that does not exist is
// refused (AppError) with nothing written.
TCountSaved SaveCountedStock(TOpData &op, const TBillContext &context, int storeId, const QDate &date,
                             const QList<TCountedCell> &cells, const QString &memo = QString());
