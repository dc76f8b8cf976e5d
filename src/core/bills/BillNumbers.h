#pragma once
#include "core/bills/BillRules.h"

#include <optional>

class TDataSet;

// The number limits (core/foundation/NumberLimits.h) on a bill: each size cell, price and
// discount as it is typed, scanned or filled by a command, and each amount that follows from
// them before the bill is saved.

// Refuses, as the value is set, a number beyond the limits in the number fields a user or a
// command sets in a bill's header or lines (prices, discounts, amounts paid). Size cells have
// their own rule (RequireCellQuantity); computed amounts are checked by CheckBillNumbers.
void GuardBillNumberFields(TDataSet &data);
// The size cell rule: a quantity a shop can mean.
void RequireCellQuantity(const QVariant &value);
// The first size cell, price or amount of the bill out of the limits (amounts grow from
// quantities and prices that are each within them).
std::optional<TBillProblem> CheckBillNumbers(const TDataSet &header, const TDataSet &lines);
