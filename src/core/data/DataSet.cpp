/*
 * An in-memory table of typed fields with a cursor. m_rows owns the records in load order, and
 * m_view holds pointers to those passing the filter and search predicates, in sort order. Every
 * navigation and edit works on a view position, m_cursor. TField reads and writes the current row,
 * coercing assigned values to its type. edit, append and insert move the set into Edit or Insert,
 * and post or cancel brings it back to Browse. Each change goes either to a resolver or into a
 * change log of row statuses, original values and deleted rows.
 */
#include "core/data/DataSet.h"
#include "core/data/TextCollation.h"
#include "core/foundation/AppError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// One record. values is indexed by field. id is the bookmark, taken from m_nextId. status and
// original feed the change log; original stays empty unless status is Modified.
struct TDataSet::Row {
    QVector<QVariant> values;
    std::vector<std::unique_ptr<TDataSet>> nested; // by field index; empty without nested fields
    qint64 id = 0;
    UpdateStatus status = UpdateStatus::Unmodified;
    QVector<QVariant> original; // the values before the first logged change
};

// ---------------------------------------------------------------------------------------------
// helpers

bool IsNumericFieldType(FieldType type)
{
    // Used by TField to decide whether displayFormat is read as a count of decimals.
    return type == FieldType::Integer || type == FieldType::Float || type == FieldType::Currency;
}

QString FieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String: return QStringLiteral("string");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::Float: return QStringLiteral("float");
    case FieldType::Currency: return QStringLiteral("currency");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Blob: return QStringLiteral("blob");
    case FieldType::DataSet: return QStringLiteral("dataset");
    }
    // Only reached by a value outside the enumeration, which then is named as text.
    return QStringLiteral("string");
}

FieldType FieldTypeFromName(const QString &name)
{
    // The reverse of FieldTypeName, trying each type in turn. An unknown name in a data file is an
    // error rather than a default.
    static const FieldType all[] = {FieldType::String, FieldType::Integer, FieldType::Float,
                                    FieldType::Currency, FieldType::Boolean, FieldType::Date,
                                    FieldType::DateTime, FieldType::Blob, FieldType::DataSet};
    for (FieldType t : all)
        if (FieldTypeName(t) == name)
            return t;
    throw AppError(QStringLiteral("数据文件中有未知的字段类型：") + name);
}

QDate ParseDateText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Only the first ten characters count, and a time that starts within them is cut off at the
    // space. So short forms with one-digit month and day still parse.
    const QString datePart = t.left(10);
    // Formats are tried in order and the first valid date wins. Text matching none gives an
    // invalid QDate, not an error.
    for (const char *format : {"yyyy-MM-dd", "yyyy.MM.dd", "yyyy/MM/dd", "yyyy-M-d", "yyyy.M.d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(datePart.section(QLatin1Char(' '), 0, 0), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

QDateTime ParseDateTimeText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QDate date = ParseDateText(t);
    if (!date.isValid())
        return {};
    // The time is taken after the first space, or after a 'T' when there is no space. A time
    // matching no format leaves midnight rather than failing the whole value.
    QString timePart = t.section(QLatin1Char(' '), 1, 1);
    if (timePart.isEmpty() && t.contains(QLatin1Char('T')))
        timePart = t.section(QLatin1Char('T'), 1, 1);
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        for (const char *format : {"HH:mm:ss", "HH:mm:ss.zzz", "H:mm:ss", "HH:mm"}) {
            const QTime parsed = QTime::fromString(timePart, QLatin1String(format));
            if (parsed.isValid()) {
                time = parsed;
                break;
            }
        }
    }
    return QDateTime(date, time);
}

static QString FloatText(double value)
{
    // Whole numbers below 1e15 print without a decimal point, so 3.0 gives "3". Others get 15
    // significant digits, so 0.1 + 0.2 gives "0.3".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

static int CompareValues(const QVariant &a, const QVariant &b, FieldType type, bool caseInsensitive)
{
    const bool an = a.isNull(), bn = b.isNull();
    // A null sorts before any value, and two nulls are equal.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (type) {
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Currency: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Boolean:
        return int(a.toBool()) - int(b.toBool());
    case FieldType::Date: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::DateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Blob:
        return a.toByteArray().compare(b.toByteArray());
    case FieldType::DataSet:
        // Nested sets always compare equal, so they never decide an order or a match.
        return 0;
    case FieldType::String:
        break;
    }
    // When both sides already hold QStrings they are compared in place. Other types are converted
    // with toString first.
    const QString *x = a.metaType().id() == QMetaType::QString ? static_cast<const QString *>(a.constData()) : nullptr;
    const QString *y = b.metaType().id() == QMetaType::QString ? static_cast<const QString *>(b.constData()) : nullptr;
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (x && y)
        return QString::compare(*x, *y, cs);
    return QString::compare(a.toString(), b.toString(), cs);
}

// The order of sorting: as CompareValues, but text by pinyin (TextCollation.h). Blank (null)
// cells come first.
static int CompareForOrder(const QVariant &a, const QVariant &b, FieldType type, bool caseInsensitive)
{
    if (type != FieldType::String || a.isNull() || b.isNull())
        return CompareValues(a, b, type, caseInsensitive);
    return CompareTextOrder(a.toString(), b.toString(), caseInsensitive);
}

// ---------------------------------------------------------------------------------------------
// TRecordView

QVariant TRecordView::value(int fieldIndex) const
{
    return static_cast<const TDataSet::Row *>(m_row)->values.value(fieldIndex);
}

QVariant TRecordView::value(const QString &fieldName) const
{
    return value(m_ds->fieldByName(fieldName).index());
}

// ---------------------------------------------------------------------------------------------
// TField

QVariant TField::value() const
{
    TDataSet::Row *row = m_ds->currentRow();
    return row ? row->values.at(m_index) : QVariant();
}

void TField::setValue(const QVariant &value) { m_ds->storeValue(m_index, value); }

bool TField::isNull() const { return value().isNull(); }

void TField::clear() { setValue(QVariant()); }

QVariant TField::coerce(const QVariant &v) const
{
    // Null or invalid input stays null for every field type, including text fields.
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int id = v.metaType().id();
    const bool isText = id == QMetaType::QString || id == QMetaType::QByteArray;
    switch (m_def.type) {
    case FieldType::String:
        // Other types become text in the program's formats: 2.50 gives "2.5", a date gives
        // "yyyy.MM.dd", true gives "True".
        if (id == QMetaType::Double || id == QMetaType::Float)
            return FloatText(v.toDouble());
        if (id == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
        if (id == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return v.toString();
    case FieldType::Integer: {
        if (isText) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            // "12" reads directly. "12.6" fails toInt, reads as 12.6 and rounds to 13. "3e9" is
            // out of int range and throws.
            const int i = s.toInt(&ok);
            if (ok)
                return i;
            const double d = s.toDouble(&ok);
            if (ok && std::fabs(d) < 2147483648.0)
                return int(std::llround(d));
            throw AppError(QStringLiteral("“%1”不是有效的整数！").arg(s));
        }
        if (id == QMetaType::Bool)
            return v.toBool() ? 1 : 0;
        const double d = v.toDouble();
        // NaN, infinity or anything at or beyond ±2^31 is rejected; other numbers are rounded half
        // away from zero, so 2.5 stores 3.
        if (!std::isfinite(d) || std::fabs(d) >= 2147483648.0)
            throw AppError(QStringLiteral("“%1”超出整数范围！").arg(v.toString()));
        return int(std::llround(d));
    }
    case FieldType::Float:
    case FieldType::Currency: {
        if (isText) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            const double d = s.toDouble(&ok);
            // "nan" and "inf" read as numbers, but no field means them.
            if (!ok || !std::isfinite(d))
                throw AppError(QStringLiteral("“%1”不是有效的数值！").arg(s));
            return d;
        }
        if (id == QMetaType::Bool)
            return v.toBool() ? 1.0 : 0.0;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw AppError(QStringLiteral("“%1”不是有效的数值！").arg(v.toString()));
        return d;
    }
    case FieldType::Boolean: {
        if (isText) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            // Besides the listed words, text must be a number, and any nonzero number is true: "2"
            // gives true, "0" false, "x" throws.
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("是")
                || s.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                return true;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("否")
                || s.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
                return false;
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                throw AppError(QStringLiteral("“%1”不是有效的逻辑值！").arg(s));
            return d != 0;
        }
        return v.toBool();
    }
    case FieldType::Date: {
        if (id == QMetaType::QDate)
            return v;
        if (id == QMetaType::QDateTime)
            return v.toDateTime().date();
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        const QDate d = ParseDateText(s);
        if (!d.isValid())
            throw AppError(QStringLiteral("“%1”不是有效的日期！").arg(s));
        return d;
    }
    case FieldType::DateTime: {
        if (id == QMetaType::QDateTime)
            return v;
        if (id == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        const QDateTime d = ParseDateTimeText(s);
        if (!d.isValid())
            throw AppError(QStringLiteral("“%1”不是有效的日期时间！").arg(s));
        return d;
    }
    case FieldType::Blob:
        if (id == QMetaType::QByteArray)
            return v;
        // Any other value is stored as the UTF-8 bytes of its text.
        return v.toString().toUtf8();
    case FieldType::DataSet:
        // Nested sets are filled through nested() or nestedAt(), never by assigning the field.
        throw AppError(QStringLiteral("嵌套数据集字段不能直接赋值：") + m_def.name);
    }
    return v;
}

// The text of a stored value in the program's formats: dates "yyyy.MM.dd", numbers without
// trailing zeros, yes/no as True/False.
static QString TextOfValue(const QVariant &v, FieldType type)
{
    if (v.isNull())
        return QString();
    switch (type) {
    case FieldType::Float:
    case FieldType::Currency:
        return FloatText(v.toDouble());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    case FieldType::DataSet:
        return QStringLiteral("(DATASET)");
    default:
        return v.toString();
    }
}

QString TField::asString() const { return TextOfValue(value(), m_def.type); }

void TField::setAsString(const QString &text) { setValue(text); }

int TField::asInteger() const
{
    const QVariant v = value();
    // Null reads as 0. Non-integer fields round, so a float 12.5 gives 13, and text that does not
    // parse gives 0.
    if (v.isNull())
        return 0;
    if (m_def.type == FieldType::Integer)
        return v.toInt();
    bool ok = false;
    const double d = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok ? int(std::llround(d)) : 0;
}

double TField::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok ? d : 0.0;
}

bool TField::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Only these four texts count as true for a text value; everything else, "yes" included,
        // is false.
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")
               || s == QLatin1String("-1") || s == QLatin1String("是");
    }
    return v.toBool();
}

QDate TField::asDate() const
{
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Any other value is parsed as text. Text that does not parse, and null, give an invalid
    // QDate.
    return ParseDateText(v.toString());
}

QDateTime TField::asDateTime() const
{
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return ParseDateTimeText(v.toString());
}

QByteArray TField::asBytes() const
{
    const QVariant v = value();
    return v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

QString TField::displayText() const { return displayTextOf(value()); }

QString TField::displayTextOf(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    if (isNumeric() && !displayFormat.isEmpty()) {
        // The decimals are the characters after the first dot in the format. "0.00" gives two, so
        // 3.456 shows "3.46", and a format without a dot shows whole numbers.
        const int dot = displayFormat.indexOf(QLatin1Char('.'));
        const int decimals = dot < 0 ? 0 : int(displayFormat.size() - dot - 1);
        return QString::number(v.toDouble(), 'f', decimals);
    }
    if ((m_def.type == FieldType::Date || m_def.type == FieldType::DateTime) && !displayFormat.isEmpty())
        return v.toDateTime().toString(displayFormat);
    return TextOfValue(v, m_def.type);
}

TDataSet *TField::nested() const
{
    if (m_def.type != FieldType::DataSet)
        return nullptr;
    TDataSet::Row *row = m_ds->currentRow();
    // Rows of a set with no nested fields carry an empty vector, so there is nothing to index.
    if (!row || row->nested.empty())
        return nullptr;
    return row->nested.at(size_t(m_index)).get();
}

// ---------------------------------------------------------------------------------------------
// TDataSet: structure

TDataSet::TDataSet(QObject *parent) : QObject(parent) {}
TDataSet::~TDataSet() = default;

void TDataSet::setFieldDefs(const QList<FieldDef> &defs)
{
    // Changing the definitions closes an open set, dropping its rows. The fields themselves are
    // rebuilt only at the next createDataSet.
    if (active())
        close();
    m_defs = defs;
}

void TDataSet::addFieldDef(const FieldDef &def)
{
    if (active())
        close();
    m_defs.append(def);
}

void TDataSet::clearFieldDefs()
{
    if (active())
        close();
    m_defs.clear();
    // Unlike setFieldDefs, this also destroys the TField objects at once.
    m_fields.clear();
}

static bool SameStructure(const QList<FieldDef> &defs, const std::vector<std::unique_ptr<TField>> &fields)
{
    if (size_t(defs.size()) != fields.size())
        return false;
    for (int i = 0; i < defs.size(); ++i) {
        const FieldDef &a = defs.at(i);
        const FieldDef &b = fields.at(size_t(i))->def();
        // Names are compared regardless of case, and only name, type and size count. Captions and
        // handlers set on the fields do not.
        if (a.name.compare(b.name, Qt::CaseInsensitive) != 0 || a.type != b.type || a.size != b.size)
            return false;
    }
    return true;
}

void TDataSet::buildFields()
{
    // Reopening with the same structure keeps the fields, with their captions and handlers.
    if (SameStructure(m_defs, m_fields))
        return;
    // A new structure destroys every TField, so pointers to fields must be fetched again. The sort
    // is cleared too, because it holds field indexes.
    m_fields.clear();
    m_sort.clear();
    m_sortIndexes.clear();
    m_indexName.clear();
    for (int i = 0; i < m_defs.size(); ++i) {
        const FieldDef &def = m_defs.at(i);
        // Duplicate names, letter case aside, are rejected, because lookups by name could not tell
        // them apart.
        for (int j = 0; j < i; ++j)
            if (m_defs.at(j).name.compare(def.name, Qt::CaseInsensitive) == 0)
                throw AppError(QStringLiteral("字段名重复：") + def.name);
        auto field = std::unique_ptr<TField>(new TField(this, def, i));
        // The field's required flag starts from the definition and can be changed on the field
        // afterwards.
        field->required = def.required;
        m_fields.push_back(std::move(field));
    }
}

void TDataSet::createDataSet()
{
    if (active())
        close();
    // The fields are built before the state changes, so a duplicate-name error leaves the set
    // inactive.
    buildFields();
    m_state = State::Browse;
    m_cursor = -1;
    m_bof = m_eof = true;
    notifyReset();
    Q_EMIT stateChanged();
}

void TDataSet::close()
{
    if (!active())
        return;
    m_view.clear();
    m_rows.clear();
    m_deleted.clear();
    m_saved.clear();
    // Field definitions and fields outlive close, so a later createDataSet with the same structure
    // keeps them.
    m_state = State::Inactive;
    m_cursor = -1;
    m_bof = m_eof = true;
    notifyReset();
    Q_EMIT stateChanged();
}

TField *TDataSet::findField(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField &TDataSet::fieldByName(const QString &name) const
{
    TField *f = findField(name);
    if (!f)
        throw AppError(QStringLiteral("字段“%1”不存在！").arg(name));
    return *f;
}

int TDataSet::fieldIndex(const QString &name) const
{
    const TField *f = findField(name);
    return f ? f->index() : -1;
}

QStringList TDataSet::fieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f->fieldName();
    return names;
}

void TDataSet::requireActive() const
{
    if (!active())
        throw AppError(QStringLiteral("数据集没有打开，不能执行此操作！"));
}

TDataSet::Row *TDataSet::currentRow() const
{
    // A cursor of -1 (empty view) or out of range means there is no current row. Callers then get
    // nullptr.
    if (m_cursor < 0 || m_cursor >= int(m_view.size()))
        return nullptr;
    return m_view.at(size_t(m_cursor));
}

void TDataSet::makeNestedFor(Row *row)
{
    bool any = false;
    for (const auto &f : m_fields)
        any = any || f->dataType() == FieldType::DataSet;
    if (!any)
        return;
    // The vector is indexed by field index, with empty slots for plain fields, so
    // nested.at(fieldIndex) works for any field.
    row->nested.resize(m_fields.size());
    for (const auto &f : m_fields) {
        if (f->dataType() != FieldType::DataSet)
            continue;
        auto child = std::make_unique<TDataSet>();
        // Each nested-set field gets its own child, active and empty, built from the field's child
        // definitions.
        child->setFieldDefs(f->def().children);
        child->createDataSet();
        row->nested[size_t(f->index())] = std::move(child);
    }
}

// ---------------------------------------------------------------------------------------------
// navigation

void TDataSet::setCurrent(int viewRow, bool notify)
{
    const int old = m_cursor;
    // The target is clamped: asking for 10 in a three-row view lands on 2, and an empty view gives
    // -1. Signals and afterScroll fire only when the position really changes.
    m_cursor = m_view.empty() ? -1 : std::clamp(viewRow, 0, int(m_view.size()) - 1);
    if (notify && old != m_cursor) {
        notifyCurrent();
        if (afterScroll)
            afterScroll(*this);
    }
}

void TDataSet::first()
{
    requireActive();
    // Moving posts a pending edit first, so edits are never lost by navigation. A post that throws
    // stops the move.
    checkBrowseMode();
    setCurrent(0);
    // After first(), bof is true, and eof is true only for an empty view. So `for (first();
    // !eof(); next())` runs zero times on an empty set.
    m_bof = true;
    m_eof = m_view.empty();
}

void TDataSet::last()
{
    requireActive();
    checkBrowseMode();
    setCurrent(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void TDataSet::next()
{
    requireActive();
    checkBrowseMode();
    // On the last row next() stays put and sets eof. A loop that stops on eof therefore visits
    // each row once.
    if (m_cursor + 1 < int(m_view.size())) {
        setCurrent(m_cursor + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void TDataSet::prior()
{
    requireActive();
    checkBrowseMode();
    if (m_cursor > 0) {
        setCurrent(m_cursor - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void TDataSet::moveBy(int distance)
{
    // Stops early at either end: moving by 5 from the second-to-last row ends on the last row with
    // eof set.
    if (distance > 0)
        while (distance-- > 0 && !m_eof)
            next();
    else
        while (distance++ < 0 && !m_bof)
            prior();
}

void TDataSet::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    if (m_view.empty())
        return;
    // recNo counts from 1. setCurrent clamps it, so 0 or a number past the end lands on the first
    // or last row.
    setCurrent(recNo - 1);
    m_bof = m_eof = false;
}

// ---------------------------------------------------------------------------------------------
// editing

void TDataSet::requireBrowse(const char *operation)
{
    requireActive();
    // Checks both that the set is open and that canModify allows changes. operation only names the
    // action in the message.
    if (!canModify)
        throw AppError(QStringLiteral("数据集是只读的，不能%1！").arg(QString::fromUtf8(operation)));
}

void TDataSet::append()
{
    requireBrowse("添加记录");
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    auto row = std::make_unique<Row>();
    // The new row goes to the end of both lists whatever the sort; finishEdit moves it to its
    // sorted place on post.
    row->id = m_nextId++;
    row->values.resize(int(m_fields.size()));
    row->status = UpdateStatus::Inserted;
    makeNestedFor(row.get());
    Row *raw = row.get();
    m_rows.push_back(std::move(row));
    m_view.push_back(raw);
    // An inserted row has no earlier values. cancel removes it instead of restoring a snapshot.
    m_saved.clear();
    m_savedStatus = UpdateStatus::Inserted;
    m_state = State::Insert;
    if (!controlsDisabled())
        Q_EMIT rowInserted(int(m_view.size()) - 1);
    setCurrent(int(m_view.size()) - 1);
    m_bof = m_eof = false;
    Q_EMIT stateChanged();
    // onNewRecord runs in Insert state, so it can set default values through the fields.
    if (onNewRecord)
        onNewRecord(*this);
    if (afterInsert)
        afterInsert(*this);
}

void TDataSet::insert()
{
    requireBrowse("插入记录");
    checkBrowseMode();
    if (m_view.empty()) {
        append();
        return;
    }
    if (beforeInsert)
        beforeInsert(*this);
    Row *current = currentRow();
    auto row = std::make_unique<Row>();
    row->id = m_nextId++;
    row->values.resize(int(m_fields.size()));
    row->status = UpdateStatus::Inserted;
    makeNestedFor(row.get());
    Row *raw = row.get();
    // In m_rows the new row goes just before the current row, so the load order matches its view
    // position.
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r.get() == current; });
    m_rows.insert(it, std::move(row));
    // The new row takes the current row's view position, which pushes the current row down by one.
    const int pos = std::max(m_cursor, 0);
    m_view.insert(m_view.begin() + pos, raw);
    m_saved.clear();
    m_savedStatus = UpdateStatus::Inserted;
    m_state = State::Insert;
    m_cursor = -1; // force the current-changed notification
    if (!controlsDisabled())
        Q_EMIT rowInserted(pos);
    setCurrent(pos);
    m_bof = m_eof = false;
    Q_EMIT stateChanged();
    if (onNewRecord)
        onNewRecord(*this);
    if (afterInsert)
        afterInsert(*this);
}

void TDataSet::edit()
{
    // A second edit() keeps the snapshot taken by the first, so cancel still restores the values
    // from before both.
    if (isEditing())
        return;
    requireBrowse("修改记录");
    // Editing an empty set starts a new record instead.
    if (m_view.empty()) {
        append();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    Row *row = currentRow();
    // The snapshot serves cancel, oldValue and the resolver's old values.
    m_saved = row->values;
    m_savedStatus = row->status;
    m_state = State::Edit;
    Q_EMIT stateChanged();
    if (afterEdit)
        afterEdit(*this);
}

void TDataSet::storeValue(int fieldIndex, const QVariant &value)
{
    TField *f = field(fieldIndex);
    // Fields can be assigned only in Edit or Insert. setValueAt enters Edit itself, while a direct
    // assignment does not.
    if (!isEditing())
        throw AppError(QStringLiteral("数据集不在编辑或插入状态，不能修改字段“%1”！").arg(f->fieldName()));
    if (f->readOnly)
        throw AppError(QStringLiteral("字段“%1”是只读的，不能修改！").arg(f->fieldName()));
    // Coercion and onValidate may throw, and both run before the store, so a rejected value leaves
    // the row unchanged.
    const QVariant coerced = f->coerce(value);
    if (f->onValidate)
        f->onValidate(*f, coerced);
    Row *row = currentRow();
    // onChange runs after the store, so it reads the new value and may set other fields in turn.
    row->values[fieldIndex] = coerced;
    if (!controlsDisabled())
        Q_EMIT rowChanged(m_cursor);
    if (f->onChange)
        f->onChange(*f);
}

void TDataSet::validateRequired()
{
    Row *row = currentRow();
    // Nested-set fields are never checked. The message names the field by its label.
    for (const auto &f : m_fields)
        if (f->required && f->dataType() != FieldType::DataSet && row->values.at(f->index()).isNull())
            throw AppError(QStringLiteral("字段“%1”必须输入值！").arg(f->label()));
}

QVector<QVariant> TDataSet::valuesOf(const Row *row) const { return row->values; }

void TDataSet::post()
{
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    validateRequired();
    Row *row = currentRow();
    const bool inserting = m_state == State::Insert;
    // The resolver runs before any local state changes. If it throws, the set stays in Edit or
    // Insert with the entered values, to be corrected or cancelled.
    if (m_resolver) {
        if (inserting)
            m_resolver->applyInsert(*this, row->values);
        else if (row->values != m_saved)
            m_resolver->applyUpdate(*this, row->values, m_saved);
    }
    if (inserting) {
        // With a log and no resolver, an insert stays Inserted through later edits. Modified is
        // set only from Unmodified, so an inserted row never records originals.
        row->status = (logChanges && !m_resolver) ? UpdateStatus::Inserted : UpdateStatus::Unmodified;
    } else if (m_resolver || !logChanges) {
        row->status = UpdateStatus::Unmodified;
        row->original.clear();
    } else if (row->values != m_saved && row->status == UpdateStatus::Unmodified) {
        row->status = UpdateStatus::Modified;
        row->original = m_saved;
    }
    m_saved.clear();
    m_state = State::Browse;
    finishEdit();
    Q_EMIT stateChanged();
    if (afterPost)
        afterPost(*this);
}

// Puts a posted record where the order and the filter say it belongs.
void TDataSet::finishEdit()
{
    Row *row = currentRow();
    if (!row)
        return;
    // A posted row that no longer passes the filter leaves the view but stays in m_rows. The
    // cursor moves to the row that took its place, or to the new last row.
    if (m_filtered && m_filter && !m_filter(TRecordView(this, row))) {
        const int pos = m_cursor;
        m_view.erase(m_view.begin() + pos);
        if (!controlsDisabled())
            Q_EMIT rowRemoved(pos);
        m_cursor = -1;
        setCurrent(std::min(pos, int(m_view.size()) - 1));
        return;
    }
    if (m_sortIndexes.isEmpty())
        return;
    // For example, view A, C, E with the row at 0 changed from A to D: among C and E it sorts
    // before E, so the target is 1 and the view becomes C, D, E.
    const int target = sortedPosition(row, m_cursor);
    if (target == m_cursor)
        return;
    m_view.erase(m_view.begin() + m_cursor);
    m_view.insert(m_view.begin() + target, row);
    m_cursor = target;
    // A moved row changes other rows' positions, so views are reset rather than told of one
    // change.
    notifyReset();
}

void TDataSet::cancel()
{
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    Row *row = currentRow();
    if (m_state == State::Insert) {
        const int pos = m_cursor;
        m_state = State::Browse;
        // Cancelling an insert destroys the row. The cursor goes to the row now at its position,
        // or to the last one.
        removeRow(row);
        m_cursor = -1;
        setCurrent(std::min(pos, int(m_view.size()) - 1));
        if (m_view.empty())
            m_bof = m_eof = true;
    } else {
        // The status is restored too, so a cancelled edit of an Inserted or Modified row keeps
        // that status.
        row->values = m_saved;
        row->status = m_savedStatus;
        m_state = State::Browse;
        if (!controlsDisabled())
            Q_EMIT rowChanged(m_cursor);
    }
    m_saved.clear();
    Q_EMIT stateChanged();
    if (afterCancel)
        afterCancel(*this);
}

void TDataSet::removeRow(Row *row)
{
    auto vit = std::find(m_view.begin(), m_view.end(), row);
    if (vit != m_view.end()) {
        const int pos = int(vit - m_view.begin());
        m_view.erase(vit);
        if (!controlsDisabled())
            Q_EMIT rowRemoved(pos);
    }
    // m_rows owns the record, so erasing it destroys the Row. Nothing may use the pointer
    // afterwards.
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r.get() == row; });
    if (it != m_rows.end())
        m_rows.erase(it);
}

void TDataSet::deleteRecord()
{
    requireBrowse("删除记录");
    // Deleting a record still being inserted only discards it. Nothing reaches the resolver or the
    // log.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw AppError(QStringLiteral("不能对空数据集执行删除操作！"));
    // A pending edit of the record is dropped, not posted: the record goes anyway, and a post
    // the database refuses must not keep the user from deleting the record.
    if (m_state == State::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    Row *row = currentRow();
    // The resolver deletes first; if it throws, the record stays in the set.
    if (m_resolver)
        m_resolver->applyDelete(*this, row->values);
    if (logChanges && !m_resolver && row->status != UpdateStatus::Inserted)
        m_deleted.push_back(row->status == UpdateStatus::Modified ? row->original : row->values);
    const int pos = m_cursor;
    removeRow(row);
    m_cursor = -1;
    setCurrent(std::min(pos, int(m_view.size()) - 1));
    m_bof = m_view.empty();
    m_eof = m_view.empty();
    if (afterDelete)
        afterDelete(*this);
}

void TDataSet::checkBrowseMode()
{
    // Every navigation, sort or filter change goes through here, so each of them implicitly posts
    // a pending edit.
    if (isEditing())
        post();
}

void TDataSet::appendRecord(const QVariantList &values)
{
    append();
    try {
        // Values beyond the field count are ignored, fields without a value stay null, and
        // nested-set fields are skipped.
        for (int i = 0; i < values.size() && i < fieldCount(); ++i)
            if (field(i)->dataType() != FieldType::DataSet)
                storeValue(i, values.at(i));
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

void TDataSet::emptyDataSet()
{
    requireActive();
    if (isEditing())
        cancel();
    m_view.clear();
    m_rows.clear();
    // The delete log is emptied too, so nothing is pending afterwards. Unlike close, the set stays
    // active.
    m_deleted.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    notifyReset();
}

QVariant TDataSet::valueAt(int viewRow, int fieldIndex) const
{
    if (viewRow < 0 || viewRow >= int(m_view.size()) || fieldIndex < 0 || fieldIndex >= fieldCount())
        return QVariant();
    return m_view.at(size_t(viewRow))->values.at(fieldIndex);
}

void TDataSet::setValueAt(int viewRow, int fieldIndex, const QVariant &value)
{
    // Moving to another row goes through setRecNo, which posts an edit pending on the old row
    // first.
    if (viewRow != m_cursor)
        setRecNo(viewRow + 1);
    edit();
    storeValue(fieldIndex, value);
}

TDataSet *TDataSet::nestedAt(int viewRow, int fieldIndex) const
{
    if (viewRow < 0 || viewRow >= int(m_view.size()))
        return nullptr;
    const Row *row = m_view.at(size_t(viewRow));
    if (row->nested.empty() || fieldIndex < 0 || fieldIndex >= int(row->nested.size()))
        return nullptr;
    return row->nested.at(size_t(fieldIndex)).get();
}

// ---------------------------------------------------------------------------------------------
// change log

int TDataSet::changeCount() const
{
    // For example, two deleted rows plus one Inserted and one Modified row count 4.
    int count = int(m_deleted.size());
    for (const auto &row : m_rows)
        if (row->status != UpdateStatus::Unmodified)
            ++count;
    return count;
}

void TDataSet::mergeChangeLog()
{
    // A pending edit is posted first, so it is accepted along with the rest.
    checkBrowseMode();
    for (const auto &row : m_rows) {
        row->status = UpdateStatus::Unmodified;
        row->original.clear();
    }
    m_deleted.clear();
}

void TDataSet::cancelUpdates()
{
    requireActive();
    if (isEditing())
        cancel();
    std::vector<std::unique_ptr<Row>> kept;
    for (auto &row : m_rows) {
        // Inserted rows are not carried over. When m_rows is replaced below they are destroyed.
        if (row->status == UpdateStatus::Inserted)
            continue;
        if (row->status == UpdateStatus::Modified)
            row->values = row->original;
        row->status = UpdateStatus::Unmodified;
        row->original.clear();
        kept.push_back(std::move(row));
    }
    // Deleted records come back at the end of the load order, with new ids. Their nested sets are
    // new and empty.
    for (auto &values : m_deleted) {
        auto row = std::make_unique<Row>();
        row->id = m_nextId++;
        row->values = std::move(values);
        makeNestedFor(row.get());
        kept.push_back(std::move(row));
    }
    m_deleted.clear();
    m_rows = std::move(kept);
    rebuildView();
    // The cursor is placed without notifying, then one currentChanged is sent after the reset.
    setCurrent(0, false);
    notifyCurrent();
}

TDataSet::UpdateStatus TDataSet::updateStatus() const
{
    const Row *row = currentRow();
    return row ? row->status : UpdateStatus::Unmodified;
}

QVariant TDataSet::oldValue(const QString &fieldName) const
{
    const Row *row = currentRow();
    const int index = fieldByName(fieldName).index();
    if (!row)
        return QVariant();
    // While editing, the old value is the snapshot. An inserted record has no snapshot and falls
    // through to its current value.
    if (isEditing() && !m_saved.isEmpty())
        return m_saved.at(index);
    if (row->status == UpdateStatus::Modified)
        return row->original.at(index);
    return row->values.at(index);
}

// ---------------------------------------------------------------------------------------------
// searching and bookmarks

bool TDataSet::locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive,
                      bool partialKey)
{
    requireActive();
    QVector<const TField *> keys;
    for (const QString &name : fields)
        keys << &fieldByName(name);
    for (int i = 0; i < int(m_view.size()); ++i) {
        const Row *row = m_view.at(size_t(i));
        bool match = true;
        for (int k = 0; k < keys.size() && match; ++k) {
            const TField *f = keys.at(k);
            const QVariant &have = row->values.at(f->index());
            const QVariant want = values.value(k);
            // A null key matches only a null cell.
            if (want.isNull() || have.isNull()) {
                match = want.isNull() == have.isNull();
            } else if (f->dataType() == FieldType::String) {
                const QString h = have.toString(), w = want.toString();
                const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // With partialKey, text matches by prefix, so "AB" finds "ABC". Other types always
                // need equality.
                match = partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else {
                QVariant coerced;
                try {
                    coerced = f->coerce(want);
                } catch (const AppError &) {
                    match = false;
                    break;
                }
                match = CompareValues(have, coerced, f->dataType(), caseInsensitive) == 0;
            }
        }
        if (match) {
            // A pending edit is posted only when a match is found. Without a match the cursor
            // stays where it was.
            checkBrowseMode();
            setCurrent(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

QVariant TDataSet::lookup(const QStringList &keyFields, const QVariantList &keyValues,
                          const QString &resultField) const
{
    // lookup never moves the cursor. A key value its field cannot convert throws from coerce.
    const int result = fieldByName(resultField).index();
    QVector<const TField *> keys;
    for (const QString &name : keyFields)
        keys << &fieldByName(name);
    for (const Row *row : m_view) {
        bool match = true;
        for (int k = 0; k < keys.size() && match; ++k)
            match = CompareValues(row->values.at(keys.at(k)->index()), keys.at(k)->coerce(keyValues.value(k)),
                                  keys.at(k)->dataType(), false) == 0;
        if (match)
            return row->values.at(result);
    }
    return QVariant();
}

TDataSet::Bookmark TDataSet::bookmark() const
{
    const Row *row = currentRow();
    // 0 stands for "no current row", and bookmarkValid treats it as never valid.
    return row ? row->id : 0;
}

bool TDataSet::bookmarkValid(Bookmark bookmark) const
{
    // Only rows in the view count, so the bookmark of a filtered-out row is invalid until the
    // filter lets it back.
    return bookmark != 0
           && std::any_of(m_view.begin(), m_view.end(), [&](const Row *r) { return r->id == bookmark; });
}

bool TDataSet::gotoBookmark(Bookmark bookmark)
{
    for (int i = 0; i < int(m_view.size()); ++i) {
        if (m_view.at(size_t(i))->id == bookmark) {
            checkBrowseMode();
            setCurrent(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// sorting and filtering

void TDataSet::setSort(const QList<SortField> &fields, const QString &indexName)
{
    QVector<int> indexes;
    // Names are resolved before anything changes, so an unknown field throws and leaves the old
    // order.
    for (const SortField &s : fields)
        indexes << fieldByName(s.field).index();
    checkBrowseMode();
    m_sort = fields;
    m_sortIndexes = indexes;
    m_indexName = indexName;
    // On an inactive set the order is only stored, and applies when the view is next rebuilt.
    if (active())
        rebuildView();
}

void TDataSet::setFilter(std::function<bool(const TRecordView &)> predicate)
{
    checkBrowseMode();
    m_filter = std::move(predicate);
    // A new predicate rebuilds the view only when filtering is on. Otherwise it waits for
    // setFiltered(true).
    if (active() && m_filtered)
        rebuildView();
}

void TDataSet::setFiltered(bool on)
{
    checkBrowseMode();
    m_filtered = on;
    if (active())
        rebuildView();
}

void TDataSet::setSearchFilter(std::function<bool(const TRecordView &)> predicate)
{
    checkBrowseMode();
    m_search = std::move(predicate);
    if (active())
        rebuildView();
}

bool TDataSet::matchesFilter(const Row *row) const
{
    const TRecordView view(this, row);
    // A row must pass both the filter and the search. The search applies whether or not filtering
    // is switched on.
    return (!m_filtered || !m_filter || m_filter(view)) && (!m_search || m_search(view));
}

bool TDataSet::lessThan(const Row *a, const Row *b) const
{
    for (int k = 0; k < m_sortIndexes.size(); ++k) {
        const int index = m_sortIndexes.at(k);
        const SortField &s = m_sort.at(k);
        const int c = CompareForOrder(a->values.at(index), b->values.at(index),
                                      m_fields.at(size_t(index))->dataType(), s.caseInsensitive);
        if (c != 0)
            return s.descending ? c > 0 : c < 0;
    }
    return false;
}

int TDataSet::sortedPosition(const Row *row, int excludeViewRow) const
{
    // Binary search over the view without the row itself: the first position whose row sorts after it.
    int lo = 0, hi = int(m_view.size()) - 1;
    // Positions at or after the excluded row shift by one, so the search sees the view without
    // that row. With 3 rows and the row excluded, positions 0 and 1 are searched and 2 means
    // "after all".
    auto at = [&](int i) { return m_view.at(size_t(i < excludeViewRow ? i : i + 1)); };
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (lessThan(row, at(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

namespace {
// The collation keys of one text column, one per record, in one buffer. The first eight bytes
// of each are also kept as a number, which settles most comparisons without touching the buffer.
class TextKeyColumn {
public:
    void reserve(size_t records) { m_prefix.reserve(records); m_offset.reserve(records); }
    void add(const QVariant &value, bool caseInsensitive)
    {
        const size_t at = m_keys.size();
        const int length = value.isNull() ? 0 : AppendTextSortKey(value.toString(), caseInsensitive, m_keys);
        quint64 prefix = 0;
        for (int i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < length ? quint8(m_keys[at + size_t(i)]) : 0);
        m_prefix.push_back(prefix);
        m_offset.push_back(at);
        m_length.push_back(value.isNull() ? -1 : length);
    }
    // Blank (null) cells first, as CompareValues puts them.
    int compare(size_t a, size_t b) const
    {
        if (m_length[a] < 0 || m_length[b] < 0)
            return m_length[a] < 0 ? (m_length[b] < 0 ? 0 : -1) : 1;
        if (m_prefix[a] != m_prefix[b])
            return m_prefix[a] < m_prefix[b] ? -1 : 1;
        // Keys end in their only zero byte: equal first eight bytes with a key that ended
        // within them are equal keys.
        const int length = std::min(m_length[a], m_length[b]);
        if (length <= 8)
            return 0;
        return memcmp(m_keys.data() + m_offset[a] + 8, m_keys.data() + m_offset[b] + 8, size_t(length - 8));
    }

private:
    std::string m_keys;
    std::vector<quint64> m_prefix;
    std::vector<size_t> m_offset;
    std::vector<int> m_length;   // -1: null
};
} // namespace

// Sorts the view once per order change. Text is compared through collation keys made once per
// record instead of collating two texts at every comparison, which is what makes 100,000
// records sort quickly.
void TDataSet::sortView()
{
    const size_t n = m_view.size();
    const int k = int(m_sortIndexes.size());
    std::vector<std::unique_ptr<TextKeyColumn>> keys(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) {
        const int index = m_sortIndexes.at(i);
        // Only text columns get a key column; other columns keep a null slot and are compared by
        // value.
        if (m_fields.at(size_t(index))->dataType() != FieldType::String)
            continue;
        auto column = std::make_unique<TextKeyColumn>();
        column->reserve(n);
        for (const Row *row : m_view)
            column->add(row->values.at(index), m_sort.at(i).caseInsensitive);
        keys[size_t(i)] = std::move(column);
    }
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int(i);
    // The stable sort keeps equal rows in their previous view order. After rebuildView that is the
    // load order of m_rows.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int i = 0; i < k; ++i) {
            const int index = m_sortIndexes.at(i);
            const int c = keys[size_t(i)]
                              ? keys[size_t(i)]->compare(size_t(a), size_t(b))
                              : CompareValues(m_view[size_t(a)]->values.at(index), m_view[size_t(b)]->values.at(index),
                                              m_fields.at(size_t(index))->dataType(), m_sort.at(i).caseInsensitive);
            if (c != 0)
                return m_sort.at(i).descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<Row *> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = m_view[size_t(order[i])];
    m_view.swap(sorted);
}

void TDataSet::rebuildView()
{
    // The current row's pointer is kept to find it again. If it is filtered out, or there was
    // none, the cursor goes to the first row.
    const Row *current = currentRow();
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (const auto &row : m_rows)
        if (matchesFilter(row.get()))
            m_view.push_back(row.get());
    if (!m_sortIndexes.isEmpty())
        sortView();
    int pos = 0;
    if (current) {
        auto it = std::find(m_view.begin(), m_view.end(), current);
        pos = it == m_view.end() ? 0 : int(it - m_view.begin());
    }
    m_cursor = m_view.empty() ? -1 : pos;
    // bof is true when the cursor landed on the first row; eof only when the view is empty.
    m_bof = m_view.empty() || pos == 0;
    m_eof = m_view.empty();
    notifyReset();
}

// ---------------------------------------------------------------------------------------------
// controls

void TDataSet::disableControls() { ++m_disableCount; }

void TDataSet::enableControls()
{
    // Only the call that brings the count back to zero notifies, once for everything changed
    // meanwhile. Calls without a matching disable do nothing.
    if (m_disableCount > 0 && --m_disableCount == 0) {
        Q_EMIT dataReset();
        Q_EMIT currentChanged(m_cursor);
    }
}

void TDataSet::notifyReset()
{
    if (!controlsDisabled()) {
        Q_EMIT dataReset();
        Q_EMIT currentChanged(m_cursor);
    }
}

void TDataSet::notifyCurrent()
{
    if (!controlsDisabled())
        Q_EMIT currentChanged(m_cursor);
}

// ---------------------------------------------------------------------------------------------
// bulk load

void TDataSet::beginBulkLoad()
{
    requireActive();
    checkBrowseMode();
    // While loading, bulkAppend only adds to m_rows. There is no view, state change or signal
    // until endBulkLoad builds the view once.
    m_bulk = true;
}

void TDataSet::bulkAppend(QVector<QVariant> &&values)
{
    auto row = std::make_unique<Row>();
    row->id = m_nextId++;
    // Shorter vectors are padded with nulls and longer ones cut. Values are stored as given,
    // without coercion, and rows start Unmodified.
    values.resize(int(m_fields.size()));
    row->values = std::move(values);
    makeNestedFor(row.get());
    m_rows.push_back(std::move(row));
}

void TDataSet::endBulkLoad()
{
    m_bulk = false;
    // Clearing the cursor first gives rebuildView no current row to look for.
    m_cursor = -1;
    rebuildView();
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifyCurrent();
}

// ---------------------------------------------------------------------------------------------
// copying and the file form

static void CopyRowsInto(const TDataSet &source, TDataSet &target);

void TDataSet::copyFrom(const TDataSet &source)
{
    setFieldDefs(source.fieldDefs());
    createDataSet();
    CopyRowsInto(source, *this);
}

static void CopyRowsInto(const TDataSet &source, TDataSet &target)
{
    target.beginBulkLoad();
    // valueAt reads the source's view, so only the records it shows are copied, in their shown
    // order. The change log is not copied.
    for (int r = 0; r < source.recordCount(); ++r) {
        QVector<QVariant> values(source.fieldCount());
        for (int f = 0; f < source.fieldCount(); ++f)
            values[f] = source.valueAt(r, f);
        target.bulkAppend(std::move(values));
    }
    target.endBulkLoad();
    // Nested sets are copied once the parent rows are in the target's view, because nestedAt
    // reaches them by view position.
    for (int f = 0; f < source.fieldCount(); ++f) {
        if (source.field(f)->dataType() != FieldType::DataSet)
            continue;
        for (int r = 0; r < source.recordCount(); ++r)
            if (TDataSet *from = source.nestedAt(r, f))
                if (TDataSet *to = target.nestedAt(r, f))
                    CopyRowsInto(*from, *to);
    }
}

// This copies m_rows, so records outside the filter are copied too, in load order.
void TDataSet::copyAllTo(TDataSet &target) const
{
    target.setFieldDefs(m_defs);
    target.createDataSet();
    target.beginBulkLoad();
    for (const auto &row : m_rows) {
        QVector<QVariant> values = row->values;
        target.bulkAppend(std::move(values));
    }
    target.endBulkLoad();
    for (int f = 0; f < fieldCount(); ++f) {
        if (field(f)->dataType() != FieldType::DataSet)
            continue;
        for (size_t r = 0; r < m_rows.size(); ++r)
            if (!m_rows[r]->nested.empty() && m_rows[r]->nested[size_t(f)])
                if (TDataSet *to = target.nestedAt(int(r), f))
                    to->copyFrom(*m_rows[r]->nested[size_t(f)]);
    }
}
