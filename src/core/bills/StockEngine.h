#pragma once
#include "core/bills/BillContext.h"
#include "core/bills/BillKinds.h"
#include <QStringList>
#include <functional>

class TOpData;

// The current stock (OnHand) and the moving-average cost, derived from the bills. Every rebuild
// is set-based (one statement deletes the styles' rows, one INSERT … SELECT writes them again)
// and runs inside the caller's transaction when there is one, in a transaction of its own
// otherwise; nothing goes through a scratch table that other users share.
class TStockEngine {
public:
    TStockEngine(TOpData &op, TBillContext context);

    void RebuildOnHandForStyles(const QStringList &styles);
    void RebuildOnHandForStyle(const QString &style) { RebuildOnHandForStyles({style}); }
    void RebuildOnHandForBill(const TBillKindInfo &kind, int key);
    // Adds (sign 1) or takes away (-1) what one bill, as it is stored now, counts in the stock:
    // one INSERT … SELECT of the bill's own size rows into the stock. Bill operations take a
    // bill's count away before they change it and add it again afterwards, so the work grows
    // with the bill, not with the history of its styles.
    void ApplyBillToOnHand(const TBillKindInfo &kind, int key, int sign);

    // Every style from every bill, the one the rebuild of the main window runs. progress gets an
    // estimate of the percentage done now and then (the rebuild is one statement).
    void RebuildOnHandForAll(const std::function<void(int percent)> &progress = {});

    // The stored on-hand of one cell (no row: 0).
    double OnHandQuantity(const QString &style, int colorId, int sizeId, int storeId);
    // The stored on-hand is at least the quantity.
    bool HasEnoughStock(const QString &style, int colorId, double quantity, int storeId, int sizeId);

    // The moving weighted-average cost of a style over the opening stock and the audited bills
    // of the open months, to four decimals; 0 when no quantity is left to average over. This is
    // the definition, read from the bills; the saves read the running totals of CostBase.h.
    double GetMovingCostPrice(const QString &style);
    // Price mode 2 only: each style takes its moving cost when that is above zero.
    void UpdateCostPrices(const TBillKindInfo &kind, int key);
    void UpdateCostPricesForStyles(const QStringList &styles);

private:
    // The styles counted again from their bills, leaving out one bill when `except` is given.
    void RebuildOnHand(const QStringList &styles, const TBillKindInfo *except, int exceptKey);

    TOpData &m_op;
    TBillContext m_context;
};
