/*
 * Carries out the state changes of a stored bill (audit, un-audit, red reversal and deletion),
 * each inside a TTransaction that is committed only as its last step, so a throw or an early
 * return commits nothing. Each follows the same order: RequireModifiable checks the stored row,
 * ApplyToStock(-1) takes the bill's share off stock while the bill is still in its old state, a
 * conditional update or delete changes the header and checks the rows changed, and
 * AfterCountChanged recomputes costs and partner balances. Audit and red reversal also add a share
 * back with ApplyToStock(+1). CanModifyBill answers the same question for a header dataset shown
 * in a window.
 */
#include "core/bills/BillOperations.h"
#include "core/bills/BillLines.h"
#include "core/bills/BillRules.h"
#include "core/bills/StockEngine.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"
#include "core/foundation/AppError.h"

#include <cmath>

namespace {

// Runs a statement and returns how many rows it changed: the conditional state changes
// depend on it.
int ExecChanged(TOpData &op, const QString &sql, const QVariantList &params)
{
    SqliteStatement st(op.database(), sql);
    st.bind(params);
    st.run();
    return st.changes();
}

// The "where 1=0" returns no rows, so only the column names come back. The table name is pasted
// into the SQL text, not bound.
QStringList ColumnsOf(TOpData &op, const QString &table)
{
    return op.QueryData(QStringLiteral("select * from %1 where 1=0").arg(table))->fieldNames();
}

// Case-insensitive, so a column reported in any letter case still matches the names listed below.
bool In(const QString &name, const QStringList &names) { return names.contains(name, Qt::CaseInsensitive); }

// The header columns that MakeRedBill stores negated in the red copy.
const QStringList &NegatedHeaderColumns()
{
    static const QStringList names{QStringLiteral("iNum"), QStringLiteral("iMoney"), QStringLiteral("iCashMoney")};
    return names;
}

// The line columns that MakeRedBill stores negated in the red copy.
const QStringList &NegatedLineColumns()
{
    static const QStringList names{QStringLiteral("iNum"), QStringLiteral("iMoney"), QStringLiteral("iBMoney"),
                                   QStringLiteral("iCMoney")};
    return names;
}

} // namespace

bool IsOpenPeriodDate(const QDate &date, const TBillContext &context) { return context.isOpenPeriodDate(date); }

bool CanModifyBill(const TDataSet &header, const TBillContext &context)
{
    if (!header.active() || header.isEmpty())
        return false;
    // An opening stock is recognised by a cMonth field with no dDate field. For such a bill, iFlag
    // and the period are not consulted.
    if (const TField *month = header.findField(QStringLiteral("cMonth")); month && !header.findField(QStringLiteral("dDate")))
        return context.openingStockEditable();
    const TField *flag = header.findField(QStringLiteral("iFlag"));
    if (flag && flag->asInteger() != 0)
        return false;
    const TField *date = header.findField(QStringLiteral("dDate"));
    // A header with neither cMonth nor dDate is refused here.
    return date && context.isOpenPeriodDate(date->asDate());
}

TBillOperations::TBillOperations(TOpData &op, TBillContext context) : m_op(op), m_context(std::move(context)) {}

void TBillOperations::RequireModifiable(const TBillKindInfo &kind, int key)
{
    // Reads the stored row rather than any dataset on screen, so a change or deletion by another
    // user is seen.
    auto stored = m_op.QueryDataParams(QStringLiteral("select * from %1 where %2=?").arg(kind.headerTable, kind.keyColumn), {key});
    if (stored->isEmpty())
        throw AppError(QStringLiteral("该单据不存在，可能已被其他用户删除！"));
    // Opening stock skips the flag and date checks; only the edit state of the opening month
    // matters.
    if (kind.opening) {
        if (!m_context.openingStockEditable())
            throw AppError(QStringLiteral("帐套启用月份以后已经结帐，初始库存不能再修改！"));
        return;
    }
    const int flag = stored->fieldByName(QStringLiteral("iFlag")).asInteger();
    // MakeRedBill sets iFlag 1 on the reversed original and 2 on the red copy, so both values
    // refuse.
    if (flag == 1)
        throw AppError(QStringLiteral("该单据已被冲红，不能再作改动！"));
    if (flag == 2)
        throw AppError(QStringLiteral("红单不能再作改动！"));
    // A stored row without a dDate column skips the closed-month check.
    if (TField *date = stored->findField(QStringLiteral("dDate")))
        if (auto closed = ClosedDateMessage(date->asDate(), m_context))
            throw AppError(*closed);
}

int TBillOperations::StoredPartner(const TBillKindInfo &kind, int key)
{
    if (kind.partnerColumn.isEmpty())
        return 0;
    return m_op.ScalarInt(QStringLiteral("select %1 from %2 where %3=?").arg(kind.partnerColumn, kind.headerTable, kind.keyColumn),
                          {key});
}

void TBillOperations::ApplyToStock(const TBillKindInfo &kind, int key, int sign)
{
    // A fresh engine per call, sharing this object's data access and context.
    TStockEngine(m_op, m_context).ApplyBillToOnHand(kind, key, sign);
}

void TBillOperations::AfterCountChanged(const TBillKindInfo &kind, const QStringList &styles, const QList<int> &partnerIds)
{
    // Costs are recomputed only for kinds that change cost. AfterBillCountChanged (BillRules.cpp)
    // refreshes balances only for SellBack bills.
    if (kind.changesCost)
        TStockEngine(m_op, m_context).UpdateCostPricesForStyles(styles);
    AfterBillCountChanged(m_op, kind, partnerIds);
}

// Returns false when the update changes no row. For example, auditing a bill that already has
// iAuditing 1 fails the "iAuditing<>?" condition, and the stock taken off at the -1 step is never
// committed. The conditions on iFlag and dDate repeat RequireModifiable's checks in the same
// statement that writes.
bool TBillOperations::SetAudit(const TBillKindInfo &kind, int key, int audited)
{
    if (!kind.auditable)
        throw AppError(QStringLiteral("%1不需要审核！").arg(kind.title));
    TTransaction transaction(m_op.database());
    RequireModifiable(kind, key);
    ApplyToStock(kind, key, -1);
    const int changed = ExecChanged(
        m_op,
        QStringLiteral("update %1 set iAuditing=? where %2=? and coalesce(iFlag,0)=0 and dDate>=? and coalesce(iAuditing,0)<>?")
            .arg(kind.headerTable, kind.keyColumn),
        {audited, key, m_context.periodStart(), audited});
    if (changed == 0)
        return false;   // rolled back with the transaction
    // The share is added back now that the audit state has changed, so stock counts what the new
    // state counts.
    ApplyToStock(kind, key, +1);
    AfterCountChanged(kind, GetBillStyles(m_op, kind, key), {StoredPartner(kind, key)});
    transaction.commit();
    return true;
}

bool TBillOperations::AuditBill(const TBillKindInfo &kind, int key) { return SetAudit(kind, key, 1); }
bool TBillOperations::UnauditBill(const TBillKindInfo &kind, int key) { return SetAudit(kind, key, 0); }

int TBillOperations::MakeRedBill(const TBillKindInfo &kind, int key, const QDate &date)
{
    // Only stock bills with a red form can be reversed; opening stock never can.
    if (!kind.stockBill || kind.opening || !kind.hasRed())
        throw AppError(QStringLiteral("%1不能冲红！").arg(kind.title));
    TTransaction transaction(m_op.database());
    RequireModifiable(kind, key);
    // Only what counts is reversed: the red copy of a bill that was never audited would take
    // its audit state and leave a pair that can be neither audited, changed nor deleted.
    if (kind.auditable
        && m_op.ScalarInt(QStringLiteral("select coalesce(iAuditing,0) from %1 where %2=?").arg(kind.headerTable, kind.keyColumn), {key}) != 1)
        throw AppError(QStringLiteral("单据未审核，不能冲红！未审核的单据可以直接修改或删除。"));
    // The bill is claimed first: of two users reversing it at once, the second finds it taken.
    if (ExecChanged(m_op, QStringLiteral("update %1 set iFlag=1 where %2=? and coalesce(iFlag,0)=0").arg(kind.headerTable, kind.keyColumn),
                    {key})
        != 1)
        throw AppError(QStringLiteral("该单据已被冲红，不能再作改动！"));
    // The red bill gets a new key and a new code. The code takes its yyMM from the red bill's
    // date, not from the original's date.
    const int red = m_op.GetNextID(kind.keyCounter);
    const QString code = m_op.GetNextBillCode(kind.prefix, date.toString(QStringLiteral("yyMM")));

    // Every column named: the red copy negates quantities and amounts, keeps prices, discount,
    // card, salesclerk and bank, and starts with nothing settled.
    QStringList columns = ColumnsOf(m_op, kind.headerTable), values;
    QVariantList params;
    // Builds an "insert ... select" that copies the original row. Key, code, date and iReferID are
    // bound as "?" in column order, so params follows that order. iReferID points back to the
    // original bill. The red copy gets iFlag 2 and iTotalMoney 0, and any column not named here is
    // copied unchanged.
    for (const QString &c : columns) {
        if (c.compare(kind.keyColumn, Qt::CaseInsensitive) == 0) {
            values << QStringLiteral("?");
            params << red;
        } else if (c.compare(QLatin1String("cCode"), Qt::CaseInsensitive) == 0) {
            values << QStringLiteral("?");
            params << code;
        } else if (c.compare(QLatin1String("dDate"), Qt::CaseInsensitive) == 0) {
            values << QStringLiteral("?");
            params << date;
        } else if (c.compare(QLatin1String("iReferID"), Qt::CaseInsensitive) == 0) {
            values << QStringLiteral("?");
            params << key;
        } else if (c.compare(QLatin1String("iFlag"), Qt::CaseInsensitive) == 0) {
            values << QStringLiteral("2");
        } else if (c.compare(QLatin1String("iTotalMoney"), Qt::CaseInsensitive) == 0) {
            values << QStringLiteral("0");
        } else if (In(c, NegatedHeaderColumns())) {
            values << QStringLiteral("-") + c;
        } else {
            values << c;
        }
    }
    // The original key comes last because its "?" in the where clause follows all the placeholders
    // of the select list.
    params << key;
    m_op.ExecCommandParams(QStringLiteral("insert into %1(%2) select %3 from %1 where %4=?")
                               .arg(kind.headerTable, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), kind.keyColumn),
                           params);

    // The line copy binds only the key column, so its params are exactly {red, key} in that order.
    columns = ColumnsOf(m_op, kind.lineTable());
    values.clear();
    for (const QString &c : columns)
        values << (c.compare(kind.keyColumn, Qt::CaseInsensitive) == 0 ? QStringLiteral("?")
                   : In(c, NegatedLineColumns())                      ? QStringLiteral("-") + c
                                                                      : c);
    m_op.ExecCommandParams(QStringLiteral("insert into %1(%2) select %3 from %1 where %4=?")
                               .arg(kind.lineTable(), columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), kind.keyColumn),
                           {red, key});
    // Size rows copy only ItemNo, SizeID and a negated iNum under the red key.
    m_op.ExecCommandParams(QStringLiteral("insert into %1(%2,ItemNo,SizeID,iNum) select ?,ItemNo,SizeID,-iNum from %1 where %2=?")
                               .arg(kind.sizeTable(), kind.keyColumn),
                           {red, key});
    // Only the red copy is applied to stock here; its negated quantities offset the original,
    // which is not taken off.
    ApplyToStock(kind, red, +1);
    // Styles and partner are read from the original, whose lines have the same styles as the red
    // copy.
    AfterCountChanged(kind, GetBillStyles(m_op, kind, key), {StoredPartner(kind, key)});
    transaction.commit();
    return red;
}

void TBillOperations::DeleteBill(const TBillKindInfo &kind, int key)
{
    TTransaction transaction(m_op.database());
    RequireModifiable(kind, key);
    // Only kinds with a settlement table are checked for settled amounts.
    if (!kind.settlementTable.isEmpty()) {
        // Settled amounts are compared in cents: a settlement of a few thousandths is none.
        auto settled = m_op.QueryDataParams(
            QStringLiteral("select iMoney from %1 where %2=?").arg(kind.settlementTable, kind.settlementColumn), {key});
        // The header's iTotalMoney counts too. 0.004 gives llround(0.4) = 0, which is unsettled;
        // 0.006 gives 1, which refuses.
        bool any = std::llround(m_op.ScalarFloat(QStringLiteral("select iTotalMoney from %1 where %2=?")
                                                     .arg(kind.headerTable, kind.keyColumn),
                                                 {key})
                                * 100)
                   != 0;
        // Stops at the first settlement row that rounds to a nonzero cent.
        for (settled->first(); !settled->eof() && !any; settled->next())
            any = std::llround(settled->field(0)->asFloat() * 100) != 0;
        if (any)
            throw AppError(kind.settlementRefusal);
    }
    // Styles and partner are read before the rows are deleted, when they can still be read.
    const QStringList styles = GetBillStyles(m_op, kind, key);
    const int partner = StoredPartner(kind, key);
    // Stock is taken off while the lines still exist. If the delete below throws, this change is
    // not committed.
    ApplyToStock(kind, key, -1);
    // The delete succeeds only while iFlag is still 0, so a bill reversed or made red in the
    // meantime is refused.
    if (ExecChanged(m_op, QStringLiteral("delete from %1 where %2=? and coalesce(iFlag,0)=0").arg(kind.headerTable, kind.keyColumn), {key})
        != 1)
        throw AppError(QStringLiteral("该单据已被冲红，不能再作改动！"));
    // Only stock bills have line and size rows to remove.
    if (kind.stockBill) {
        m_op.ExecCommandParams(QStringLiteral("delete from %1 where %2=?").arg(kind.lineTable(), kind.keyColumn), {key});
        m_op.ExecCommandParams(QStringLiteral("delete from %1 where %2=?").arg(kind.sizeTable(), kind.keyColumn), {key});
    }
    AfterCountChanged(kind, styles, {partner});
    transaction.commit();
}
