/*
 * Builds the in-memory selection lists for bill exchange from one column layout per bill kind,
 * given by ListColumns. The same layout shapes the empty list, the select of the export query and
 * the filling of each row. Export selection joins the kind's header table to its partner and store
 * tables and fills rows by column name. Import selection fills the same layout from a header
 * file's rows, looking partner and store names up in id-to-name maps read once. Both routes go
 * through EmptyList and Fill, so every row starts ticked and audit state becomes text; the key
 * helpers and TickAllBills then work on the finished list.
 */
#include "core/exchange/BillSelection.h"
#include "core/data/OpData.h"
#include "core/exchange/ExchangeTables.h"
#include "core/foundation/AppError.h"

#include <QHash>

namespace {

// One column of a selection list: the name is the field name, the alias in the export query and
// the name looked up in a header file's rows; size only reaches the field definition and stays 0
// for non-string types.
struct ListColumn {
    QString name;
    QString caption;
    FieldType type;
    int size = 0;
    QString source;     // the expression of the export's query; empty: a column of the header

    ListColumn(QString n, QString c, FieldType t, int s = 0, QString from = QString())
        : name(std::move(n)), caption(std::move(c)), type(t), size(s), source(std::move(from))
    {
    }
};

// A kind with two stock sides is a transfer, which shows and filters by a receiving and an issuing
// store instead of one.
bool Transfer(const TBillKindInfo &kind) { return kind.stockSides.size() == 2; }

// The column order here is the list's field order and the order in which Fill appends values, so
// both must come from this one function; the key column comes last, with the key column's name as
// both name and caption.
QList<ListColumn> ListColumns(const TBillKindInfo &kind)
{
    QList<ListColumn> columns{{QStringLiteral("Selected"), QStringLiteral("选择"), FieldType::Boolean},
                              {QStringLiteral("cCode"), QStringLiteral("单号"), FieldType::String, 20},
                              {QStringLiteral("dDate"), QStringLiteral("日期"), FieldType::Date},
                              {QStringLiteral("cUserName"), QStringLiteral("操作员"), FieldType::String, 10}};
    // The partner column is matched ignoring case; a kind whose partner column is neither VendorID
    // nor CustomerID gets no partner column at all.
    if (kind.partnerColumn.compare(QLatin1String("VendorID"), Qt::CaseInsensitive) == 0)
        columns << ListColumn{QStringLiteral("cVenName"), QStringLiteral("供应商"), FieldType::String, 50, QStringLiteral("p.cVenName")};
    if (kind.partnerColumn.compare(QLatin1String("CustomerID"), Qt::CaseInsensitive) == 0)
        columns << ListColumn{QStringLiteral("cCusShortName"), QStringLiteral("客户"), FieldType::String, 50,
                              QStringLiteral("p.cCusShortName")};
    if (Transfer(kind)) {
        columns << ListColumn{QStringLiteral("cStoNamein"), QStringLiteral("收货仓"), FieldType::String, 50, QStringLiteral("si.cStoName")}
                << ListColumn{QStringLiteral("cStoNameout"), QStringLiteral("出货仓"), FieldType::String, 50, QStringLiteral("so.cStoName")};
    } else {
        // Caption of the single store column: stock counts and purchase returns have their own
        // word, every other non-transfer kind gets the receiving-store caption.
        const QString caption = kind.kind == BillKind::CheckInv ? QStringLiteral("盘点仓")
                                : kind.kind == BillKind::PurBack ? QStringLiteral("退货仓")
                                                                 : QStringLiteral("收货仓");
        columns << ListColumn{QStringLiteral("cStoName"), caption, FieldType::String, 50, QStringLiteral("s.cStoName")};
    }
    columns << ListColumn{QStringLiteral("iNum"), QStringLiteral("数量"), FieldType::Float}
            << ListColumn{QStringLiteral("iMoney"), QStringLiteral("金额"), FieldType::Float}
            << ListColumn{QStringLiteral("iAuditing"), QStringLiteral("审核"), FieldType::String, 10}
            << ListColumn{kind.keyColumn, kind.keyColumn, FieldType::Integer};
    return columns;
}

// Declared ahead so the export functions below can build their lists through it; its body only
// forwards to EmptyBillSelection.
std::unique_ptr<TDataSet> EmptyList(const TBillKindInfo &kind);

} // namespace

// Field definitions come first and the data set is created before field properties are set, since
// fieldByName needs the created fields. Only the key column is hidden and only Selected is
// editable. A vendor kind gets ten fields (Selected, cCode, dDate, cUserName, cVenName, cStoName,
// iNum, iMoney, iAuditing, key); a customer transfer gets eleven.
std::unique_ptr<TDataSet> EmptyBillSelection(const TBillKindInfo &kind)
{
    auto list = std::make_unique<TDataSet>();
    const QList<ListColumn> columns = ListColumns(kind);
    QList<FieldDef> defs;
    for (const ListColumn &c : columns)
        defs << FieldDef(c.name, c.type, c.size);
    list->setFieldDefs(defs);
    list->createDataSet();
    for (const ListColumn &c : columns) {
        TField &f = list->fieldByName(c.name);
        f.displayLabel = c.caption;
        f.visible = c.name != kind.keyColumn;
        f.readOnly = c.name != QLatin1String("Selected");
    }
    return list;
}

namespace {

std::unique_ptr<TDataSet> EmptyList(const TBillKindInfo &kind) { return EmptyBillSelection(kind); }

// Only a value that converts to exactly 1 reads as audited; null, 0 or any other number shows as
// not audited.
QString AuditText(const QVariant &audited) { return audited.toInt() == 1 ? QStringLiteral("已审核") : QStringLiteral("未审核"); }

// Fills the list from rows that carry its columns by name (the header's own and the names).
void Fill(TDataSet &list, const TBillKindInfo &kind, int rowCount, const std::function<QVariant(int, const QString &)> &value)
{
    // The callback supplies the raw cell for each column, but Selected is forced to true and
    // iAuditing goes through AuditText, so callers never provide those two.
    const QList<ListColumn> columns = ListColumns(kind);
    // Rows are appended between beginBulkLoad and endBulkLoad, after which the cursor is moved to
    // the first row.
    list.beginBulkLoad();
    for (int r = 0; r < rowCount; ++r) {
        QVector<QVariant> values;
        for (const ListColumn &c : columns) {
            if (c.name == QLatin1String("Selected"))
                values << true;
            else if (c.name == QLatin1String("iAuditing"))
                values << AuditText(value(r, c.name));
            else
                values << value(r, c.name);
        }
        list.bulkAppend(std::move(values));
    }
    list.endBulkLoad();
    list.first();
}

} // namespace

// Each column with a source becomes "source as name", for example "p.cVenName as cVenName", while
// the header's own columns come in through h.*. Date bounds and the store filter become ?
// placeholders, appended to params in the same order as to the where list. Rows are sorted newest
// date first, then highest code first.
std::unique_ptr<TDataSet> SelectKindBillsForExport(TOpData &op, const TBillKindInfo &kind, int storeId, const QDate &begin,
                                                  const QDate &end)
{
    QStringList names;
    for (const ListColumn &c : ListColumns(kind))
        if (!c.source.isEmpty())
            names << c.source + QStringLiteral(" as ") + c.name;
    // The partner table name is the partner column minus its last two characters: VendorID joins
    // Vendor p on p.VendorID=h.VendorID. Instore kinds get no partner join.
    QString from = QStringLiteral("%1 h").arg(kind.headerTable);
    if (!kind.partnerColumn.isEmpty() && kind.kind != BillKind::Instore)
        from += QStringLiteral(" left join %1 p on p.%2=h.%2")
                    .arg(kind.partnerColumn.chopped(2), kind.partnerColumn);
    if (Transfer(kind))
        from += QStringLiteral(" left join Store si on si.StoreID=h.StoreIDin left join Store so on so.StoreID=h.StoreIDout");
    else
        from += QStringLiteral(" left join Store s on s.StoreID=h.StoreID");
    // The 1=1 term keeps the where clause valid when no date bound and no store is given.
    QStringList where{QStringLiteral("1=1")};
    QVariantList params;
    if (begin.isValid()) {
        where << QStringLiteral("h.dDate>=?");
        params << begin;
    }
    if (end.isValid()) {
        where << QStringLiteral("h.dDate<=?");
        params << end;
    }
    if (storeId != 0) {
        // For a transfer the store id is bound twice, once per placeholder, so the bill is listed
        // when either of its two stores is the store.
        if (Transfer(kind)) {
            where << QStringLiteral("(h.StoreIDin=? or h.StoreIDout=?)");
            params << storeId << storeId;
        } else {
            where << QStringLiteral("h.StoreID=?");
            params << storeId;
        }
    }
    auto rows = op.QueryDataParams(QStringLiteral("select h.*, %1 from %2 where %3 order by h.dDate desc, h.cCode desc")
                                       .arg(names.join(QStringLiteral(", ")), from, where.join(QStringLiteral(" and "))),
                                   params);
    auto list = EmptyList(kind);
    // Each column is looked up by name in the result; a column the result lacks yields a null
    // value instead of failing.
    Fill(*list, kind, rows->recordCount(), [&](int r, const QString &name) {
        const int f = rows->fieldIndex(name);
        return f < 0 ? QVariant() : rows->valueAt(r, f);
    });
    return list;
}

// The kind number is resolved through the export window's table; an unknown number throws AppError
// before any query runs.
std::unique_ptr<TDataSet> SelectBillsForExport(TOpData &op, int storeId, int kindNumber, const QDate &begin, const QDate &end)
{
    const TBillKindInfo *kind = FindBillKindByExchangeIndex(kindNumber);
    if (!kind)
        throw AppError(QStringLiteral("该单据类型不存在！"));
    return SelectKindBillsForExport(op, *kind, storeId, begin, end);
}

// Same as SelectBillsForExport, but the number is resolved through the store export's table.
std::unique_ptr<TDataSet> SelectStoreBillsForExport(TOpData &op, int storeId, int kindNumber, const QDate &begin,
                                                    const QDate &end)
{
    const TBillKindInfo *kind = FindBillKindByStoreExchangeIndex(kindNumber);
    if (!kind)
        throw AppError(QStringLiteral("该单据类型不存在！"));
    return SelectKindBillsForExport(op, *kind, storeId, begin, end);
}

// Store names, and for vendor or customer kinds the partner names, are read once into id-to-name
// maps. An id missing from a map yields an empty name through QHash::value. Every other column is
// read from the header row by its name.
std::unique_ptr<TDataSet> SelectionFromHeaderFile(TOpData &op, const TBillKindInfo &kind, const TExchangeRows &headers)
{
    // Takes the query's first column as an integer id and its second as the name; when an id
    // repeats, the last row read wins.
    auto names = [&](const QString &sql) {
        QHash<int, QString> map;
        auto rows = op.QueryData(sql);
        for (rows->first(); !rows->eof(); rows->next())
            map.insert(rows->field(0)->asInteger(), rows->field(1)->asString());
        return map;
    };
    const QHash<int, QString> stores = names(QStringLiteral("select StoreID, cStoName from Store"));
    QHash<int, QString> partners;
    if (kind.partnerColumn.compare(QLatin1String("VendorID"), Qt::CaseInsensitive) == 0)
        partners = names(QStringLiteral("select VendorID, cVenName from Vendor"));
    else if (kind.partnerColumn.compare(QLatin1String("CustomerID"), Qt::CaseInsensitive) == 0)
        partners = names(QStringLiteral("select CustomerID, cCusShortName from Customer"));
    auto list = EmptyList(kind);
    Fill(*list, kind, headers.size(), [&](int r, const QString &name) -> QVariant {
        const size_t row = size_t(r);
        if (name == QLatin1String("cVenName") || name == QLatin1String("cCusShortName"))
            return partners.value(headers.intValue(row, kind.partnerColumn));
        if (name == QLatin1String("cStoName"))
            return stores.value(headers.intValue(row, QStringLiteral("StoreID")));
        if (name == QLatin1String("cStoNamein"))
            return stores.value(headers.intValue(row, QStringLiteral("StoreIDin")));
        if (name == QLatin1String("cStoNameout"))
            return stores.value(headers.intValue(row, QStringLiteral("StoreIDout")));
        return headers.value(row, name);
    });
    return list;
}

// Reads every row by index rather than by moving the cursor; a list without the kind's key column
// gives an empty result.
QList<int> ListedBillKeys(const TDataSet &list, const TBillKindInfo &kind)
{
    QList<int> keys;
    const int f = list.fieldIndex(kind.keyColumn);
    for (int r = 0; f >= 0 && r < list.recordCount(); ++r)
        keys << list.valueAt(r, f).toInt();
    return keys;
}

// The same walk, keeping only rows whose Selected value is true; a missing key field or Selected
// field gives an empty result.
QList<int> TickedBillKeys(const TDataSet &list, const TBillKindInfo &kind)
{
    QList<int> keys;
    const int f = list.fieldIndex(kind.keyColumn);
    const int ticked = list.fieldIndex(QStringLiteral("Selected"));
    for (int r = 0; f >= 0 && ticked >= 0 && r < list.recordCount(); ++r)
        if (list.valueAt(r, ticked).toBool())
            keys << list.valueAt(r, f).toInt();
    return keys;
}

// Puts the list in browse mode, writes and posts only the rows whose tick differs, then returns to
// the bookmarked row when there was one. A list with no Selected field is left untouched.
void TickAllBills(TDataSet &list, bool ticked)
{
    const int f = list.fieldIndex(QStringLiteral("Selected"));
    if (f < 0)
        return;
    list.checkBrowseMode();
    const TDataSet::Bookmark at = list.bookmark();
    for (int r = 0; r < list.recordCount(); ++r)
        if (list.valueAt(r, f).toBool() != ticked) {
            list.setValueAt(r, f, ticked);
            list.post();
        }
    if (at)
        list.gotoBookmark(at);
}
