/*
 * Turns a dataset into one CBOR map and back. Writing copies every record into a temporary
 * dataset, then encodes the field definitions and each row as an array of per-field items. A
 * nested field's cell holds only its child's rows, because the child's structure already lives in
 * the definitions. Reading checks the format tag, rebuilds the definitions, recreates the dataset
 * empty, bulk-loads the rows and then fills nested datasets in a second pass.
 */
#include "core/data/DataSetFile.h"
#include "core/foundation/AppError.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QSaveFile>

namespace {

QCborArray DefsToCbor(const QList<FieldDef> &defs)
{
    QCborArray array;
    for (const FieldDef &def : defs) {
        QCborMap m;
        m[QStringLiteral("name")] = def.name;
        m[QStringLiteral("type")] = FieldTypeName(def.type);
        m[QStringLiteral("size")] = def.size;
        m[QStringLiteral("required")] = def.required;
        if (def.type == FieldType::DataSet)
            m[QStringLiteral("fields")] = DefsToCbor(def.children);
        array.append(m);
    }
    return array;
}

// A missing entry reads as an empty map, so it fails the name check below. An unknown type name
// throws AppError from FieldTypeFromName, and a missing size reads as 0.
QList<FieldDef> DefsFromCbor(const QCborArray &array)
{
    QList<FieldDef> defs;
    for (const QCborValue &v : array) {
        const QCborMap m = v.toMap();
        FieldDef def;
        def.name = m.value(QStringLiteral("name")).toString();
        if (def.name.isEmpty())
            throw AppError(QStringLiteral("数据文件中有无名字段。"));
        def.type = FieldTypeFromName(m.value(QStringLiteral("type")).toString());
        def.size = int(m.value(QStringLiteral("size")).toInteger());
        def.required = m.value(QStringLiteral("required")).toBool();
        if (def.type == FieldType::DataSet)
            def.children = DefsFromCbor(m.value(QStringLiteral("fields")).toArray());
        defs.append(def);
    }
    return defs;
}

// Null of any type becomes CBOR null. Dates are stored as text: a date in ISO form, and a
// date-time with milliseconds and a space where ISO puts its T. That is why the reader parses
// date-times with ParseDateTimeText.
QCborValue ValueToCbor(const QVariant &v, FieldType type)
{
    if (v.isNull())
        return QCborValue(QCborValue::Null);
    switch (type) {
    case FieldType::Integer: return QCborValue(qint64(v.toLongLong()));
    case FieldType::Float:
    case FieldType::Currency: return QCborValue(v.toDouble());
    case FieldType::Boolean: return QCborValue(v.toBool());
    case FieldType::Date: return QCborValue(v.toDate().toString(Qt::ISODate));
    case FieldType::DateTime: return QCborValue(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    case FieldType::Blob: return QCborValue(v.toByteArray());
    default: return QCborValue(v.toString());
    }
}

// Null and undefined items both load as null, so an absent cell reads as null. An integer item in
// a float or currency field is converted so that the field keeps a double.
QVariant ValueFromCbor(const QCborValue &c, FieldType type)
{
    if (c.isNull() || c.isUndefined())
        return QVariant();
    switch (type) {
    case FieldType::Integer: return int(c.toInteger());
    case FieldType::Float:
    case FieldType::Currency: return c.isInteger() ? double(c.toInteger()) : c.toDouble();
    case FieldType::Boolean: return c.toBool();
    case FieldType::Date: return QDate::fromString(c.toString(), Qt::ISODate);
    case FieldType::DateTime: return ParseDateTimeText(c.toString());
    case FieldType::Blob: return c.toByteArray();
    default: return c.toString();
    }
}

// Writes the visible rows in view order, so callers pass the full copy. A missing child becomes an
// empty array.
QCborArray RowsToCbor(const TDataSet &ds)
{
    QCborArray rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QCborArray row;
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const FieldType type = ds.field(f)->dataType();
            if (type == FieldType::DataSet) {
                const TDataSet *child = ds.nestedAt(r, f);
                row.append(child ? RowsToCbor(*child) : QCborArray());
            } else {
                row.append(ValueToCbor(ds.valueAt(r, f), type));
            }
        }
        rows.append(row);
    }
    return rows;
}

// Items beyond the field count are ignored, and missing ones stay null, as do nested cells. Nested
// datasets are filled only after endBulkLoad, pairing view row r with file row r, so this relies
// on the view listing rows in load order.
void RowsFromCbor(TDataSet &ds, const QCborArray &rows)
{
    ds.beginBulkLoad();
    for (const QCborValue &rv : rows) {
        const QCborArray row = rv.toArray();
        QVector<QVariant> values(ds.fieldCount());
        for (int f = 0; f < ds.fieldCount() && f < row.size(); ++f)
            if (ds.field(f)->dataType() != FieldType::DataSet)
                values[f] = ValueFromCbor(row.at(f), ds.field(f)->dataType());
        ds.bulkAppend(std::move(values));
    }
    ds.endBulkLoad();
    for (int f = 0; f < ds.fieldCount(); ++f) {
        if (ds.field(f)->dataType() != FieldType::DataSet)
            continue;
        for (int r = 0; r < ds.recordCount() && r < rows.size(); ++r)
            if (TDataSet *child = ds.nestedAt(r, f))
                RowsFromCbor(*child, rows.at(r).toArray().at(f).toArray());
    }
}

const char kFileMagic[] = "QelvoDataSet";

} // namespace

QByteArray DataSetToBytes(const TDataSet &ds)
{
    // The natural order with every record, whatever the current filter: a file holds the data.
    TDataSet all;
    ds.copyAllTo(all);
    QCborMap root;
    root[QStringLiteral("format")] = QString::fromLatin1(kFileMagic);
    root[QStringLiteral("version")] = 1;
    root[QStringLiteral("fields")] = DefsToCbor(ds.fieldDefs());
    root[QStringLiteral("rows")] = RowsToCbor(all);
    return root.toCborValue().toCbor();
}

// A parse error, a root that is not a map, a wrong tag or a bad definition all throw before
// setFieldDefs, leaving ds as it was.
void DataSetFromBytes(TDataSet &ds, const QByteArray &bytes)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        throw AppError(QStringLiteral("数据文件已损坏或格式不正确！"));
    const QCborMap root = value.toMap();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFileMagic))
        throw AppError(QStringLiteral("数据文件已损坏或格式不正确！"));
    const QList<FieldDef> defs = DefsFromCbor(root.value(QStringLiteral("fields")).toArray());
    ds.setFieldDefs(defs);
    ds.createDataSet();
    RowsFromCbor(ds, root.value(QStringLiteral("rows")).toArray());
}

// QSaveFile replaces the target only on commit, so a failure at any step leaves an existing file
// unchanged.
void SaveDataSetFile(const TDataSet &ds, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("无法写入文件：") + path);
    file.write(DataSetToBytes(ds));
    if (!file.commit())
        throw AppError(QStringLiteral("无法写入文件：") + path);
}

// Only AppError is caught; it is rethrown with the path after a carriage return.
void LoadDataSetFile(TDataSet &ds, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法打开文件：") + path);
    try {
        DataSetFromBytes(ds, file.readAll());
    } catch (const AppError &e) {
        throw AppError(e.message() + QStringLiteral("\r文件：") + path);
    }
}
