/*
 * Reads a customer's stored discount factor; null, unreadable or near-zero values (below 0.001)
 * become 1.0, so 0.0005 gives 1.0 and 0.9 stays 0.9.
 */
#include "core/masterdata/CustomerDiscount.h"
#include "core/data/OpData.h"

double CustomerDiscountFactor(const QVariant &stored)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (stored.isNull() || !ok || value < 0.001)
        return 1.0;
    return value;
}

double GetCustomerDiscount(TOpData &op, int customerId)
{
    return CustomerDiscountFactor(
        op.GetScalarParams(QStringLiteral("select iCusDiscount from Customer where customerid=?"), {customerId},
                           ScalarType::Float));
}
