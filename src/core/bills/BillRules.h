#pragma once
#include "core/bills/BillContext.h"
#include "core/bills/BillKinds.h"
#include <QList>
#include <QString>
#include <optional>

class TDataSet;
class TOpData;

// What is wrong with a bill before it may be saved: the message the user reads (the window
// shows it through the message service, the command line prints it), the field to correct and
// the line (1-based; 0 for the header).
struct TBillProblem {
    QString message;
    QString field;
    int line = 0;
};

// The header checks of the kind, in order: required fields, the kind's own rules (a transfer
// between one store and itself), the closing-month guard of the date, the month of an opening
// stock. The first failing check is returned.
std::optional<TBillProblem> CheckBillHeader(const TBillKindInfo &kind, const TDataSet &header, const TBillContext &context);
// The line checks of every line (style and colour given).
std::optional<TBillProblem> CheckBillLines(TDataSet &lines);
// A bill moves something: some size cell holds a quantity other than 0. Lines that net to 0
// (an exchange of one piece for another) are a real bill; no line, or only empty and 0 cells,
// is refused with "单据中没有数量，不能保存！".
std::optional<TBillProblem> CheckBillHasQuantity(const TDataSet &lines);

// A discount is a factor from 0 to 1 (0.8 = 八折); what is said when another number is typed.
extern const QString kDiscountHint;
bool IsValidDiscount(double discount);
// The discount a text stands for; nothing when it is not a discount (empty, "8", "abc").
std::optional<double> ParseDiscount(const QString &text);

// The closing-month refusal of a date, or nothing when the date lies in an open month.
std::optional<QString> ClosedDateMessage(const QDate &date, const TBillContext &context);
// The refusal of a bill date: before the closing month (that message first), or before the
// month the set begins in, where the opening stock already holds what such a bill would move.
std::optional<QString> BillDateMessage(const QDate &date, const TBillContext &context);
QString ClosedPeriodMessage(const TBillContext &context);

// Header values that follow from others just before the header is stored (returns: the cash
// refunded equals the amount when refunded in cash).
void PrepareHeaderForSave(const TBillKindInfo &kind, TDataSet &header);

// After a bill of the kind changed what counts (save, audit, un-audit, reversal, deletion):
// the partners' balances that depend on it are recomputed. Runs in the caller's transaction.
void AfterBillCountChanged(TOpData &op, const TBillKindInfo &kind, const QList<int> &partnerIds);
