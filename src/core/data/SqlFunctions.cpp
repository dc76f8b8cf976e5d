/*
 * Registers scalar SQL functions on a raw SQLite connection that behave like Access's built-ins,
 * so Access-style statements using year, mid, nz, iif, format and the rest run on SQLite. Each
 * function reads its arguments as sqlite3_value, converts them to Qt types through the helpers at
 * the top, and sets its result on the context; most of them answer a NULL argument with NULL.
 * kFunctions pairs each name with its argument count. RegisterAccessFunctions adds them all to a
 * connection, and this has to happen before any statement that calls them is prepared, or the
 * prepare fails on the unknown function.
 */
#include "core/data/SqlFunctions.h"
#include "core/data/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <sqlite3.h>

namespace {

QString Text(sqlite3_value *v)
{
    // sqlite3_value_text must be called before sqlite3_value_bytes so that the byte count is that
    // of the UTF-8 form. A NULL value gives a null QString.
    const unsigned char *t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_value_bytes(v)) : QString();
}

void ResultText(sqlite3_context *ctx, const QString &s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes; this is needed because utf8 is freed when the
    // function returns.
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

bool IsNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

QDateTime ValueDateTime(sqlite3_value *v)
{
    // The text is parsed by ParseDateTimeText. A NULL or unparsable value gives an invalid
    // QDateTime, which year, month and day turn into NULL.
    if (IsNull(v))
        return {};
    return ParseDateTimeText(Text(v));
}

// Access's Val: the number at the start of the text, 0 when there is none.
double Val(const QString &text)
{
    QString s = text.trimmed();
    int end = 0;
    bool digits = false, dot = false;
    // Val takes an optional sign, then digits with at most one point, and stops at the first other
    // character. So " 12.5kg" gives 12.5, "1.2.3" gives 1.2 and "1e5" gives 1, while "-" or "."
    // alone give 0 because no digit was seen.
    if (end < s.size() && (s[end] == QLatin1Char('-') || s[end] == QLatin1Char('+')))
        ++end;
    while (end < s.size()) {
        const QChar c = s[end];
        if (c.isDigit())
            digits = true;
        else if (c == QLatin1Char('.') && !dot)
            dot = true;
        else
            break;
        ++end;
    }
    return digits ? s.left(end).toDouble() : 0.0;
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode rounds halves to even
}

void fnYear(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime d = ValueDateTime(argv[0]);
    d.isValid() ? sqlite3_result_int(ctx, d.date().year()) : sqlite3_result_null(ctx);
}
void fnMonth(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime d = ValueDateTime(argv[0]);
    d.isValid() ? sqlite3_result_int(ctx, d.date().month()) : sqlite3_result_null(ctx);
}
void fnDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime d = ValueDateTime(argv[0]);
    d.isValid() ? sqlite3_result_int(ctx, d.date().day()) : sqlite3_result_null(ctx);
}
void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    // Counts the UTF-16 code units of the text, so a number is measured in its text form:
    // len(12.5) is 4.
    sqlite3_result_int(ctx, int(Text(argv[0]).size()));
}
void fnMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    // Positions are 1-based as in Access. A start below 1 is taken as 1 and a negative length as
    // 0, so mid('abcdef', 2, 3) reads s.mid(1, 3) and gives "bcd".
    const int start = std::max(1, sqlite3_value_int(argv[1]));
    const QString s = Text(argv[0]);
    ResultText(ctx, argc > 2 ? s.mid(start - 1, std::max(0, sqlite3_value_int(argv[2]))) : s.mid(start - 1));
}
void fnInStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // With three arguments the first one is the start position and the two texts shift one place
    // right. indexOf's -1 for no match becomes 0, and a match becomes its 1-based place: instr(4,
    // 'abcabc', 'c') searches from index 3, finds index 5 and returns 6.
    int start = 1, si = 0;
    if (argc == 3) {
        start = std::max(1, sqlite3_value_int(argv[0]));
        si = 1;
    }
    if (IsNull(argv[si]) || IsNull(argv[si + 1]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, int(Text(argv[si]).indexOf(Text(argv[si + 1]), start - 1)) + 1);
}
void fnUCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    IsNull(argv[0]) ? sqlite3_result_null(ctx) : ResultText(ctx, Text(argv[0]).toUpper());
}
void fnLCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    IsNull(argv[0]) ? sqlite3_result_null(ctx) : ResultText(ctx, Text(argv[0]).toLower());
}
void fnVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    // Numbers pass through as doubles. Text goes through Val, and so does NULL, which is read as
    // empty text, so val(NULL) is 0.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    sqlite3_result_double(ctx, Val(Text(argv[0])));
}
void fnNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The second argument replaces NULL; with only one argument, NULL becomes 0.
    if (!IsNull(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1)
        return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_int(ctx, 0);
}
void fnIsNull(sqlite3_context *ctx, int, sqlite3_value **argv) { sqlite3_result_int(ctx, IsNull(argv[0]) ? 1 : 0); }
void fnIIf(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL counts as false, and text is tested by its numeric value, so 'abc' is false and '2' is
    // true.
    const bool condition = !IsNull(argv[0]) && sqlite3_value_double(argv[0]) != 0.0;
    sqlite3_result_value(ctx, condition ? argv[1] : argv[2]);
}
void fnCStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A whole float below 1e15 prints without a point, e.g. 3.0 gives "3". Any other float prints
    // with up to 15 significant digits. Integers and text take SQLite's own text form.
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(argv[0]);
        return ResultText(ctx, d == std::floor(d) && std::fabs(d) < 1e15 ? QString::number(qint64(d))
                                                                          : QString::number(d, 'g', 15));
    }
    ResultText(ctx, Text(argv[0]));
}
void fnCDbl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    sqlite3_result_double(ctx, type == SQLITE_TEXT ? Val(Text(argv[0])) : sqlite3_value_double(argv[0]));
}
void fnCLng(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    const double d = type == SQLITE_TEXT ? Val(Text(argv[0])) : sqlite3_value_double(argv[0]);
    // cint shares this function. Rounding goes half to even, so 2.5 gives 2 and 3.5 gives 4; text
    // is read through Val first.
    sqlite3_result_int64(ctx, sqlite3_int64(RoundHalfEven(d)));
}
void fnInt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    // int rounds down while fix rounds toward zero: -2.5 gives -3 here and -2 in fnFix.
    sqlite3_result_int64(ctx, sqlite3_int64(std::floor(sqlite3_value_double(argv[0]))));
}
void fnFix(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, sqlite3_int64(std::trunc(sqlite3_value_double(argv[0]))));
}
void fnNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Local time, as text in the same form that ToBindable writes date-times.
    ResultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Access's Format for the forms the statements use: dates ("yyyy.mm", "yymm", "yyyy-mm-dd",
// with nn for minutes) and numbers ("0", "0.00", "#,##0.00").
void fnFormat(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString format = Text(argv[1]);
    const int type = sqlite3_value_type(argv[0]);
    const bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    // A format with date letters is applied as a date unless the value is a number. A text value
    // that does not parse as a date comes back unchanged.
    if (!numeric && format.contains(QRegularExpression(QStringLiteral("[yYdDmMhHnNsS]")))) {
        const QDateTime d = ValueDateTime(argv[0]);
        if (!d.isValid())
            return ResultText(ctx, Text(argv[0]));
        QString qt = format;
        // Access writes both months and minutes with m-letters, so months are first hidden behind
        // a placeholder pair. This keeps the nn-to-mm step for minutes from turning into months;
        // the pair is then restored as Qt's MM. For example, "yyyy-mm-dd" becomes "yyyy-MM-dd" and
        // "hh:nn" becomes "HH:mm".
        qt.replace(QLatin1String("mm"), QLatin1String("\x01\x01"), Qt::CaseInsensitive);
        qt.replace(QLatin1String("nn"), QLatin1String("mm"), Qt::CaseInsensitive);
        qt.replace(QLatin1String("hh"), QLatin1String("HH"), Qt::CaseInsensitive);
        qt.replace(QLatin1String("\x01\x01"), QLatin1String("MM"));
        // "hh:mm" in Access means minutes after hours; MM after HH: would be a month.
        qt.replace(QLatin1String("HH:MM"), QLatin1String("HH:mm"));
        return ResultText(ctx, d.toString(qt));
    }
    // The number of decimals is the count of characters after the point: "0.00" gives 2 and "0"
    // gives 0. Text values are read through Val.
    const double value = numeric ? sqlite3_value_double(argv[0]) : Val(Text(argv[0]));
    const int dot = format.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    QString text = QString::number(value, 'f', decimals);
    // A comma goes in every three digits left of the point, but never straight after a leading
    // minus. So -123456.00 gives -123,456.00 and 1234567.89 gives 1,234,567.89.
    if (format.contains(QLatin1Char(','))) {
        const int point = text.indexOf(QLatin1Char('.'));
        int i = (point < 0 ? int(text.size()) : point) - 3;
        const int stop = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        for (; i > stop; i -= 3)
            text.insert(i, QLatin1Char(','));
    }
    ResultText(ctx, text);
}

// args is the exact argument count SQLite matches on, so mid, instr and nz each need one entry per
// count they accept.
struct Function {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    bool deterministic;
};

// cint reuses fnCLng. now is the only entry not marked deterministic, so SQLite calls it afresh
// each time instead of treating equal calls as one value.
const Function kFunctions[] = {
    {"year", 1, fnYear, true},     {"month", 1, fnMonth, true},  {"day", 1, fnDay, true},
    {"len", 1, fnLen, true},
    {"mid", 2, fnMid, true},       {"mid", 3, fnMid, true},      {"instr", 2, fnInStr, true},
    {"instr", 3, fnInStr, true},   {"ucase", 1, fnUCase, true},  {"lcase", 1, fnLCase, true},
    {"val", 1, fnVal, true},       {"nz", 1, fnNz, true},        {"nz", 2, fnNz, true},
    {"isnull", 1, fnIsNull, true}, {"iif", 3, fnIIf, true},      {"cstr", 1, fnCStr, true},
    {"cdbl", 1, fnCDbl, true},     {"clng", 1, fnCLng, true},    {"cint", 1, fnCLng, true},
    {"int", 1, fnInt, true},       {"fix", 1, fnFix, true},      {"format", 2, fnFormat, true},
    {"now", 0, fnNow, false},
};

} // namespace

void RegisterAccessFunctions(sqlite3 *db)
{
    if (!db)
        return;
    for (const Function &f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.args,
                                   SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                                   f.fn, nullptr, nullptr, nullptr);
}
