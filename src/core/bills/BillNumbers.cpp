/*
 * Keeps bill numbers within the limits that RequireNumber and NumberProblem apply, both as values
 * are typed and before a save. GuardBillNumberFields hooks the entered price, discount and amount
 * columns, and RequireCellQuantity checks a size cell's value. CheckBillNumbers scans a whole
 * bill: first each line's number columns, then each money column's sum, then the header. It
 * reports only the first problem it finds.
 */
#include "core/bills/BillNumbers.h"
#include "core/bills/BillLines.h"
#include "core/data/DataSet.h"
#include "core/foundation/NumberLimits.h"

namespace {

// Names are compared in lower case, and any name not listed gets the caption 金额. CheckBillNumbers
// also uses that caption to choose which columns to total, so iMoney is totalled and iprice is
// not.
QString CaptionOf(const QString &fieldName)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("iprice"), QStringLiteral("单价")},   {QStringLiteral("idiscount"), QStringLiteral("折扣")},
        {QStringLiteral("icprice"), QStringLiteral("移动价")}, {QStringLiteral("inum"), QStringLiteral("数量")},
    };
    return captions.value(fieldName.toLower(), QStringLiteral("金额"));
}

// Amounts and totals follow from the cells and prices; CheckBillNumbers looks at them before a
// save. Refusing them as they are computed would refuse the edit of a price on a line whose
// stored cell is out of the limits, instead of pointing at that cell.
bool IsComputed(const QString &fieldName)
{
    static const QStringList names{QStringLiteral("iNum"), QStringLiteral("iMoney"), QStringLiteral("iBMoney"),
                                   QStringLiteral("iCMoney")};
    return names.contains(fieldName, Qt::CaseInsensitive);
}

// Only Float and Currency columns count, so integer columns are never checked here.
bool IsNumberField(const TField &f)
{
    return f.dataType() == FieldType::Float || f.dataType() == FieldType::Currency;
}

} // namespace

void RequireCellQuantity(const QVariant &value)
{
    if (!value.isNull())
        RequireNumber(value.toDouble(), TNumberKind::Quantity, QStringLiteral("数量"));
}

void GuardBillNumberFields(TDataSet &data)
{
    for (int i = 0; i < data.fieldCount(); ++i) {
        TField *f = data.field(i);
        if (!IsNumberField(*f) || IsSizeField(f->fieldName()) || IsComputed(f->fieldName()))
            continue;
        // Prices, discounts and the header's amounts typed or paid.
        const QString caption = CaptionOf(f->fieldName());
        // The limit check runs first and the field's earlier handler after it. A refused value
        // therefore never reaches that handler.
        auto own = f->onValidate;
        f->onValidate = [own, caption](TField &field, const QVariant &value) {
            if (!value.isNull())
                RequireNumber(value.toDouble(), TNumberKind::Money, caption);
            if (own)
                own(field, value);
        };
    }
}

std::optional<TBillProblem> CheckBillNumbers(const TDataSet &header, const TDataSet &lines)
{
    QHash<int, double> totals;   // the bill's sum of each money column
    for (int row = 0; row < lines.recordCount(); ++row)
        for (int i = 0; i < lines.fieldCount(); ++i) {
            const TField *f = lines.field(i);
            const QVariant value = lines.valueAt(row, i);
            if (!IsNumberField(*f) || value.isNull())
                continue;
            const bool cell = IsSizeField(f->fieldName());
            // Size cells are checked as quantities. Every other number column, iNum included, is
            // checked as money under its caption. Rows are reported 1-based, so a problem in the
            // third record starts "第3行：".
            const QString problem = NumberProblem(value.toDouble(), cell ? TNumberKind::Quantity : TNumberKind::Money,
                                                  cell ? QStringLiteral("数量") : CaptionOf(f->fieldName()));
            if (!problem.isEmpty())
                return TBillProblem{QStringLiteral("第%1行：").arg(row + 1) + problem, f->fieldName(), row + 1};
            if (!cell && CaptionOf(f->fieldName()) == QStringLiteral("金额"))
                totals[i] += value.toDouble();
        }
    // Totals are keyed by column index in a QHash, whose iteration order is unspecified. When
    // several totals fail, which one is reported is therefore not fixed. Row 0 marks a problem
    // that belongs to no line.
    for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
        const QString problem = NumberProblem(it.value(), TNumberKind::Money,
                                              QStringLiteral("合计") + CaptionOf(lines.field(it.key())->fieldName()));
        if (!problem.isEmpty())
            return TBillProblem{problem, lines.field(it.key())->fieldName(), 0};
    }
    // The header is checked only when it has a record, and its fields are read from the current
    // record.
    if (header.isEmpty())
        return std::nullopt;
    for (int i = 0; i < header.fieldCount(); ++i) {
        const TField *f = header.field(i);
        if (!IsNumberField(*f) || f->isNull())
            continue;
        const QString problem = NumberProblem(f->asFloat(), TNumberKind::Money, CaptionOf(f->fieldName()));
        if (!problem.isEmpty())
            return TBillProblem{problem, f->fieldName(), 0};
    }
    return std::nullopt;
}
