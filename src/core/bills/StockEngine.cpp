#include "core/bills/StockEngine.h"
#include "core/bills/BillLines.h"
#include "core/bills/CostBase.h"
#include "core/bills/StockMovements.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/foundation/NumberLimits.h"

#include <algorithm>
#include <cmath>

namespace {

// Statements bind one value per style: large lists go in slices well below SQLite's limit.
constexpr int kStylesPerStatement = 400;

// Beyond this a double no longer holds a stock cell to the hundredth with room to add to it.
constexpr double kUnsafeStock = 1e11;

QString Placeholders(int n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); }

QStringList Distinct(const QStringList &styles)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &s : styles) {
        if (s.isEmpty() || seen.contains(s.toUpper()))
            continue;
        seen.insert(s.toUpper());
        out << s;
    }
    return out;
}

} // namespace

TStockEngine::TStockEngine(TOpData &op, TBillContext context) : m_op(op), m_context(std::move(context)) {}

void TStockEngine::RebuildOnHandForStyles(const QStringList &styles)
{
    RebuildOnHand(styles, nullptr, 0);
}

void TStockEngine::RebuildOnHand(const QStringList &styles, const TBillKindInfo *except, int exceptKey)
{
    const QStringList all = Distinct(styles);
    if (all.isEmpty())
        return;
    TTransaction transaction(m_op.database());
    for (qsizetype at = 0; at < all.size(); at += kStylesPerStatement) {
        const QStringList slice = all.mid(at, kStylesPerStatement);
        QVariantList params;
        for (const QString &s : slice)
            params << s;
        m_op.ExecCommandParams(QStringLiteral("delete from OnHand where cInvCode in (%1)").arg(Placeholders(int(slice.size()))),
                               params);
        TMovementFilter filter;
        filter.openingMonth = m_context.openingMonth();
        filter.dateFrom = m_context.periodStart().toString(QStringLiteral("yyyy-MM-dd"));
        filter.styles = slice;
        filter.except = except;
        filter.exceptKey = exceptKey;
        const TSqlText balance = StockBalanceSql(filter);
        m_op.ExecCommandParams(QStringLiteral("insert into OnHand(StoreID,cInvCode,ColorID,SizeID,iNum) ") + balance.sql,
                               balance.params);
    }
    RebuildCostBase(m_op, m_context, all, except, exceptKey);
    transaction.commit();
}

void TStockEngine::ApplyBillToOnHand(const TBillKindInfo &kind, int key, int sign)
{
    if (!kind.stockBill)
        return;
    // A bill holding quantities no cell can (stored before the number limits, or brought by a
    // file) cannot be added to a cell and taken off again without losing the real pieces beside
    // it: 20 + 1e20 − 1e20 is 0 in a double, and inf − inf is no number at all. Its styles are
    // counted again from their bills instead.
    if (m_op.ScalarInt(QStringLiteral("select count(*) from %1 where %2=? and (iNum is null or abs(iNum)>?)")
                           .arg(kind.sizeTable(), kind.keyColumn),
                       {key, kMaxCellQuantity})
        > 0) {
        // Taken off, the bill is about to stop counting (un-audit, deletion, a save that rewrites
        // it): it is left out of the count already. Added, it counts as it stands.
        RebuildOnHand(GetBillStyles(m_op, kind, key), sign < 0 ? &kind : nullptr, key);
        return;
    }
    TMovementFilter filter;
    filter.openingMonth = m_context.openingMonth();
    filter.dateFrom = m_context.periodStart().toString(QStringLiteral("yyyy-MM-dd"));
    filter.bill = &kind;
    filter.billKey = key;
    const TSqlText movements = StockMovementsSql(filter);
    TTransaction transaction(m_op.database());
    ApplyBillToCostBase(m_op, m_context, kind, key, sign);
    // Quantities stay at two decimals, as the full rebuild leaves them.
    m_op.ExecCommandParams(
        QStringLiteral("insert into OnHand(StoreID,cInvCode,ColorID,SizeID,iNum)"
                       " select StoreID, cInvCode, ColorID, SizeID, round(%1*sum(iNum)*100)/100 from (%2) m where 1=1"
                       " group by StoreID, cInvCode, ColorID, SizeID"
                       " on conflict(StoreID,cInvCode,ColorID,SizeID) do update set iNum=round((OnHand.iNum+excluded.iNum)*100)/100")
            .arg(sign < 0 ? QStringLiteral("-1") : QStringLiteral("1"), movements.sql),
        movements.params);
    // A cell the bill brought to nothing goes, as the rebuild leaves no zero rows. Only the bill's
    // stores are looked at: the stock is keyed by store first, and a style is in every shop.
    QStringList storeColumns;
    for (const TStockSide &side : kind.stockSides)
        storeColumns << side.storeColumn;
    if (kind.opening)
        storeColumns << QStringLiteral("StoreID");
    QStringList stores;
    QVariantList storeParams;
    for (const QString &column : storeColumns) {
        stores << QStringLiteral("select %1 from %2 where %3=?").arg(column, kind.headerTable, kind.keyColumn);
        storeParams << key;
    }
    const QStringList styles = stores.isEmpty() ? QStringList() : GetBillStyles(m_op, kind, key);
    for (qsizetype at = 0; at < styles.size(); at += kStylesPerStatement) {
        const QStringList slice = styles.mid(at, kStylesPerStatement);
        QVariantList params = storeParams;
        for (const QString &s : slice)
            params << s;
        m_op.ExecCommandParams(QStringLiteral("delete from OnHand where iNum=0 and StoreID in (%1) and cInvCode in (%2)")
                                   .arg(stores.join(QStringLiteral(" union ")), Placeholders(int(slice.size()))),
                               params);
        // A cell that other such bills made too large to count in hundredths is counted again.
        if (m_op.ScalarInt(QStringLiteral("select count(*) from OnHand where (iNum is null or abs(iNum)>?) and StoreID in (%1)"
                                          " and cInvCode in (%2)")
                               .arg(stores.join(QStringLiteral(" union ")), Placeholders(int(slice.size()))),
                           QVariantList{kUnsafeStock} + params)
            > 0)
            RebuildOnHand(slice, sign < 0 ? &kind : nullptr, key);
    }
    transaction.commit();
}

void TStockEngine::RebuildOnHandForBill(const TBillKindInfo &kind, int key)
{
    RebuildOnHandForStyles(GetBillStyles(m_op, kind, key));
}

void TStockEngine::RebuildOnHandForAll(const std::function<void(int percent)> &progress)
{
    TTransaction transaction(m_op.database());
    // The work grows with the size rows; a size row takes some sixty steps of the statement.
    constexpr int kSteps = 100000;
    double estimate = 1;
    if (progress) {
        for (const TBillKindInfo &k : BillKinds())
            if (k.stockBill)
                estimate += m_op.ScalarFloat(QStringLiteral("select count(*) from %1").arg(k.sizeTable()));
        estimate = std::max(1.0, estimate * 60 / kSteps);
        progress(0);
    }
    int ticks = 0;
    TStatementProgress ticking(m_op.database(), progress ? std::function<bool()>([&] {
        progress(std::min(95, int(++ticks * 100 / estimate)));
        return false;
    }) : std::function<bool()>());
    m_op.ExecCommand(QStringLiteral("delete from OnHand"));
    TMovementFilter filter;
    filter.openingMonth = m_context.openingMonth();
    filter.dateFrom = m_context.periodStart().toString(QStringLiteral("yyyy-MM-dd"));
    const TSqlText balance = StockBalanceSql(filter);
    m_op.ExecCommandParams(QStringLiteral("insert into OnHand(StoreID,cInvCode,ColorID,SizeID,iNum) ") + balance.sql,
                           balance.params);
    RebuildCostBase(m_op, m_context, {});
    transaction.commit();
    if (progress)
        progress(100);
}

double TStockEngine::OnHandQuantity(const QString &style, int colorId, int sizeId, int storeId)
{
    return m_op.ScalarFloat(
        QStringLiteral("select iNum from OnHand where cInvCode=? and ColorID=? and SizeID=? and StoreID=?"),
        {style, colorId, sizeId, storeId});
}

bool TStockEngine::HasEnoughStock(const QString &style, int colorId, double quantity, int storeId, int sizeId)
{
    // Compared in hundredths, the precision stock is kept in.
    return std::llround(OnHandQuantity(style, colorId, sizeId, storeId) * 100) >= std::llround(quantity * 100);
}

double TStockEngine::GetMovingCostPrice(const QString &style)
{
    const QString from = m_context.periodStart().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList selects;
    QVariantList params;
    const TBillKindInfo &opening = BillKindInfo(BillKind::Stock);
    // The style's lines lead (cross join: see the stock movements).
    selects << QStringLiteral("select d.iNum as q, d.iMoney as a from %1 d cross join %2 h where h.%3=d.%3"
                              " and d.cInvCode=? and h.cMonth=?")
                   .arg(opening.lineTable(), opening.headerTable, opening.keyColumn);
    params << style << m_context.openingMonth();
    for (const TBillKindInfo &k : BillKinds()) {
        if (k.costQuantitySign == 0 && k.costAmountSign == 0)
            continue;
        const QString q = k.costQuantitySign == 0 ? QStringLiteral("0")
                          : k.costQuantitySign < 0 ? QStringLiteral("-d.iNum")
                                                   : QStringLiteral("d.iNum");
        const QString a = k.costAmountColumn.isEmpty() ? QStringLiteral("0")
                          : QStringLiteral("%1d.%2").arg(k.costAmountSign < 0 ? QStringLiteral("-") : QString(), k.costAmountColumn);
        // Dated on or after the first day of the closing month: the whole open period.
        selects << QStringLiteral("select %1 as q, %2 as a from %3 d cross join %4 h where h.%5=d.%5"
                                  " and d.cInvCode=? and h.iAuditing=1 and h.dDate>=?")
                       .arg(q, a, k.lineTable(), k.headerTable, k.keyColumn);
        params << style << from;
    }
    auto totals = m_op.QueryDataParams(
        QStringLiteral("select sum(q) as q, sum(a) as a from (%1) m").arg(selects.join(QStringLiteral(" union all "))), params);
    const double quantity = totals->field(0)->asFloat();
    const double amount = totals->field(1)->asFloat();
    if (quantity <= 0.0000001)
        return 0;
    // Four decimals, a tie to the even neighbour.
    return std::nearbyint(amount / quantity / 0.0001) / 10000.0;
}

void TStockEngine::UpdateCostPrices(const TBillKindInfo &kind, int key)
{
    if (m_context.priceMode != 2)
        return;
    UpdateCostPricesForStyles(GetBillStyles(m_op, kind, key));
}

void TStockEngine::UpdateCostPricesForStyles(const QStringList &styles)
{
    if (m_context.priceMode != 2)
        return;
    TTransaction transaction(m_op.database());
    const QStringList distinct = Distinct(styles);
    // The running totals, not every open-period line of each style (see CostBase.h).
    const QHash<QString, TCostTotals> totals = CostBaseTotals(m_op, m_context, distinct);
    for (const QString &style : distinct) {
        const TCostTotals t = totals.value(style.toUpper());
        if (t.quantity <= 0.0000001)
            continue;
        // Four decimals, a tie to the even neighbour, as GetMovingCostPrice. Nothing left to
        // average over, or returns and sales that took out more than came in: the last good
        // cost stays rather than a zero or negative one.
        const double price = std::nearbyint(t.amount / t.quantity / 0.0001) / 10000.0;
        if (price > 0)
            m_op.ExecCommandParams(QStringLiteral("update Inventory set iInvCPrice=? where cInvCode=?"), {price, style});
    }
    transaction.commit();
}
