/*
 * Generates the SQL that lists stock movements by store, style, colour and size, and the SQL that
 * sums them into a balance. StockMovementsSql emits one select per bill kind and stock side
 * through AddSide, plus the opening-stock rows of the opening month, and joins them with union
 * all. StockBalanceSql wraps that in a grouped sum rounded to hundredths. The filter narrows the
 * rows by dates, styles, one bill, one excluded bill or one store, and params are appended in the
 * same order as their placeholders.
 */
#include "core/bills/StockMovements.h"

namespace {

QString Placeholders(int n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); }

// One kind and side: its size rows joined to their line and header.
void AddSide(QStringList &selects, QVariantList &params, const TMovementFilter &f, const TBillKindInfo &k,
             const QString &storeColumn, int sign, bool opening)
{
    // An outgoing side negates the size quantity, so a transfer listed on both its store columns
    // gives -5 in one store and +5 in the other.
    const QString quantity = sign < 0 ? QStringLiteral("-s.iNum") : QStringLiteral("s.iNum");
    QString source;
    if (f.withSource)
        source = opening ? QStringLiteral(", %1 as BillKind, h.%2 as BillID, null as dDate, null as cCode").arg(k.code()).arg(k.keyColumn)
                         : QStringLiteral(", %1 as BillKind, h.%2 as BillID, h.dDate as dDate, h.cCode as cCode").arg(k.code()).arg(k.keyColumn);
    QStringList where;
    QVariantList values;
    // Opening stock is chosen by its month alone, with no audit or date test; moving bills count
    // only when audited and within the dates given.
    if (opening) {
        where << QStringLiteral("h.cMonth=?");
        values << f.openingMonth;
    } else {
        where << QStringLiteral("h.iAuditing=1");
        if (!f.dateFrom.isEmpty()) {
            where << QStringLiteral("h.dDate>=?");
            values << f.dateFrom;
        }
        if (!f.dateTo.isEmpty()) {
            where << QStringLiteral("h.dDate<=?");
            values << f.dateTo;
        }
    }
    if (!f.styles.isEmpty()) {
        where << QStringLiteral("d.cInvCode in (%1)").arg(Placeholders(int(f.styles.size())));
        for (const QString &s : f.styles)
            values << s;
    }
    if (f.bill) {
        where << QStringLiteral("h.%1=?").arg(k.keyColumn);
        values << f.billKey;
    }
    // The exclusion applies only to its own kind, so a bill of another kind with the same key is
    // still counted.
    if (f.except && f.except->kind == k.kind) {
        where << QStringLiteral("h.%1<>?").arg(k.keyColumn);
        values << f.exceptKey;
    }
    if (f.storeId != 0) {
        where << QStringLiteral("h.%1=?").arg(storeColumn);
        values << f.storeId;
    }
    // For some styles the lines lead, through their style index; without stats the planner would
    // rather walk every audited header. A cross join fixes that order in SQLite and is an
    // ordinary join elsewhere.
    const QString from =
        f.styles.isEmpty()
            ? QStringLiteral("(%1 h inner join %2 d on d.%3=h.%3) inner join %4 s on s.%3=d.%3 and s.ItemNo=d.ItemNo")
                  .arg(k.headerTable, k.lineTable(), k.keyColumn, k.sizeTable())
            : QStringLiteral("%1 d cross join %2 h cross join %3 s").arg(k.lineTable(), k.headerTable, k.sizeTable());
    // In the cross-join form the join conditions carry no ON clause, so they go first in the
    // WHERE.
    if (!f.styles.isEmpty())
        where.prepend(QStringLiteral("h.%1=d.%1 and s.%1=d.%1 and s.ItemNo=d.ItemNo").arg(k.keyColumn));
    selects << QStringLiteral("select h.%1 as StoreID, d.cInvCode as cInvCode, d.ColorID as ColorID, s.SizeID as SizeID,"
                              " %2 as iNum%3 from %4 where %5")
                   .arg(storeColumn, quantity, source,
                        from,
                        where.join(QStringLiteral(" and ")));
    // The values are added only after all conditions are built, in the same order, so params line
    // up with the select's placeholders.
    params << values;
}

} // namespace

TSqlText StockMovementsSql(const TMovementFilter &filter)
{
    QStringList selects;
    QVariantList params;
    const bool openingBill = filter.bill && filter.bill->opening;
    // Opening rows are included when no single bill is asked for, or when the bill asked for is
    // the opening bill.
    if (!filter.openingMonth.isEmpty() && (!filter.bill || openingBill)) {
        const TBillKindInfo &opening = BillKindInfo(BillKind::Stock);
        AddSide(selects, params, filter, opening, QStringLiteral("StoreID"), +1, true);
    }
    for (BillKind kind : MovingBillKinds()) {
        const TBillKindInfo &k = BillKindInfo(kind);
        if (filter.bill && filter.bill->kind != kind)
            continue;
        for (const TStockSide &side : k.stockSides)
            AddSide(selects, params, filter, k, side.storeColumn, side.sign, false);
    }
    if (selects.isEmpty())   // a bill that moves nothing: no rows
        return {QStringLiteral("select 0 as StoreID, '' as cInvCode, 0 as ColorID, 0 as SizeID, 0 as iNum where 1=0"), {}};
    return {selects.join(QStringLiteral(" union all ")), params};
}

TSqlText StockBalanceSql(const TMovementFilter &filter)
{
    TMovementFilter plain = filter;
    plain.withSource = false;
    const TSqlText movements = StockMovementsSql(plain);
    // Rounding to hundredths before the HAVING test drops cells whose sum is only float residue:
    // 0.1 + 0.2 - 0.3 rounds to 0 and gives no row.
    return {QStringLiteral("select StoreID, cInvCode, ColorID, SizeID, round(sum(iNum)*100)/100 as iNum from (%1) m"
                           " group by StoreID, cInvCode, ColorID, SizeID having round(sum(iNum)*100)<>0")
                .arg(movements.sql),
            movements.params};
}
