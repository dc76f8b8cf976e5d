/*
 * Holds the checks run on a bill before it is saved, plus the helpers around them: closed-month
 * and begin-month messages for dates, discount parsing, header values derived just before storing,
 * and the balance refresh after a bill's counts change. Every check returns the first problem
 * found as a TBillProblem (message, field and 1-based line, or 0 for the header), or nothing. The
 * header check runs its rules in a fixed order and stops at the first failure.
 */
#include "core/bills/BillRules.h"
#include "core/bills/BillLines.h"
#include "core/data/DataSet.h"
#include "core/finance/PartnerBalances.h"

#include <QSet>
#include <cmath>

namespace {

// A field counts as empty when it is null, a blank string, or an integer field whose name ends in
// "ID" and holds 0. A float or date is empty only when null, so an amount of 0 is a value.
bool IsEmptyValue(const TField &f)
{
    if (f.isNull())
        return true;
    if (f.dataType() == FieldType::String)
        return f.asString().trimmed().isEmpty();
    // Keys of stores and partners start at 1: a 0 names nothing.
    if (f.dataType() == FieldType::Integer && f.fieldName().endsWith(QLatin1String("ID"), Qt::CaseInsensitive))
        return f.asInteger() == 0;
    return false;
}

} // namespace

QString ClosedPeriodMessage(const TBillContext &context)
{
    return QStringLiteral("不能再输入结帐日期以前的单据！当前结帐日期：") + context.closingMonth;
}

std::optional<QString> ClosedDateMessage(const QDate &date, const TBillContext &context)
{
    if (context.isOpenPeriodDate(date))
        return std::nullopt;
    return ClosedPeriodMessage(context);
}

std::optional<QString> BillDateMessage(const QDate &date, const TBillContext &context)
{
    if (auto closed = ClosedDateMessage(date, context))
        return closed;
    // Compares "yyyy.MM" strings. Zero-padded fields make text order equal time order, so "09"
    // sorts before "10". An invalid date skips this check.
    if (!context.beginMonth.isEmpty() && date.isValid() && date.toString(QStringLiteral("yyyy.MM")) < context.beginMonth)
        return QStringLiteral("单据日期不能早于帐套启用月份！");
    return std::nullopt;
}

const QString kDiscountHint = QStringLiteral("折扣请输入0到1之间的数，例如0.8");

// Written so that NaN, which compares false with everything, is no discount either.
bool IsValidDiscount(double discount) { return discount >= 0 && discount <= 1; }

// Text is trimmed and then parsed: "0.8" gives 0.8, "8" parses but fails the 0 to 1 range, and
// "abc" fails the parse.
std::optional<double> ParseDiscount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !IsValidDiscount(value))
        return std::nullopt;
    return value;
}

std::optional<TBillProblem> CheckBillHeader(const TBillKindInfo &kind, const TDataSet &header, const TBillContext &context)
{
    if (!header.active() || header.isEmpty())
        return TBillProblem{QStringLiteral("没有单据！"), QString(), 0};
    // Required fields are checked in the kind's list order; a missing field counts as empty.
    for (const TRequiredHeaderField &r : kind.requiredHeader) {
        const TField *f = header.findField(r.column);
        if (!f || IsEmptyValue(*f))
            return TBillProblem{r.message, r.column, 0};
    }
    if (kind.kind == BillKind::Adjust) {
        const TField &in = header.fieldByName(QStringLiteral("StoreIDin"));
        const TField &out = header.fieldByName(QStringLiteral("StoreIDout"));
        // A transfer is refused when the in-store and out-store keys are equal.
        if (in.asInteger() == out.asInteger())
            return TBillProblem{QStringLiteral("调出仓库和调入仓库不能相同！"), QStringLiteral("StoreIDin"), 0};
    }
    // Opening stock is checked only on its month, which must equal beginMonth; the date rules
    // below do not apply.
    if (kind.opening) {
        if (context.beginMonth.isEmpty())
            return TBillProblem{QStringLiteral("帐套没有启用月份，不能录入初始库存！"), QStringLiteral("cMonth"), 0};
        if (!context.openingStockEditable())
            return TBillProblem{QStringLiteral("帐套启用月份以后已经结帐，初始库存不能再修改！"), QStringLiteral("cMonth"), 0};
        if (header.fieldByName(QStringLiteral("cMonth")).asString() != context.beginMonth)
            return TBillProblem{QStringLiteral("初始库存只能录入帐套启用月份（%1）的库存！").arg(context.beginMonth),
                                QStringLiteral("cMonth"), 0};
        return std::nullopt;
    }
    // A header without a dDate field skips the date checks; a null date is refused before
    // BillDateMessage runs.
    if (const TField *date = header.findField(QStringLiteral("dDate"))) {
        if (date->isNull())
            return TBillProblem{QStringLiteral("日期不能为空！"), QStringLiteral("dDate"), 0};
        if (auto refused = BillDateMessage(date->asDate(), context))
            return TBillProblem{*refused, QStringLiteral("dDate"), 0};
    }
    return std::nullopt;
}

std::optional<TBillProblem> CheckBillLines(TDataSet &lines)
{
    int line = 0;
    const TDataSet::Bookmark at = lines.bookmark();
    std::optional<TBillProblem> problem;
    // The loop ends at the first faulty line because the condition tests problem. ColorID is only
    // tested for null, so a colour of 0 passes.
    for (lines.first(); !lines.eof() && !problem; lines.next()) {
        ++line;
        if (IsEmptyValue(lines.fieldByName(QStringLiteral("cInvCode"))))
            problem = TBillProblem{QStringLiteral("款号不能为空"), QStringLiteral("cInvCode"), line};
        else if (lines.fieldByName(QStringLiteral("ColorID")).isNull())
            problem = TBillProblem{QStringLiteral("颜色不为能空"), QStringLiteral("ColorID"), line};
    }
    // On a problem, the cursor moves to the faulty line (line is 1-based, like setRecNo);
    // otherwise it returns to where the caller had it.
    if (problem)
        lines.setRecNo(problem->line);
    else
        lines.gotoBookmark(at);
    return problem;
}

// Reads cells by row and column index without moving the cursor, and returns at the first nonzero
// cell. A cell of 0.004 gives llround(0.4) = 0 and counts as empty; -1 gives -100 and counts, so
// returns count.
std::optional<TBillProblem> CheckBillHasQuantity(const TDataSet &lines)
{
    for (int row = 0; row < lines.recordCount(); ++row)
        for (int i = 0; i < lines.fieldCount(); ++i) {
            if (!IsSizeField(lines.field(i)->fieldName()))
                continue;
            const QVariant v = lines.valueAt(row, i);
            // Size rows keep two decimals: what rounds to 0 there moves nothing.
            if (!v.isNull() && std::llround(v.toDouble() * 100) != 0)
                return std::nullopt;
        }
    return TBillProblem{QStringLiteral("单据中没有数量，不能保存！"), QString(), 0};
}

void PrepareHeaderForSave(const TBillKindInfo &kind, TDataSet &header)
{
    if (!kind.cashRefund)
        return;
    TField &cash = header.fieldByName(QStringLiteral("iCashMoney"));
    // iCash 0 means refunded in cash: with iMoney 120, iCashMoney becomes 120; with any other
    // iCash it becomes 0.
    const bool inCash = header.fieldByName(QStringLiteral("iCash")).asInteger() == 0;
    cash.setValue(inCash ? header.fieldByName(QStringLiteral("iMoney")).asFloat() : 0.0);
}

void AfterBillCountChanged(TOpData &op, const TBillKindInfo &kind, const QList<int> &partnerIds)
{
    if (kind.kind != BillKind::SellBack)
        return;
    // Duplicate partner keys are merged, so each customer is refreshed once.
    const QSet<int> unique(partnerIds.begin(), partnerIds.end());
    for (int id : unique)
        RefreshCustomerCredit(op, id);
}
