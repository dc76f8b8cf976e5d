/*
 * Recomputes the two stored balance figures of one customer or vendor from its audited rows. One
 * routine serves both sides: a Side names the tables, the key column and the column prefix. Each
 * figure is built from per-table sums, and one update then writes both to the partner row, all
 * through the caller's TOpData.
 */
#include "core/finance/PartnerBalances.h"
#include "core/data/OpData.h"

namespace {

// The tables of one side: customers with receipts, sales and sales returns, or vendors with
// payments, purchases and purchase returns.
struct Side {
    // These are plain literals spliced into the SQL text; only the id travels as a bound
    // parameter.
    const char *partner, *key, *money, *bill, *billBack, *prefix;
};

void Refresh(TOpData &op, const Side &s, int id)
{
    // An id of zero or below names no partner, so nothing is read or written.
    if (id <= 0)
        return;
    const QString key = QLatin1String(s.key);
    auto sum = [&](const char *column, const char *table, const QString &extra = QString()) {
        return op.ScalarFloat(QStringLiteral("select sum(%1) from %2 where %3=? and iAuditing=1%4")
                                  .arg(QLatin1String(column), QLatin1String(table), key, extra),
                              {id});
    };
    const double added = sum("iAddMoney", s.money);
    const double applied = sum("iAppMoney", s.money);
    // Rows whose iPP is not 0 are left out of the settled total.
    const double settled = sum("iMoney", s.money, QStringLiteral(" and iPP=0"));
    const double billed = sum("iMoney", s.bill);
    const double billCash = sum("iCashMoney", s.bill);
    const double back = sum("iMoney", s.billBack);
    const double backCash = sum("iCashMoney", s.billBack);
    const double opening = op.ScalarFloat(QStringLiteral("select %1BMoney from %2 where %3=?")
                                              .arg(QLatin1String(s.prefix), QLatin1String(s.partner), key),
                                          {id});
    // Example: added 500, applied 300, back 100 and backCash 40 give a credit of (500 − 300) +
    // (100 − 40) = 260.
    const double credit = (added - applied) + (back - backCash);
    // Example: opening 1000, billed 800, settled 600, added minus applied 200, and billCash minus
    // backCash 50 give 1000 + 800 − 600 − 200 − 50 = 950 due.
    const double due = opening + billed - settled - (added - applied) - (billCash - backCash);
    op.ExecCommandParams(QStringLiteral("update %1 set %2FMoney=?, %2DMoney=? where %3=?")
                             .arg(QLatin1String(s.partner), QLatin1String(s.prefix), key),
                         {credit, due, id});
}

} // namespace

void RefreshCustomerCredit(TOpData &op, int customerId)
{
    Refresh(op, {"Customer", "CustomerID", "Recieve", "Sell", "SellBack", "iCus"}, customerId);
}

void RefreshVendorCredit(TOpData &op, int vendorId)
{
    Refresh(op, {"Vendor", "VendorID", "Pay", "Purchase", "PurBack", "iVen"}, vendorId);
}
