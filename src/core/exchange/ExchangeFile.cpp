/*
 * Reads an exchange dataset file into rows shaped for a local table and checks it against a
 * TExchangeFileRule. ReadExchangeBytes parses the bytes and rejects nested tables, repeated field
 * names and missing key or required columns. It puts the columns the local table has first, in
 * local order, and then the file's other columns. Local cells are converted to the local column
 * type by Coerce, which faults with the file, row and column; the other cells pass through
 * unchanged. Every key must be a present integer, and each key combination may appear only once.
 */
#include "core/exchange/ExchangeFile.h"
#include "core/data/DataSetFile.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <limits>

namespace {

// Every rejection goes through here, so each message starts with the file's name.
[[noreturn]] void Fault(const TExchangeFileRule &rule, const QString &text)
{
    throw AppError(QStringLiteral("文件 %1 不能导入：%2").arg(rule.fileName, text));
}

// Rows are shown counted from one: index 0 becomes 第1行.
QString RowText(int row) { return QStringLiteral("第%1行").arg(row + 1); }

bool IsNumber(FieldType t)
{
    // Boolean counts as a number, so a 0/1 flag may fill a numeric column and the reverse.
    return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Currency || t == FieldType::Boolean;
}

// The value of a file cell in the type of the local column; throws the fault when it does not
// fit. A text cell in a text column is taken as it is; numbers must be finite and within what
// a shop can have; whole-number columns take whole numbers only.
QVariant Coerce(const QVariant &value, FieldType from, FieldType to, double bound, const TExchangeFileRule &rule,
                int row, const QString &column)
{
    // A null cell stays null whatever the column type; the checks below only see values.
    if (!value.isValid() || value.isNull())
        return QVariant();
    auto wrong = [&](const QString &what) {
        Fault(rule, QStringLiteral("%1 字段 %2 %3").arg(RowText(row), column, what));
    };
    switch (to) {
    case FieldType::Integer: {
        if (!IsNumber(from))
            wrong(QStringLiteral("应为整数"));
        const double d = value.toDouble();
        // 3.0 becomes 3, while 3.5 or 3e10 is rejected. Integer columns ignore `bound`.
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min()
            || d > std::numeric_limits<int>::max())
            wrong(QStringLiteral("应为整数"));
        return int(d);
    }
    case FieldType::Float:
    case FieldType::Currency: {
        if (!IsNumber(from))
            wrong(QStringLiteral("应为数字"));
        const double d = value.toDouble();
        // `bound` comes from the caller: kMaxCellQuantity for the rule's quantity columns,
        // kMaxAmount for the rest.
        if (!std::isfinite(d) || std::fabs(d) > bound)
            wrong(QStringLiteral("的数值超出范围"));
        return d;
    }
    case FieldType::Boolean:
        if (!IsNumber(from))
            wrong(QStringLiteral("应为是或否"));
        // Any nonzero number gives true.
        return value.toDouble() != 0;
    case FieldType::Date:
    case FieldType::DateTime: {
        // A date becomes the start of its day and text goes through ParseDateTimeText; any other
        // source type leaves `at` invalid and faults.
        QDateTime at;
        if (from == FieldType::Date)
            at = value.toDate().startOfDay();
        else if (from == FieldType::DateTime)
            at = value.toDateTime();
        else if (from == FieldType::String)
            at = ParseDateTimeText(value.toString());
        if (!at.isValid())
            wrong(QStringLiteral("不是有效的日期"));
        if (to == FieldType::Date)
            return at.date();
        return at;
    }
    case FieldType::Blob:
        if (from != FieldType::Blob)
            wrong(QStringLiteral("应为二进制数据"));
        return value.toByteArray();
    case FieldType::String:
    // String and DataSet targets fall through to the text conversion below.
    case FieldType::DataSet:
        break;
    }
    if (from == FieldType::Blob)
        wrong(QStringLiteral("应为文字"));
    if (from == FieldType::Float || from == FieldType::Currency) {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            wrong(QStringLiteral("应为文字"));
        // Fifteen significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
        return QString::number(d, 'g', 15);
    }
    if (from == FieldType::Date)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (from == FieldType::DateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (from == FieldType::Boolean)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

int IndexOf(const QList<FieldDef> &defs, const QString &name)
{
    // Case-insensitive; the first match wins.
    for (int i = 0; i < defs.size(); ++i)
        if (defs.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Each value gets a tagged text: "~" for null, "n" for numbers and booleans, "d" for dates, "b"
// plus hex for bytes, and "s<length>:" for text. Whole doubles below 1e15 print as integers, so
// 3.0, int 3 and true/1 differ as "n3" and "n1". Other doubles use 17 digits. The length keeps the
// text "12" ("s2:12") apart from the number ("n12").
QString CanonicalValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("~");
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QStringLiteral("n") + QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QStringLiteral("n") + QString::number(qint64(d));
        return QStringLiteral("n") + QString::number(d, 'g', 17);
    }
    case QMetaType::Bool:
        return QStringLiteral("n") + QString::number(v.toBool() ? 1 : 0);
    case QMetaType::QDate:
        return QStringLiteral("d") + v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return QStringLiteral("d") + v.toDateTime().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        return QStringLiteral("b") + QString::fromLatin1(v.toByteArray().toHex());
    default: {
        const QString s = v.toString();
        return QStringLiteral("s%1:").arg(s.size()) + s;
    }
    }
}

TTableColumns LocalTableColumns(TOpData &op, const QString &table)
{
    // "where 1=0" returns no rows, only the column definitions.
    return op.QueryData(QStringLiteral("select * from %1 where 1=0").arg(SqlIdentifier(table)))->fieldDefs();
}

int TExchangeRows::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TExchangeRows::value(size_t row, const QString &name) const
{
    const int c = column(name);
    // An unknown column gives a null QVariant rather than failing.
    return c < 0 ? QVariant() : rows.at(row).at(c);
}

TExchangeRows ReadExchangeBytes(const QByteArray &bytes, const TExchangeFileRule &rule, const TTableColumns &local)
{
    TDataSet file;
    try {
        DataSetFromBytes(file, bytes);
    } catch (const AppError &) {
        Fault(rule, QStringLiteral("不是本程序的数据文件，或文件已损坏。"));
    }
    const QList<FieldDef> defs = file.fieldDefs();
    QSet<QString> names;
    for (const FieldDef &def : defs) {
        if (def.type == FieldType::DataSet)
            Fault(rule, QStringLiteral("不是%1的数据文件（含有嵌套表）。").arg(rule.what));
        // Names are compared in lower case, so "Qty" and "QTY" count as repeats.
        if (names.contains(def.name.toLower()))
            Fault(rule, QStringLiteral("字段 %1 重复。").arg(def.name));
        names.insert(def.name.toLower());
    }
    // Columns are looked up by name in any case; the first missing one faults.
    for (const QString &column : rule.keyColumns + rule.requiredColumns)
        if (IndexOf(defs, column) < 0)
            Fault(rule, QStringLiteral("缺少字段 %1，不是%2的数据文件。").arg(column, rule.what));

    TExchangeRows out;
    out.fileName = rule.fileName;
    QList<int> source;          // the file's field of each output column
    // Local columns the file lacks are left out; the file's columns the local table lacks are
    // added next, under the file's name and type.
    for (const FieldDef &column : local) {
        const int at = IndexOf(defs, column.name);
        if (at < 0)
            continue;
        source << at;
        out.columns << column.name;
        out.types << column.type;
    }
    out.localColumnCount = int(out.columns.size());
    for (int i = 0; i < defs.size(); ++i) {
        if (source.contains(i))
            continue;
        source << i;
        out.columns << defs.at(i).name;
        out.types << defs.at(i).type;
    }
    QList<int> keys;
    for (const QString &k : rule.keyColumns)
        keys << out.column(k);
    QList<double> bounds;
    for (const QString &c : out.columns)
        bounds << (rule.quantityColumns.contains(c, Qt::CaseInsensitive) ? kMaxCellQuantity : kMaxAmount);

    QSet<QString> seenKeys;
    out.rows.reserve(size_t(file.recordCount()));
    for (int r = 0; r < file.recordCount(); ++r) {
        QVector<QVariant> row(out.columns.size());
        for (int c = 0; c < out.columns.size(); ++c) {
            const int f = source.at(c);
            const QVariant v = file.valueAt(r, f);
            row[c] = c < out.localColumnCount
                         ? Coerce(v, defs.at(f).type, out.types.at(c), bounds.at(c), rule, r, out.columns.at(c))
                         : v;
        }
        // A key is how the rows of the other files find their bill and how the import finds the
        // row here again: it is always there, a whole number, and names one row.
        QString keyText;
        for (int k : keys) {
            const QVariant &v = row.at(k);
            // A key in a local column is already an int after Coerce; a key outside the local
            // columns passes only if the file itself typed it Integer.
            if (v.isNull() || out.types.at(k) != FieldType::Integer)
                Fault(rule, QStringLiteral("%1 缺少 %2。").arg(RowText(r), out.columns.at(k)));
            // Keys 12 and 3 give "12/3/". The slash keeps (1, 23) apart from (12, 3); chopped(1)
            // drops the last slash in the message.
            keyText += QString::number(v.toInt()) + QLatin1Char('/');
        }
        if (!keys.isEmpty()) {
            if (seenKeys.contains(keyText))
                Fault(rule, QStringLiteral("%1 与前面的行重复（%2）。").arg(RowText(r), keyText.chopped(1)));
            seenKeys.insert(keyText);
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

TExchangeRows ReadExchangeFile(const QString &path, const TExchangeFileRule &rule, const TTableColumns &local)
{
    QFile file(path);
    // The message names only the file, not its folder. The whole file is read into memory at once.
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法打开文件：%1").arg(QFileInfo(path).fileName()));
    return ReadExchangeBytes(file.readAll(), rule, local);
}
