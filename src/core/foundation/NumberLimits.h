#pragma once
#include <QString>
#include <optional>

// The numbers a shop can mean. A quantity in one size cell, a price or an amount beyond these
// is a slip of the keyboard or a damaged file: stored, it would swallow the real pieces of a
// stock cell (1e20 + 20 is 1e20 in a double) or turn into NULL (inf − inf). NaN and the
// infinities are refused with them. Every window, command, import and scanned code that takes
// a number goes through these, so the same number gets the same answer everywhere.
enum class TNumberKind {
    Quantity,   // pieces in one size cell: ±999,999
    Money,      // a price, a discount or an amount: ±9,999,999,999.99
};

inline constexpr double kMaxCellQuantity = 999999;
inline constexpr double kMaxMoney = 9999999999.99;

// Empty when the value is one a shop can mean; otherwise the message, which names the caption
// ("数量", "单价", …) and the value.
QString NumberProblem(double value, TNumberKind kind, const QString &caption);
// Throws AppError with that message.
void RequireNumber(double value, TNumberKind kind, const QString &caption);
// A number as typed, imported or scanned: the value, or nothing with `problem` set (not a
// number at all, or one out of the limits). Blanks around it are ignored; an empty text is
// no number.
std::optional<double> ReadNumber(const QString &text, TNumberKind kind, const QString &caption, QString &problem);
