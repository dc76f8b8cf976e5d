/*
 * Derives period dates from the context's "yyyy.MM" month strings. It builds a context either from
 * the process's open set or from a set opened on its own.
 */
#include "core/bills/BillContext.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/shell/UserInfo.h"

QDate TBillContext::periodStart() const
{
    const QDate d = QDate::fromString(closingMonth + QStringLiteral(".01"), QStringLiteral("yyyy.MM.dd"));
    // A closing month that does not parse falls back to the first day of the default closing
    // month.
    return d.isValid() ? d : QDate(2003, 1, 1);
}

bool TBillContext::isOpenPeriodDate(const QDate &date) const
{
    // Months are compared as text. Because "yyyy.MM" is fixed-width and zero-padded, text order is
    // month order.
    return date.isValid() && date.toString(QStringLiteral("yyyy.MM")) >= closingMonth;
}

TBillContext CurrentBillContext()
{
    TBillContext c;
    c.userName = CurrentUser().userName;
    c.beginMonth = App().beginMonth;
    c.closingMonth = App().closingMonth;
    c.priceMode = App().priceMode;
    return c;
}

TBillContext ReadBillContext(TOpData &op, const QString &userName, const QString &beginMonth)
{
    TBillContext c;
    c.userName = userName;
    c.beginMonth = beginMonth;
    // The closing month keeps its default here, and the price mode is taken from the sysinfo row
    // with id 2.
    c.priceMode = op.ScalarInt(QStringLiteral("select InfoValue from sysinfo where SysInfoID=2"));
    return c;
}
