/*
 * Imports the bills of exchange files into the local tables. ImportKind indexes a kind's line and
 * size rows by foreign key, loads the kind's DownDataID mappings and reads ahead the local copies
 * of bills already mapped. It then hands each header row, in file order, to ImportBill. ImportBill
 * skips this copy's own bills and refuses bills with missing references. It compares an existing
 * bill's canonical text with the file and refuses bills reversed, red, settled or changed here;
 * otherwise it writes header, lines, sizes and a fresh digest. Touched styles and partners collect
 * in the importer, so Finish must run after the last ImportKind.
 */
#include "core/exchange/BillImport.h"
#include "core/bills/BillRules.h"
#include "core/bills/StockEngine.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"
#include "core/exchange/CopyIdentity.h"
#include "core/foundation/AppError.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cmath>

namespace {

// Column names are matched without regard to case, because file columns, kind metadata and the
// lower-cased Row keys all meet here.
bool Is(const QString &name, const QString &other) { return name.compare(other, Qt::CaseInsensitive) == 0; }
bool Is(const QString &name, const char *other) { return Is(name, QLatin1String(other)); }

// Purchase receipts and returns go to the shops without the prices paid, as the items do.
bool HidesLinePrices(const TBillKindInfo &kind) { return kind.kind == BillKind::Purchase || kind.kind == BillKind::PurBack; }

// Header columns the file never sets (the local key and code, the local reference of a red
// bill) or that stay this copy's once the bill is here (its reversal mark, what was settled).
bool LocalHeaderColumn(const TBillKindInfo &kind, const QString &column)
{
    // Leaving iFlag and iTotalMoney out means a bill reversed or settled here still compares by
    // its content; ImportBill refuses those states separately.
    return Is(column, kind.keyColumn) || Is(column, "cCode") || Is(column, "iFlag") || Is(column, "iTotalMoney")
           || Is(column, "iReferID");
}

// Line columns this copy fills itself: the key, the cost of sales from its own items, and (only
// when comparing with a file) the prices purchases arrive without.
bool LocalLineColumn(const TBillKindInfo &kind, const QString &column, bool comparingWithFile)
{
    // The key is numbered per copy, so it never takes part in a comparison or digest.
    if (Is(column, kind.keyColumn))
        return true;
    // Kinds with salesColumns get iCPrice and iCMoney recomputed from local items by
    // ImportBillLines, so the file's values would differ from the local ones after every import.
    if (kind.salesColumns && (Is(column, "iCPrice") || Is(column, "iCMoney")))
        return true;
    // Purchase lines are stored with null prices, so comparing them with the file's prices would
    // always differ. The digest (comparingWithFile false) keeps them, so prices entered here later
    // change the digest.
    return comparingWithFile && HidesLinePrices(kind) && (Is(column, "iPrice") || Is(column, "iMoney"));
}

using Row = QHash<QString, QVariant>;   // lower-case column name → value

// One bill as this copy holds it. exists is false when no header row was found. The column lists
// come from the local tables, so the digest covers exactly the columns stored here.
struct BillContent {
    bool exists = false;
    QStringList headerColumns, lineColumns, sizeColumns;   // lower case, as the local tables have them
    Row header;
    QList<Row> lines;
    QList<Row> sizes;
};

// When columns is given, it is replaced by the dataset's field names in field order, even when no
// row follows, so an empty line table still yields its column list.
QList<Row> RowsOf(TDataSet &ds, QStringList *columns)
{
    if (columns) {
        columns->clear();
        for (const QString &name : ds.fieldNames())
            *columns << name.toLower();
    }
    QList<Row> rows;
    for (ds.first(); !ds.eof(); ds.next()) {
        Row row;
        for (int i = 0; i < ds.fieldCount(); ++i)
            row.insert(ds.field(i)->fieldName().toLower(), ds.field(i)->value());
        rows << row;
    }
    return rows;
}

// Lines come back in ItemNo order and sizes in ItemNo, SizeID order, the same orders SortedRows
// gives the file rows, so CanonBill can compare the two sides row by row.
BillContent ReadLocalBill(TOpData &op, const TBillKindInfo &kind, int key)
{
    BillContent bill;
    auto header = op.QueryDataParams(QStringLiteral("select * from %1 where %2=?").arg(kind.headerTable, kind.keyColumn), {key});
    const QList<Row> headers = RowsOf(*header, &bill.headerColumns);
    // Without a header the bill counts as absent and its lines and sizes are not read.
    if (headers.isEmpty())
        return bill;
    bill.exists = true;
    bill.header = headers.first();
    auto lines = op.QueryDataParams(
        QStringLiteral("select * from %1 where %2=? order by ItemNo").arg(kind.lineTable(), kind.keyColumn), {key});
    bill.lines = RowsOf(*lines, &bill.lineColumns);
    auto sizes = op.QueryDataParams(
        QStringLiteral("select * from %1 where %2=? order by ItemNo, SizeID").arg(kind.sizeTable(), kind.keyColumn), {key});
    bill.sizes = RowsOf(*sizes, &bill.sizeColumns);
    return bill;
}

// The local bills of many keys at once, keyed by bill key: a repeated import compares every bill
// of a file with its local copy without a round of statements per bill.
QHash<int, BillContent> ReadLocalBills(TOpData &op, const TBillKindInfo &kind, QList<int> keys)
{
    // Bounds the number of parameters bound to each statement. For example, 1000 keys give slices
    // of 400, 400 and 200, each queried in the three tables.
    constexpr int kKeysPerStatement = 400;
    QHash<int, BillContent> bills;
    // Sorting and removing duplicates keeps the slices disjoint, so a key mapped more than once is
    // bound and read only once.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Row keys are lower case, so the key column is lowered before it is looked up.
    const QString key = kind.keyColumn.toLower();
    for (qsizetype at = 0; at < keys.size(); at += kKeysPerStatement) {
        const QList<int> slice = keys.mid(at, kKeysPerStatement);
        QVariantList params;
        for (int k : slice)
            params << k;
        const QString in = QStringList(slice.size(), QStringLiteral("?")).join(QLatin1Char(','));
        QStringList headerColumns, lineColumns, sizeColumns;
        auto headers = op.QueryDataParams(QStringLiteral("select * from %1 where %2 in (%3)").arg(kind.headerTable, kind.keyColumn, in),
                                          params);
        for (const Row &row : RowsOf(*headers, &headerColumns)) {
            // Indexing with operator[] creates the entry, keyed by the bill's local key.
            BillContent &bill = bills[row.value(key).toInt()];
            bill.exists = true;
            bill.headerColumns = headerColumns;
            bill.header = row;
        }
        auto lines = op.QueryDataParams(
            QStringLiteral("select * from %1 where %2 in (%3) order by %2, ItemNo").arg(kind.lineTable(), kind.keyColumn, in), params);
        const QList<Row> lineRows = RowsOf(*lines, &lineColumns);
        auto sizes = op.QueryDataParams(
            QStringLiteral("select * from %1 where %2 in (%3) order by %2, ItemNo, SizeID").arg(kind.sizeTable(), kind.keyColumn, in),
            params);
        const QList<Row> sizeRows = RowsOf(*sizes, &sizeColumns);
        // Every key of the slice gets the column lists, even one whose header was not found. Such
        // an entry keeps exists false, and ImportBill then writes the bill as new.
        for (int k : slice) {
            BillContent &bill = bills[k];
            bill.lineColumns = lineColumns;
            bill.sizeColumns = sizeColumns;
        }
        // The query orders by key, then ItemNo, so appending keeps each bill's lines in ItemNo
        // order.
        for (const Row &row : lineRows)
            bills[row.value(key).toInt()].lines << row;
        for (const Row &row : sizeRows)
            bills[row.value(key).toInt()].sizes << row;
    }
    return bills;
}

// How the mapping finds a bill again (see ForeignBillKeys.cpp): by its copy and key there, or
// by the older identity with the stores.
QString IdentityKey(const TForeignBill &bill)
{
    // The copy is upper-cased so its case does not split one bill into two identities; copy "ab"
    // with key 17 gives "AB\t17".
    if (!bill.sourceCopy.isEmpty())
        return bill.sourceCopy.toUpper() + QLatin1Char('\t') + QString::number(bill.clientId);
    // Bills without a copy are identified by client id and stores: client 5, store 2, no in or out
    // store gives "\t5/2/0/0".
    return QStringLiteral("\t%1/%2/%3/%4").arg(bill.clientId).arg(bill.storeId).arg(bill.storeIdIn).arg(bill.storeIdOut);
}

// Only the first localColumnCount columns are taken, lower-cased to match the Rows read from the
// local tables.
Row FileRow(const TExchangeRows &rows, size_t r)
{
    Row row;
    for (int c = 0; c < rows.localColumnCount; ++c)
        row.insert(rows.columns.at(c).toLower(), rows.rows.at(r).at(c));
    return row;
}

QStringList LocalColumnsOf(const TExchangeRows &rows)
{
    QStringList names;
    for (int c = 0; c < rows.localColumnCount; ++c)
        names << rows.columns.at(c).toLower();
    return names;
}

// Each value passes through CanonicalValue and ends with a unit separator (0x1f); each row ends
// with a record separator (0x1e). A column absent from a row contributes the canonical form of an
// empty QVariant.
QString CanonRows(const QStringList &columns, const QList<Row> &rows)
{
    QString text;
    for (const Row &row : rows) {
        for (const QString &c : columns)
            text += CanonicalValue(row.value(c)) + QChar(0x1f);
        text += QChar(0x1e);
    }
    return text;
}

// The bill's content over the columns given: header, lines in ItemNo order, sizes in ItemNo and
// SizeID order.
QString CanonBill(const QStringList &headerColumns, const Row &header, const QStringList &lineColumns,
                  const QList<Row> &lines, const QStringList &sizeColumns, const QList<Row> &sizes)
{
    // A group separator (0x1d) divides header, lines and sizes, so a row counted in another
    // section gives a different text.
    return CanonRows(headerColumns, {header}) + QChar(0x1d) + CanonRows(lineColumns, lines) + QChar(0x1d)
           + CanonRows(sizeColumns, sizes);
}

QStringList Without(const QStringList &columns, const std::function<bool(const QString &)> &drop)
{
    QStringList kept;
    for (const QString &c : columns)
        if (!drop(c))
            kept << c;
    return kept;
}

// SHA-1 in hex over the canonical text, with local-only columns dropped. It is stored after each
// import and compared in ImportBill to tell whether the bill was changed here since.
QString DigestOf(const TBillKindInfo &kind, const BillContent &bill)
{
    const QString text = CanonBill(
        Without(bill.headerColumns, [&](const QString &c) { return LocalHeaderColumn(kind, c); }), bill.header,
        Without(bill.lineColumns, [&](const QString &c) { return LocalLineColumn(kind, c, false); }), bill.lines,
        Without(bill.sizeColumns, [&](const QString &c) { return Is(c, kind.keyColumn); }), bill.sizes);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Row indexes are stable-sorted by the integer values of the order columns, and ties keep file
// order. ItemNo values 2, 1, 2 give the row with 1 first, then the two 2s as they stood in the
// file.
QList<size_t> SortedRows(const TExchangeRows &rows, const QList<size_t> &which, const QStringList &order)
{
    QList<size_t> sorted = which;
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
        for (const QString &c : order) {
            const int x = rows.intValue(a, c), y = rows.intValue(b, c);
            if (x != y)
                return x < y;
        }
        return false;
    });
    return sorted;
}

QList<Row> FileRows(const TExchangeRows &rows, const QList<size_t> &which)
{
    QList<Row> out;
    for (size_t r : which)
        out << FileRow(rows, r);
    return out;
}

// Runs one insert for each row given, with the key replaced by the local one.
void InsertRows(TOpData &op, const QString &table, const QString &keyColumn, const TExchangeRows &rows,
                const QList<size_t> &which, int localKey, const QStringList &emptied = {})
{
    // No rows means no statement is prepared.
    if (which.isEmpty())
        return;
    // from holds, for each column, where its value comes from: -1 is the local key, -2 a null (an
    // emptied column), and any other number the file column's index.
    QStringList columns{keyColumn};
    QList<int> from{-1};
    for (int c = 0; c < rows.localColumnCount; ++c) {
        // The file's key column is skipped because the local key was put first.
        if (Is(rows.columns.at(c), keyColumn))
            continue;
        columns << rows.columns.at(c);
        from << (emptied.contains(rows.columns.at(c), Qt::CaseInsensitive) ? -2 : c);
    }
    // One prepared statement is reused; reset clears the previous row's run before the new values
    // are bound.
    SqliteStatement insert(op.database(), QStringLiteral("insert into %1(%2) values(%3)")
                                              .arg(table, columns.join(QLatin1Char(',')),
                                                   QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    for (size_t r : which) {
        QVariantList values;
        for (int f : from)
            values << (f == -1 ? QVariant(localKey) : f == -2 ? QVariant() : ToBindable(rows.rows.at(r).at(f)));
        insert.reset();
        insert.bind(values);
        insert.run();
    }
}

// Any partner column other than VendorID and CustomerID is looked up in Department. The
// lower-cased names match the keys LoadReferences fills.
QString PartnerTable(const QString &column)
{
    if (Is(column, "VendorID"))
        return QStringLiteral("Vendor");
    if (Is(column, "CustomerID"))
        return QStringLiteral("Customer");
    return QStringLiteral("Department");
}

// Caption used in the refusal message, with the same column-to-table choice as PartnerTable.
QString PartnerCaption(const QString &column)
{
    if (Is(column, "VendorID"))
        return QStringLiteral("供应商");
    if (Is(column, "CustomerID"))
        return QStringLiteral("客户");
    return QStringLiteral("部门");
}

// Money is compared in whole cents through llround(x*100), so floating residue below half a cent
// counts as zero. A total of 0.004 gives 0 and is unsettled; 0.01 gives 1 and is settled.
bool IsSettled(TOpData &op, const TBillKindInfo &kind, int key, const Row &header)
{
    if (std::llround(header.value(QStringLiteral("itotalmoney")).toDouble() * 100) != 0)
        return true;
    if (kind.settlementTable.isEmpty())
        return false;
    // With a settlement table, any settlement row of this bill with a nonzero amount counts as
    // settled.
    auto settled = op.QueryDataParams(
        QStringLiteral("select iMoney from %1 where %2=?").arg(kind.settlementTable, kind.settlementColumn), {key});
    for (settled->first(); !settled->eof(); settled->next())
        if (std::llround(settled->field(0)->asFloat() * 100) != 0)
            return true;
    return false;
}

} // namespace

// Builds parallel lists of column names and values from the file row, then either inserts or
// updates by the local key.
void ImportBillHeader(TOpData &op, const TBillKindInfo &kind, const TExchangeRows &headers, size_t row, int localKey,
                      bool isNew, const QVariant &referId)
{
    QStringList columns;
    QVariantList values;
    for (int c = 0; c < headers.localColumnCount; ++c) {
        const QString &name = headers.columns.at(c);
        // The key, code and iReferID are never taken from the file; iReferID is added below from
        // referId.
        if (Is(name, kind.keyColumn) || Is(name, "cCode") || Is(name, "iReferID"))
            continue;
        // An existing bill keeps its reversal mark and settled total.
        if (!isNew && (Is(name, "iFlag") || Is(name, "iTotalMoney")))
            continue;
        columns << name;
        values << ToBindable(headers.rows.at(row).at(c));
    }
    // referId is written only when the file has an iReferID column.
    if (headers.has(QStringLiteral("iReferID"))) {
        columns << QStringLiteral("iReferID");
        values << referId;
    }
    if (isNew) {
        // The imported bill never keeps the sender's number: numbers are counted per copy.
        columns << kind.keyColumn;
        values << localKey;
        // A kind without a prefix gets no cCode, and ImportBill then reports the key as the local
        // number.
        if (!kind.prefix.isEmpty()) {
            columns << QStringLiteral("cCode");
            values << op.GetNextBillCode(kind.prefix);
        }
        op.ExecCommandParams(QStringLiteral("insert into %1(%2) values(%3)")
                                 .arg(kind.headerTable, columns.join(QLatin1Char(',')),
                                      QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                             values);
        return;
    }
    // An update with no columns would have an empty set clause.
    if (columns.isEmpty())
        return;
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral("=?");
    // The key is appended last, matching the where parameter that follows the set parameters.
    op.ExecCommandParams(
        QStringLiteral("update %1 set %2 where %3=?").arg(kind.headerTable, sets.join(QLatin1Char(',')), kind.keyColumn),
        values << localKey);
}

void ImportBillLines(TOpData &op, const TBillKindInfo &kind, const TExchangeRows &lines, const QList<size_t> &rows,
                     int localKey)
{
    // Deleting first makes the insert replace the lines entirely. For a new bill the delete finds
    // nothing.
    op.ExecCommandParams(QStringLiteral("delete from %1 where %2=?").arg(kind.lineTable(), kind.keyColumn), {localKey});
    // For purchase kinds, iPrice and iMoney are inserted as nulls.
    InsertRows(op, kind.lineTable(), kind.keyColumn, lines, rows, localKey,
               HidesLinePrices(kind) ? QStringList{QStringLiteral("iPrice"), QStringLiteral("iMoney")} : QStringList());
    if (kind.salesColumns) {
        // The cost of what was sold is this copy's own: it is what its items cost here.
        const QString d = kind.lineTable();
        // Each line's cost price comes from its item here, or 0 when the item has no price.
        // iCMoney must be computed after this, since it reads the new iCPrice.
        op.ExecCommandParams(QStringLiteral("update %1 set iCPrice=coalesce((select i.iInvCPrice from Inventory i"
                                            " where i.cInvCode=%1.cInvCode),0) where %2=?")
                                 .arg(d, kind.keyColumn),
                             {localKey});
        op.ExecCommandParams(QStringLiteral("update %1 set iCMoney=iCPrice*iNum where %2=?").arg(d, kind.keyColumn), {localKey});
    }
}

void ImportBillSizeLines(TOpData &op, const TBillKindInfo &kind, const TExchangeRows &sizes, const QList<size_t> &rows,
                         int localKey)
{
    // The size rows are replaced the same way as the lines.
    op.ExecCommandParams(QStringLiteral("delete from %1 where %2=?").arg(kind.sizeTable(), kind.keyColumn), {localKey});
    InsertRows(op, kind.sizeTable(), kind.keyColumn, sizes, rows, localKey);
}

// Reads the bill afresh from the tables, so the digest reflects exactly what was written.
QString LocalBillDigest(TOpData &op, const TBillKindInfo &kind, int localKey)
{
    return DigestOf(kind, ReadLocalBill(op, kind, localKey));
}

// Built per ImportKind call and dropped when it returns.
struct TBillImporter::KindIndex {
    QHash<int, QList<size_t>> lines;        // foreign key → rows of the line file
    QHash<int, QList<size_t>> sizes;
    // Holds the first mapping per identity in ServerID order, and the ones ImportBill creates
    // during the run.
    QHash<QString, TBillMapping> mappings;  // identity → local bill, as DownDataID holds them
    // ImportBill takes entries out as it uses them.
    QHash<int, BillContent> local;          // the local bills of the file's known bills, read ahead
};

// m_copy is this copy's id as StoredCopyId gives it. When it is empty, no bill counts as this
// copy's own.
TBillImporter::TBillImporter(TOpData &op, TBillContext context, TExchangeReport &report)
    : m_op(op), m_context(std::move(context)), m_report(report), m_copy(StoredCopyId(op))
{
}

void TBillImporter::CheckPicks(const TBillKindFiles &files, const TBillPicks &picks)
{
    // A kind not named in the picks passes unchecked.
    const auto pick = picks.constFind(files.kind->code());
    if (pick == picks.constEnd())
        return;
    // Every header key of the file must be in the listed set, otherwise the throw stops the
    // import.
    for (size_t r = 0; r < files.headers.rows.size(); ++r)
        if (!pick->listed.contains(files.headers.intValue(r, files.kind->keyColumn)))
            throw AppError(QStringLiteral("非法数据！"));
}

void TBillImporter::LoadReferences()
{
    // The reference sets are read once per importer and shared by all kinds.
    if (m_referencesLoaded)
        return;
    m_referencesLoaded = true;
    const QList<QPair<QString, QString>> tables{{QStringLiteral("Store"), QStringLiteral("StoreID")},
                                                {QStringLiteral("Vendor"), QStringLiteral("VendorID")},
                                                {QStringLiteral("Customer"), QStringLiteral("CustomerID")},
                                                {QStringLiteral("Department"), QStringLiteral("DepartmentID")},
                                                {QStringLiteral("Color"), QStringLiteral("ColorID")},
                                                {QStringLiteral("SizeTable"), QStringLiteral("SizeID")}};
    for (const auto &[table, key] : tables) {
        // Tables are keyed in lower case, matching the lookups in MissingReference.
        QSet<int> &keys = m_keys[table.toLower()];
        auto rows = m_op.QueryData(QStringLiteral("select %1 from %2").arg(key, table));
        for (rows->first(); !rows->eof(); rows->next())
            keys.insert(rows->field(0)->asInteger());
    }
    auto styles = m_op.QueryData(QStringLiteral("select cInvCode from Inventory"));
    // Style codes are stored upper case and looked up upper case, so their case does not matter.
    for (styles->first(); !styles->eof(); styles->next())
        m_styles.insert(styles->field(0)->asString().toUpper());
}

// Returns the message for the first missing reference found, or an empty string when all are
// present.
QString TBillImporter::MissingReference(const TBillKindFiles &files, const KindIndex &index, size_t row) const
{
    const TBillKindInfo &kind = *files.kind;
    const TExchangeRows &h = files.headers;
    auto missing = [](const QString &what, const QString &value) {
        return QStringLiteral("本帐套中没有%1 %2，请先导入基础资料").arg(what, value);
    };
    // Every stock side's store must exist; unlike partner and colour, store 0 has no exemption.
    for (const TStockSide &side : kind.stockSides) {
        const int store = h.intValue(row, side.storeColumn);
        if (!m_keys.value(QStringLiteral("store")).contains(store))
            return missing(QStringLiteral("仓库"), QString::number(store));
    }
    if (!kind.partnerColumn.isEmpty()) {
        const QVariant partner = h.value(row, kind.partnerColumn);
        // A null or 0 partner means the bill has none and passes.
        if (!partner.isNull() && partner.toInt() != 0
            && !m_keys.value(PartnerTable(kind.partnerColumn).toLower()).contains(partner.toInt()))
            return missing(PartnerCaption(kind.partnerColumn), QString::number(partner.toInt()));
    }
    const int key = h.intValue(row, kind.keyColumn);
    // Each line's style must exist here. Colour 0 passes as no colour.
    for (size_t r : index.lines.value(key)) {
        const QString style = files.lines.value(r, QStringLiteral("cInvCode")).toString();
        if (!m_styles.contains(style.toUpper()))
            return missing(QStringLiteral("款号"), style);
        const int colour = files.lines.intValue(r, QStringLiteral("ColorID"));
        if (colour != 0 && !m_keys.value(QStringLiteral("color")).contains(colour))
            return missing(QStringLiteral("颜色"), QString::number(colour));
    }
    // Every size of the bill's size rows must exist, with no exemption for 0.
    for (size_t r : index.sizes.value(key)) {
        const int size = files.sizes.intValue(r, QStringLiteral("SizeID"));
        if (!m_keys.value(QStringLiteral("sizetable")).contains(size))
            return missing(QStringLiteral("尺码"), QString::number(size));
    }
    return QString();
}

QVariant TBillImporter::ReferId(const TBillKindFiles &files, size_t row, const TForeignBill &bill)
{
    const TExchangeRows &h = files.headers;
    const QVariant fileRefer = h.value(row, QStringLiteral("iReferID"));
    // Only a red bill (iFlag 2) with a nonzero iReferID has its reference translated. Any other
    // value passes through ToBindable as it stands.
    if (h.intValue(row, QStringLiteral("iFlag")) != 2 || fileRefer.isNull() || fileRefer.toInt() == 0)
        return ToBindable(fileRefer);
    // A red bill names the bill it reverses by the key it has where it was made: here that bill
    // has a key of its own (taken now when it has not arrived yet).
    TForeignBill original = bill;
    // With an origin copy column set, the reversed bill is looked up there, by the origin id or,
    // when that is null, iReferID. Otherwise it keeps the red bill's own copy and stores, with
    // iReferID as its client id.
    const QString referCopy = h.value(row, kReferOriginCopyColumn).toString().trimmed();
    if (!referCopy.isEmpty()) {
        original.sourceCopy = referCopy;
        const QVariant id = h.value(row, kReferOriginIdColumn);
        original.clientId = id.isNull() ? fileRefer.toInt() : id.toInt();
    } else {
        original.clientId = fileRefer.toInt();
    }
    // A reversed bill made here is its own local key. Any other bill gets its key through
    // MapForeignBillID.
    const int local = (!m_copy.isEmpty() && original.sourceCopy == m_copy) ? original.clientId
                                                                          : MapForeignBillID(m_op, original);
    // The reversed bill is marked so here as well, as where the reversal was made.
    m_op.ExecCommandParams(QStringLiteral("update %1 set iFlag=1 where %2=? and coalesce(iFlag,0)=0")
                               .arg(files.kind->headerTable, files.kind->keyColumn),
                           {local});
    return local;
}

void TBillImporter::ImportKind(const TBillKindFiles &files, const TBillPick *pick)
{
    LoadReferences();
    KindIndex index;
    const QString key = files.kind->keyColumn;
    // Line and size rows are indexed by the sender's bill key, so each bill finds its rows without
    // scanning the files.
    for (size_t r = 0; r < files.lines.rows.size(); ++r)
        index.lines[files.lines.intValue(r, key)] << r;
    for (size_t r = 0; r < files.sizes.rows.size(); ++r)
        index.sizes[files.sizes.intValue(r, key)] << r;
    // Ordering by ServerID makes the lowest ServerID win when one identity has several mappings.
    auto mapped = m_op.QueryDataParams(QStringLiteral("select SourceCopy, ClientID, StoreID, StoreIDin, StoreIDout, ServerID, Digest"
                                                      " from DownDataID where TableName=? order by ServerID"),
                                       {files.kind->headerTable.toLower()});
    for (mapped->first(); !mapped->eof(); mapped->next()) {
        TForeignBill known{files.kind, mapped->field(0)->asString(), mapped->field(1)->asInteger(), mapped->field(2)->asInteger(),
                           mapped->field(3)->asInteger(), mapped->field(4)->asInteger()};
        const QString identity = IdentityKey(known);
        if (!index.mappings.contains(identity))
            index.mappings.insert(identity, {mapped->field(5)->asInteger(), mapped->field(6)->asString()});
    }
    QList<size_t> rows;
    QList<int> knownKeys;
    for (size_t r = 0; r < files.headers.rows.size(); ++r) {
        // With a pick, rows not ticked are skipped entirely; without one every header row is
        // imported.
        if (pick && !pick->ticked.contains(files.headers.intValue(r, key)))
            continue;
        rows << r;
        // Keys of bills mapped before are gathered so their local copies are read in one batch.
        const auto known = index.mappings.constFind(IdentityKey(IdentityOf(files, r)));
        if (known != index.mappings.constEnd())
            knownKeys << known->localKey;
    }
    index.local = ReadLocalBills(m_op, *files.kind, knownKeys);
    for (size_t r : rows)
        ImportBill(files, index, r);
}

// clientId is the origin id only when both the origin copy and the origin id are set; otherwise it
// is the key in the file. Two-sided kinds fill the in and out stores, the rest StoreID, and the
// unused store fields keep their defaults.
TForeignBill TBillImporter::IdentityOf(const TBillKindFiles &files, size_t row)
{
    const TExchangeRows &h = files.headers;
    const int foreignKey = h.intValue(row, files.kind->keyColumn);
    TForeignBill bill;
    bill.kind = files.kind;
    bill.sourceCopy = h.value(row, kOriginCopyColumn).toString().trimmed();
    const QVariant originId = h.value(row, kOriginIdColumn);
    bill.clientId = bill.sourceCopy.isEmpty() || originId.isNull() ? foreignKey : originId.toInt();
    if (files.kind->stockSides.size() == 2) {
        bill.storeIdIn = h.intValue(row, QStringLiteral("StoreIDin"));
        bill.storeIdOut = h.intValue(row, QStringLiteral("StoreIDout"));
    } else {
        bill.storeId = h.intValue(row, QStringLiteral("StoreID"));
    }
    return bill;
}

void TBillImporter::ImportBill(const TBillKindFiles &files, KindIndex &index, size_t row)
{
    const TBillKindInfo &kind = *files.kind;
    const TExchangeRows &h = files.headers;
    const int foreignKey = h.intValue(row, kind.keyColumn);
    const QString code = h.value(row, QStringLiteral("cCode")).toString();
    // Bills without a code are reported by key, such as "#42".
    const QString subject = code.isEmpty() ? QStringLiteral("#%1").arg(foreignKey) : code;

    const TForeignBill bill = IdentityOf(files, row);
    // Compared without regard to case, so a copy id differing only in case still counts as this
    // copy's own.
    if (!m_copy.isEmpty() && bill.sourceCopy.compare(m_copy, Qt::CaseInsensitive) == 0) {
        m_report.record(ExchangeOutcome::Skipped, kind.title, subject, QStringLiteral("本帐套自己的单据，不再导入"));
        return;
    }
    if (const QString missing = MissingReference(files, index, row); !missing.isEmpty()) {
        m_report.record(ExchangeOutcome::Refused, kind.title, subject, missing);
        return;
    }

    // Sorted into the orders ReadLocalBill uses, so the comparison below lines up file rows with
    // local rows.
    const QList<size_t> lineRows = SortedRows(files.lines, index.lines.value(foreignKey), {QStringLiteral("ItemNo")});
    const QList<size_t> sizeRows =
        SortedRows(files.sizes, index.sizes.value(foreignKey), {QStringLiteral("ItemNo"), QStringLiteral("SizeID")});
    const QString identity = IdentityKey(bill);
    std::optional<TBillMapping> mapping;
    if (const auto known = index.mappings.constFind(identity); known != index.mappings.constEnd())
        mapping = *known;
    BillContent local;
    if (mapping) {
        // take removes the read-ahead entry. A second row with the same identity therefore reads
        // the bill again and sees what the first row wrote.
        local = index.local.contains(mapping->localKey) ? index.local.take(mapping->localKey)
                                                        : ReadLocalBill(m_op, kind, mapping->localKey);
    } else {
        // The key is taken, and its mapping written, before the bill itself.
        bool created = false;
        // When the mapping already existed in the database but not in the index, the local bill is
        // read. When it was just created, local stays absent and the bill is written as new.
        mapping = TBillMapping{MapForeignBillID(m_op, bill, &created), QString()};
        // Recorded so a later row with the same identity in this file finds the mapping.
        index.mappings.insert(identity, *mapping);
        if (!created)
            local = ReadLocalBill(m_op, kind, mapping->localKey);
    }

    const int localKey = mapping->localKey;
    // A mapping whose local bill has no header row still leads to an insert.
    const bool isNew = !local.exists;
    if (local.exists) {
        // Compared over what the file carries and the import would write.
        const QStringList headerColumns = Without(LocalColumnsOf(h), [&](const QString &c) { return LocalHeaderColumn(kind, c); });
        const QStringList lineColumns =
            Without(LocalColumnsOf(files.lines), [&](const QString &c) { return LocalLineColumn(kind, c, true); });
        const QStringList sizeColumns = Without(LocalColumnsOf(files.sizes), [&](const QString &c) { return Is(c, kind.keyColumn); });
        const QString incoming = CanonBill(headerColumns, FileRow(h, row), lineColumns, FileRows(files.lines, lineRows),
                                           sizeColumns, FileRows(files.sizes, sizeRows));
        const QString here = CanonBill(headerColumns, local.header, lineColumns, local.lines, sizeColumns, local.sizes);
        if (incoming == here) {
            m_report.record(ExchangeOutcome::Unchanged, kind.title, subject, QString(), false);
            return;
        }
        const QString localCode = local.header.value(QStringLiteral("ccode")).toString();
        auto refuse = [&](const QString &why) {
            m_report.record(ExchangeOutcome::Refused, kind.title, subject,
                            QStringLiteral("本地单号 %1 %2，未更新").arg(localCode, why));
        };
        const int flag = local.header.value(QStringLiteral("iflag")).toInt();
        // Refusal order: reversed here, red bill, settled, then changed since import; the first
        // that applies is reported.
        if (flag == 1)
            return refuse(QStringLiteral("已在本帐套冲红"));
        if (flag == 2)
            return refuse(QStringLiteral("是红单"));
        if (IsSettled(m_op, kind, localKey, local.header))
            return refuse(QStringLiteral("已有收款或付款结算"));
        // An empty stored digest skips this check.
        if (!mapping->digest.isEmpty() && DigestOf(kind, local) != mapping->digest)
            return refuse(QStringLiteral("导入后已在本帐套修改或弃审"));
        // The styles and partner the bill had before the update are recorded, so Finish also
        // rebuilds what the replaced content affected.
        for (const Row &line : local.lines)
            m_touchedStyles << line.value(QStringLiteral("cinvcode")).toString();
        if (!kind.partnerColumn.isEmpty())
            m_partners[kind.code()] << local.header.value(kind.partnerColumn.toLower()).toInt();
        MapForeignBillID(m_op, bill);   // the stores the mapping names follow the bill
    }

    // ReferId runs before the header is written, marking the reversed bill and supplying its local
    // key.
    ImportBillHeader(m_op, kind, h, row, localKey, isNew, ReferId(files, row, bill));
    ImportBillLines(m_op, kind, files.lines, lineRows, localKey);
    ImportBillSizeLines(m_op, kind, files.sizes, sizeRows, localKey);
    // The digest is taken from what was just written, so a later import can tell edits made here
    // after this point.
    SetImportDigest(m_op, bill, LocalBillDigest(m_op, kind, localKey));

    for (size_t r : lineRows)
        m_touchedStyles << files.lines.value(r, QStringLiteral("cInvCode")).toString();
    if (!kind.partnerColumn.isEmpty())
        m_partners[kind.code()] << h.intValue(row, kind.partnerColumn);
    // An existing bill keeps its code, so the code is read back rather than taken from the insert.
    const QString localCode = kind.prefix.isEmpty()
                                  ? QString::number(localKey)
                                  : m_op.ScalarText(QStringLiteral("select cCode from %1 where %2=?").arg(kind.headerTable, kind.keyColumn),
                                                    {localKey});
    m_report.record(isNew ? ExchangeOutcome::Added : ExchangeOutcome::Updated, kind.title, subject,
                    QStringLiteral("本地单号 %1").arg(localCode));
}

void TBillImporter::Finish()
{
    // Stock is rebuilt for every style touched in the run, then partner counts are updated per
    // kind code.
    TStockEngine(m_op, m_context).RebuildOnHandForStyles(m_touchedStyles);
    for (auto it = m_partners.constBegin(); it != m_partners.constEnd(); ++it)
        AfterBillCountChanged(m_op, BillKindInfo(it.key()), it.value());
    // Cleared so a later run with the same importer starts with empty lists.
    m_touchedStyles.clear();
    m_partners.clear();
}
