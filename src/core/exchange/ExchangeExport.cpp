/*
 * Writes the exchange folder: the base tables, and for each chosen bill kind its header, line and
 * size rows selected by key. Each export first makes the folder and removes every file it is about
 * to write. It then queries through TOpData and saves each result with SaveDataSetFile. RowsOfKeys
 * deduplicates the keys and binds them as parameters in slices. WithOrigins widens header rows
 * with the copy and key each bill came from, and WithoutColumns blanks a base table's hidden
 * columns.
 */
#include "core/exchange/ExchangeExport.h"
#include "core/data/DataSetFile.h"
#include "core/data/OpData.h"
#include "core/exchange/BillSelection.h"
#include "core/exchange/CopyIdentity.h"
#include "core/exchange/ExchangeTables.h"
#include "core/exchange/ForeignBillKeys.h"
#include "core/foundation/AppError.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

// Key lists are bound in slices well below what one statement may bind.
constexpr int kKeysPerStatement = 400;

// Takes away every file of these names (in any letter case) before an export writes them.
void RemoveOldFiles(const QString &folder, const QStringList &fileNames)
{
    // Hidden files are listed too, and names match in any letter case, so "Bill.cds" and
    // "bill.CDS" are both removed. A failed removal throws before anything new is written.
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (fileNames.contains(name, Qt::CaseInsensitive) && !QFile::remove(dir.filePath(name)))
            throw AppError(QStringLiteral("无法替换文件：%1").arg(QDir::toNativeSeparators(dir.filePath(name))));
}

void Write(const TDataSet &rows, const QString &folder, const QString &fileName)
{
    SaveDataSetFile(rows, QDir(folder).filePath(fileName));
}

// The rows of a statement whose "%1" is a list of keys, the keys bound in slices; the structure
// of the table even without keys.
std::unique_ptr<TDataSet> RowsOfKeys(TOpData &op, const QString &sql, QList<int> keys)
{
    // Sorting and then unique() drops repeats: keys {7, 3, 7} become {3, 7}, so no key is fetched
    // twice.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // "in (null)" matches no row, so this yields the table's columns with zero rows. With no keys
    // it is returned as it is, so even an empty file keeps the structure.
    auto all = op.QueryData(sql.arg(QStringLiteral("null")));
    if (keys.isEmpty())
        return all;
    all->beginBulkLoad();
    // For 950 keys this makes three statements, with 400, 400 and 150 "?" placeholders.
    for (qsizetype at = 0; at < keys.size(); at += kKeysPerStatement) {
        const QList<int> slice = keys.mid(at, kKeysPerStatement);
        QVariantList params;
        for (int k : slice)
            params << k;
        auto part = op.QueryDataParams(sql.arg(QStringList(slice.size(), QStringLiteral("?")).join(QLatin1Char(','))), params);
        for (int r = 0; r < part->recordCount(); ++r) {
            // Values are copied by position into a row as wide as the empty result. Since the keys
            // are sorted and each statement orders by key, the appended rows come out in key order
            // overall.
            QVector<QVariant> values(all->fieldCount());
            for (int f = 0; f < all->fieldCount() && f < part->fieldCount(); ++f)
                values[f] = part->valueAt(r, f);
            all->bulkAppend(std::move(values));
        }
    }
    all->endBulkLoad();
    return all;
}

// The header rows with the identity each bill carries between copies: where it was made and its
// key there, and the same of the bill a red bill reverses.
std::unique_ptr<TDataSet> WithOrigins(TOpData &op, const TBillKindInfo &kind, const TDataSet &headers, const QString &copy)
{
    const QHash<int, TBillOrigin> imported = ImportedBillOrigins(op, kind);
    // A bill that was not imported is taken to originate here: key 15 gives (copy, 15).
    auto origin = [&](int key) { return imported.value(key, TBillOrigin{copy, key}); };
    QList<FieldDef> defs = headers.fieldDefs();
    defs << FieldDef(kOriginCopyColumn, FieldType::String, 40) << FieldDef(kOriginIdColumn, FieldType::Integer)
         << FieldDef(kReferOriginCopyColumn, FieldType::String, 40) << FieldDef(kReferOriginIdColumn, FieldType::Integer);
    auto out = std::make_unique<TDataSet>();
    out->setFieldDefs(defs);
    out->createDataSet();
    const int key = headers.fieldIndex(kind.keyColumn);
    const int flag = headers.fieldIndex(QStringLiteral("iFlag"));
    const int refer = headers.fieldIndex(QStringLiteral("iReferID"));
    out->beginBulkLoad();
    for (int r = 0; r < headers.recordCount(); ++r) {
        QVector<QVariant> values;
        for (int f = 0; f < headers.fieldCount(); ++f)
            values << headers.valueAt(r, f);
        const TBillOrigin made = origin(headers.valueAt(r, key).toInt());
        values << made.copy << made.id;
        // Only rows whose iFlag is 2 and whose iReferID is nonzero get the origin of the bill they
        // refer to. When either column is missing, both reference columns stay null.
        if (flag >= 0 && refer >= 0 && headers.valueAt(r, flag).toInt() == 2 && headers.valueAt(r, refer).toInt() != 0) {
            const TBillOrigin reversed = origin(headers.valueAt(r, refer).toInt());
            values << reversed.copy << reversed.id;
        } else {
            values << QVariant() << QVariant();
        }
        out->bulkAppend(std::move(values));
    }
    out->endBulkLoad();
    return out;
}

// Keeps every row and column, setting only the listed columns to null; listed names the table
// lacks are ignored.
std::unique_ptr<TDataSet> WithoutColumns(const TDataSet &rows, const QStringList &hidden)
{
    auto out = std::make_unique<TDataSet>();
    out->setFieldDefs(rows.fieldDefs());
    out->createDataSet();
    QList<int> emptied;
    for (const QString &c : hidden)
        if (const int f = rows.fieldIndex(c); f >= 0)
            emptied << f;
    out->beginBulkLoad();
    for (int r = 0; r < rows.recordCount(); ++r) {
        QVector<QVariant> values;
        for (int f = 0; f < rows.fieldCount(); ++f)
            values << (emptied.contains(f) ? QVariant() : rows.valueAt(r, f));
        out->bulkAppend(std::move(values));
    }
    out->endBulkLoad();
    return out;
}

} // namespace

void MakeExportFolder(const QString &folder)
{
    // A blank path is rejected before mkpath. The isDir check catches a path that exists but is
    // not a folder.
    if (folder.trimmed().isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw AppError(QStringLiteral("创建输出目录失败！"));
}

void ExportBaseTables(TOpData &op, const QString &folder)
{
    MakeExportFolder(folder);
    QStringList names;
    for (const TBaseTableInfo &t : BaseTables())
        names << t.fileName();
    RemoveOldFiles(folder, names);
    for (const TBaseTableInfo &t : BaseTables()) {
        // Tables for which whole() is false are ordered by their key column. The others are
        // ordered by InventoryID, ColorID (ColorGroup) or by cFeeName, iFeeFlag (every other
        // table).
        const QString order = !t.whole() ? t.keyColumn
                              : t.table.compare(QLatin1String("ColorGroup"), Qt::CaseInsensitive) == 0
                                  ? QStringLiteral("InventoryID, ColorID")
                                  : QStringLiteral("cFeeName, iFeeFlag");
        auto rows = op.QueryData(QStringLiteral("select * from %1 order by %2").arg(t.table, order));
        Write(t.hiddenColumns.isEmpty() ? *rows : *WithoutColumns(*rows, t.hiddenColumns), folder, t.fileName());
    }
}

void ExportBills(TOpData &op, const QString &folder, const QList<TBillExport> &bills)
{
    MakeExportFolder(folder);
    QStringList names;
    for (const TBillExport &b : bills)
        names << HeaderFileName(*b.kind) << LineFileName(*b.kind) << SizeFileName(*b.kind);
    RemoveOldFiles(folder, names);
    // Read once; the same copy id stands for every kind's locally made bills.
    const QString copy = ThisCopyId(op);
    for (const TBillExport &b : bills) {
        const TBillKindInfo &kind = *b.kind;
        // The "%1" passed as an argument leaves a placeholder for RowsOfKeys to fill with "null"
        // or the key slice.
        auto headers = RowsOfKeys(op, QStringLiteral("select * from %1 where %2 in (%3) order by %2")
                                          .arg(kind.headerTable, kind.keyColumn, QStringLiteral("%1")),
                                  b.keys);
        Write(*WithOrigins(op, kind, *headers, copy), folder, HeaderFileName(kind));
        Write(*RowsOfKeys(op, QStringLiteral("select * from %1 where %2 in (%3) order by %2, ItemNo")
                                  .arg(kind.lineTable(), kind.keyColumn, QStringLiteral("%1")),
                          b.keys),
              folder, LineFileName(kind));
        Write(*RowsOfKeys(op, QStringLiteral("select * from %1 where %2 in (%3) order by %2, ItemNo, SizeID")
                                  .arg(kind.sizeTable(), kind.keyColumn, QStringLiteral("%1")),
                          b.keys),
              folder, SizeFileName(kind));
    }
}

void ExportSelectedBills(TOpData &op, const QList<const TDataSet *> &lists, const QString &folder,
                         const QStringList &headerTables)
{
    QList<TBillExport> bills;
    // Lists and header tables are paired by index, and the loop stops at the shorter list.
    for (int i = 0; i < headerTables.size() && i < lists.size(); ++i) {
        const TBillKindInfo *kind = FindBillKindByTable(headerTables.at(i));
        // An unknown table, or a kind whose stockBill is false, throws before ExportBills makes
        // the folder or touches any file.
        if (!kind || !kind->stockBill)
            throw AppError(QStringLiteral("该单据类型不存在！"));
        bills.append({kind, TickedBillKeys(*lists.at(i), *kind)});
    }
    ExportBills(op, folder, bills);
}
