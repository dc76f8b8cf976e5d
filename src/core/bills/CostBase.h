#pragma once
#include "core/bills/BillContext.h"
#include "core/bills/BillKinds.h"

#include <QHash>
#include <QStringList>

class TOpData;

// The running totals the moving cost averages over: per style, the quantity and amount of the
// opening stock of the opening month and of the audited bills of the open period (table
// CostBase). A purchase of twenty styles then reads twenty rows instead of every open-period
// line of each style. The totals move with the stock — the same steps add a bill's share and
// take it off — and are counted again whole when the period they were counted for is no
// longer the open one, when the stock is rebuilt, or before their first use in a set.

struct TCostTotals {
    double quantity = 0;
    double amount = 0;
};

// Adds (1) or takes off (-1) the bill's share, as the bill is stored now. Nothing happens while
// the totals are not counted for this period (they are counted whole at their next use).
void ApplyBillToCostBase(TOpData &op, const TBillContext &context, const TBillKindInfo &kind, int key, int sign);
// Counts the styles' totals again (all styles when the list is empty), leaving out one bill
// when `except` is given (a bill about to stop counting).
void RebuildCostBase(TOpData &op, const TBillContext &context, const QStringList &styles,
                     const TBillKindInfo *except = nullptr, int exceptKey = 0);
// The totals of the styles, keyed by the style in capitals (a style without any: none); counted
// whole first when they are not counted for this period.
QHash<QString, TCostTotals> CostBaseTotals(TOpData &op, const TBillContext &context, const QStringList &styles);
