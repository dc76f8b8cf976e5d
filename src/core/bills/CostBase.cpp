/*
 * Keeps per-style sums of quantity and amount in the CostBase table, together with a marker row
 * whose code names the period the sums were counted for. CostLinesSql builds one union of per-kind
 * selects, Recount groups it by style and inserts the sums, and EnsureCounted recounts everything
 * when the marker for the current period is missing. ApplyBillToCostBase adds or takes off one
 * bill's share with an upsert, and RebuildCostBase deletes styles and counts them again. The
 * marker is the shared state: without it, ApplyBillToCostBase and RebuildCostBase do nothing, and
 * the next CostBaseTotals counts everything.
 */
#include "core/bills/CostBase.h"
#include "core/bills/StockMovements.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"

namespace {

// Style lists are bound in slices of at most 400 values per statement.
constexpr int kStylesPerStatement = 400;
// The row that says which period the totals were counted for; no style code begins so. Kept
// in the table itself: whatever empties the table (the clearing of all data) empties it too,
// and the totals are then counted again.
const QString kPeriodRow = QStringLiteral("#period ");

// Placeholders(3) gives "?,?,?".
QString Placeholders(int n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); }

// What the totals were counted for: the open period and the month of the opening stock.
QString PeriodOf(const TBillContext &context)
{
    // Both the open period's start and the opening month are part of the marker, so a change to
    // either makes Counted false.
    return context.periodStart().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('|') + context.openingMonth();
}

QString PeriodRow(const TBillContext &context) { return kPeriodRow + PeriodOf(context); }

bool Counted(TOpData &op, const TBillContext &context)
{
    return op.ScalarInt(QStringLiteral("select count(*) from CostBase where cInvCode=?"), {PeriodRow(context)}) > 0;
}

// An empty styles list means all styles. bill limits the lines to one bill of its kind; except
// leaves one bill of its kind out.
struct CostFilter {
    QStringList styles;
    const TBillKindInfo *bill = nullptr;
    int billKey = 0;
    const TBillKindInfo *except = nullptr;
    int exceptKey = 0;
};

// One row per line that counts in the moving cost: cInvCode, q (signed quantity), a (signed
// amount). The same bills as the cost's own definition, TStockEngine::GetMovingCostPrice.
TSqlText CostLinesSql(const TBillContext &context, const CostFilter &f)
{
    QStringList selects;
    QVariantList params;
    // The lambda skips every kind except the filtered bill's own. Its values follow the
    // placeholder order: the when value, then the styles, then the bill key, then the excepted
    // key.
    auto add = [&](const TBillKindInfo &k, const QString &q, const QString &a, const QString &when, const QVariant &whenValue) {
        if (f.bill && f.bill->kind != k.kind)
            return;
        QStringList where{QStringLiteral("h.%1=d.%1").arg(k.keyColumn), when};
        QVariantList values{whenValue};
        if (!f.styles.isEmpty()) {
            where << QStringLiteral("d.cInvCode in (%1)").arg(Placeholders(int(f.styles.size())));
            for (const QString &s : f.styles)
                values << s;
        }
        if (f.bill) {
            where << QStringLiteral("d.%1=?").arg(k.keyColumn);
            values << f.billKey;
        }
        if (f.except && f.except->kind == k.kind) {
            where << QStringLiteral("h.%1<>?").arg(k.keyColumn);
            values << f.exceptKey;
        }
        // The lines lead through their style or key (a cross join keeps that order in SQLite).
        selects << QStringLiteral("select d.cInvCode as cInvCode, %1 as q, %2 as a from %3 d cross join %4 h where %5")
                       .arg(q, a, k.lineTable(), k.headerTable, where.join(QStringLiteral(" and ")));
        params << values;
    };
    // Opening stock counts only for the opening month, whatever its audit state.
    add(BillKindInfo(BillKind::Stock), QStringLiteral("d.iNum"), QStringLiteral("d.iMoney"), QStringLiteral("h.cMonth=?"),
        context.openingMonth());
    const QString from = context.periodStart().toString(QStringLiteral("yyyy-MM-dd"));
    for (const TBillKindInfo &k : BillKinds()) {
        if (k.costQuantitySign == 0 && k.costAmountSign == 0)
            continue;
        // The signs turn into SQL text. A negative quantity sign gives "-d.iNum"; an amount column
        // c with a negative sign gives "-d.c"; no column gives 0.
        const QString q = k.costQuantitySign == 0 ? QStringLiteral("0")
                          : k.costQuantitySign < 0 ? QStringLiteral("-d.iNum")
                                                   : QStringLiteral("d.iNum");
        const QString a = k.costAmountColumn.isEmpty() ? QStringLiteral("0")
                          : QStringLiteral("%1d.%2").arg(k.costAmountSign < 0 ? QStringLiteral("-") : QString(), k.costAmountColumn);
        add(k, q, a, QStringLiteral("h.iAuditing=1 and h.dDate>=?"), from);
    }
    // When the bill filter matches no kind, this select returns no rows, so the insert adds
    // nothing.
    if (selects.isEmpty())
        return {QStringLiteral("select '' as cInvCode, 0 as q, 0 as a where 1=0"), {}};
    return {selects.join(QStringLiteral(" union all ")), params};
}

void Recount(TOpData &op, const TBillContext &context, const CostFilter &filter)
{
    const TSqlText lines = CostLinesSql(context, filter);
    // A plain insert, so callers delete the styles' rows first: EnsureCounted deletes everything,
    // and RebuildCostBase deletes per slice.
    op.ExecCommandParams(QStringLiteral("insert into CostBase(cInvCode,iNum,iMoney) select cInvCode, sum(q), sum(a) from (%1) m"
                                        " group by cInvCode")
                             .arg(lines.sql),
                         lines.params);
}

void EnsureCounted(TOpData &op, const TBillContext &context)
{
    if (Counted(op, context))
        return;
    // Deleting, counting and writing the new marker happen in one transaction, so a failure leaves
    // no marker over partial sums.
    TTransaction transaction(op.database());
    op.ExecCommand(QStringLiteral("delete from CostBase"));
    Recount(op, context, {});
    op.ExecCommandParams(QStringLiteral("insert into CostBase(cInvCode,iNum,iMoney) values(?,0,0)"), {PeriodRow(context)});
    transaction.commit();
}

} // namespace

void ApplyBillToCostBase(TOpData &op, const TBillContext &context, const TBillKindInfo &kind, int key, int sign)
{
    // Returns for bills that are not stock bills, for non-opening kinds with no cost share, and
    // while the sums are not counted for this period.
    if (!kind.stockBill || (!kind.opening && kind.costQuantitySign == 0 && kind.costAmountSign == 0) || !Counted(op, context))
        return;
    CostFilter filter;
    filter.bill = &kind;
    filter.billKey = key;
    const TSqlText lines = CostLinesSql(context, filter);
    // Amounts are kept to millionths so that adding and taking off leave no drift behind.
    op.ExecCommandParams(
        QStringLiteral("insert into CostBase(cInvCode,iNum,iMoney) select cInvCode, %1*sum(q), %1*sum(a) from (%2) m where 1=1"
                       " group by cInvCode on conflict(cInvCode) do update set"
                       " iNum=round((CostBase.iNum+excluded.iNum)*100)/100,"
                       " iMoney=round((CostBase.iMoney+excluded.iMoney)*1000000)/1000000")
            .arg(sign < 0 ? QStringLiteral("-1") : QStringLiteral("1"), lines.sql),
        lines.params);
}

void RebuildCostBase(TOpData &op, const TBillContext &context, const QStringList &styles, const TBillKindInfo *except,
                     int exceptKey)
{
    if (!Counted(op, context))
        return;   // counted whole at the next use
    TTransaction transaction(op.database());
    // An empty list clears every row except the marker and counts all styles again; the slice loop
    // then does nothing.
    if (styles.isEmpty()) {
        op.ExecCommandParams(QStringLiteral("delete from CostBase where cInvCode<>?"), {PeriodRow(context)});
        Recount(op, context, {{}, nullptr, 0, except, exceptKey});
    }
    for (qsizetype at = 0; at < styles.size(); at += kStylesPerStatement) {
        const QStringList slice = styles.mid(at, kStylesPerStatement);
        QVariantList params;
        for (const QString &s : slice)
            params << s;
        // Each slice is deleted and then counted again, so its sums are replaced, not added to.
        op.ExecCommandParams(QStringLiteral("delete from CostBase where cInvCode in (%1)").arg(Placeholders(int(slice.size()))),
                             params);
        Recount(op, context, {slice, nullptr, 0, except, exceptKey});
    }
    transaction.commit();
}

QHash<QString, TCostTotals> CostBaseTotals(TOpData &op, const TBillContext &context, const QStringList &styles)
{
    EnsureCounted(op, context);
    QHash<QString, TCostTotals> totals;
    for (qsizetype at = 0; at < styles.size(); at += kStylesPerStatement) {
        const QStringList slice = styles.mid(at, kStylesPerStatement);
        QVariantList params;
        for (const QString &s : slice)
            params << s;
        SqliteStatement st(op.database(), QStringLiteral("select cInvCode, iNum, iMoney from CostBase where cInvCode in (%1)")
                                              .arg(Placeholders(int(slice.size()))));
        st.bind(params);
        while (st.step())
            totals.insert(st.rawValue(0).toString().toUpper(), {st.rawValue(1).toDouble(), st.rawValue(2).toDouble()});
    }
    return totals;
}
