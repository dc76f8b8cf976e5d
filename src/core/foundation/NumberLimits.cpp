/*
 * Checks doubles against the quantity or money limit and turns text into a checked number. Each
 * kind of failure gets one message form, so every caller reports the same way.
 */
#include "core/foundation/NumberLimits.h"
#include "core/foundation/AppError.h"

#include <cmath>

QString NumberProblem(double value, TNumberKind kind, const QString &caption)
{
    const double limit = kind == TNumberKind::Quantity ? kMaxCellQuantity : kMaxMoney;
    // Written so that NaN, which compares false with everything, fails it too.
    if (std::isfinite(value) && std::fabs(value) <= limit)
        return QString();
    if (!std::isfinite(value))
        return QStringLiteral("%1“%2”不是有效的数字！").arg(caption, QString::number(value));
    // These texts spell out kMaxCellQuantity and kMaxMoney, so a changed limit needs its text
    // changed as well.
    const QString range = kind == TNumberKind::Quantity ? QStringLiteral("-999999到999999")
                                                        : QStringLiteral("-9999999999.99到9999999999.99");
    return QStringLiteral("%1“%2”超出范围，应在%3之间！").arg(caption, QString::number(value, 'g', 15), range);
}

void RequireNumber(double value, TNumberKind kind, const QString &caption)
{
    const QString problem = NumberProblem(value, kind, caption);
    if (!problem.isEmpty())
        throw AppError(problem);
}

std::optional<double> ReadNumber(const QString &text, TNumberKind kind, const QString &caption, QString &problem)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok) {
        problem = QStringLiteral("%1“%2”不是有效的数字！").arg(caption, trimmed);
        return std::nullopt;
    }
    problem = NumberProblem(value, kind, caption);
    if (!problem.isEmpty())
        return std::nullopt;
    return value;
}
