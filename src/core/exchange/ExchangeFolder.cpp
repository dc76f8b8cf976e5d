/*
 * Reads a whole exchange folder into memory and checks it before any import step runs. Base table
 * files are taken all together or not at all, and each bill kind needs its header, line and size
 * files together. ReadExchangeFolder finds each file by name and reads it through
 * ReadExchangeFile, using the rule from the matching rule function and the columns of the local
 * table. It then checks that lines and size rows point at rows of the files above them. Every
 * fault becomes an AppError that also says nothing was imported, and the returned TExchangeFolder
 * is then looked up by kind or by table name.
 */
#include "core/exchange/ExchangeFolder.h"
#include "core/foundation/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Message for a folder that has some files of a set but not the named one; the folder path is
// shown with the platform's separators.
QString Missing(const QString &folder, const QString &fileName)
{
    return QStringLiteral("目录 %1 中缺少文件 %2，没有导入任何数据。").arg(QDir::toNativeSeparators(folder), fileName);
}

// Reads one file, its fault named with the folder: nothing has been written yet.
TExchangeRows Read(const QString &path, const TExchangeFileRule &rule, const TTableColumns &local)
{
    // The reader's own message is kept, and the no-import sentence is appended after a carriage
    // return, the same break the other messages here use.
    try {
        return ReadExchangeFile(path, rule, local);
    } catch (const AppError &e) {
        throw AppError(e.message() + QStringLiteral("\r没有导入任何数据。"));
    }
}

// Text key of a line from its bill id and item number: 12 and 3 give "12/3". A null value converts
// to 0, so a missing second part gives "12/0".
QString KeyText(const QVariant &a, const QVariant &b = QVariant())
{
    return QString::number(a.toInt()) + QLatin1Char('/') + QString::number(b.toInt());
}

// The lines belong to bills of the header file and the size rows to lines of the line file: a
// file left from another export beside the others is refused rather than mixed in.
void CheckBelonging(const TBillKindFiles &files)
{
    // Bill ids of the header file. Key values are ints in every file because the key column is one
    // the local table has.
    const QString key = files.kind->keyColumn;
    QSet<int> bills;
    for (size_t r = 0; r < files.headers.rows.size(); ++r)
        bills.insert(files.headers.intValue(r, key));
    QSet<QString> lines;
    // A line whose bill id is not among the headers stops the read; the row number in the message
    // is 1-based.
    for (size_t r = 0; r < files.lines.rows.size(); ++r) {
        if (!bills.contains(files.lines.intValue(r, key)))
            throw AppError(QStringLiteral("文件 %1 不能导入：第%2行的单据不在 %3 中，文件不是同一次导出的。\r没有导入任何数据。")
                               .arg(files.lines.fileName)
                               .arg(r + 1)
                               .arg(files.headers.fileName));
        // Each accepted line is remembered by bill id and ItemNo, the pair the size rows are
        // checked against.
        lines.insert(KeyText(files.lines.value(r, key), files.lines.value(r, QStringLiteral("ItemNo"))));
    }
    // A size row must name an existing bill and ItemNo line; its SizeID plays no part here.
    for (size_t r = 0; r < files.sizes.rows.size(); ++r)
        if (!lines.contains(KeyText(files.sizes.value(r, key), files.sizes.value(r, QStringLiteral("ItemNo")))))
            throw AppError(QStringLiteral("文件 %1 不能导入：第%2行的明细不在 %3 中，文件不是同一次导出的。\r没有导入任何数据。")
                               .arg(files.sizes.fileName)
                               .arg(r + 1)
                               .arg(files.lines.fileName));
}

} // namespace

// Matches by address, so the argument must be the same entry the kinds list holds, not a copy. The
// result is null when the folder held no files of that kind, and it points into bills.
const TBillKindFiles *TExchangeFolder::kindFiles(const TBillKindInfo &kind) const
{
    for (const TBillKindFiles &f : bills)
        if (f.kind == &kind)
            return &f;
    return nullptr;
}

// Table names compare without regard to case; the result is null when no base files were read.
const TBaseTableFile *TExchangeFolder::baseFile(const QString &table) const
{
    for (const TBaseTableFile &f : base)
        if (f.table->table.compare(table, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

TExchangeFileRule BaseFileRule(const TBaseTableInfo &table)
{
    TExchangeFileRule rule;
    rule.fileName = table.fileName();
    rule.what = table.caption + QStringLiteral("资料");
    // A table that is not whole() is keyed by its key column. A whole table has no key, so only
    // content columns are required: the two ids for ColorGroup, and cFeeName for any other whole
    // table.
    if (!table.whole())
        rule.keyColumns = {table.keyColumn};
    else if (table.table.compare(QLatin1String("ColorGroup"), Qt::CaseInsensitive) == 0)
        rule.requiredColumns = {QStringLiteral("InventoryID"), QStringLiteral("ColorID")};
    else
        rule.requiredColumns = {QStringLiteral("cFeeName")};
    return rule;
}

TExchangeFileRule HeaderFileRule(const TBillKindInfo &kind)
{
    TExchangeFileRule rule;
    rule.fileName = HeaderFileName(kind);
    rule.what = kind.title;
    rule.keyColumns = {kind.keyColumn};
    rule.requiredColumns = {QStringLiteral("dDate")};
    // Each stock side of the kind adds its store column to the required columns.
    for (const TStockSide &side : kind.stockSides)
        rule.requiredColumns << side.storeColumn;
    return rule;
}

TExchangeFileRule LineFileRule(const TBillKindInfo &kind)
{
    TExchangeFileRule rule;
    rule.fileName = LineFileName(kind);
    rule.what = kind.title + QStringLiteral("明细");
    // Lines are unique per bill and ItemNo, the same pair CheckBelonging uses.
    rule.keyColumns = {kind.keyColumn, QStringLiteral("ItemNo")};
    rule.requiredColumns = {QStringLiteral("cInvCode"), QStringLiteral("ColorID"), QStringLiteral("iNum")};
    return rule;
}

TExchangeFileRule SizeFileRule(const TBillKindInfo &kind)
{
    TExchangeFileRule rule;
    rule.fileName = SizeFileName(kind);
    rule.what = kind.title + QStringLiteral("尺码明细");
    // Size rows add SizeID to the line key, and their iNum is held to the one-cell quantity bound.
    rule.keyColumns = {kind.keyColumn, QStringLiteral("ItemNo"), QStringLiteral("SizeID")};
    rule.requiredColumns = {QStringLiteral("iNum")};
    rule.quantityColumns = {QStringLiteral("iNum")};
    return rule;
}

TExchangeFolder ReadExchangeFolder(TOpData &op, const QString &folder, ExchangeContent content)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw AppError(QStringLiteral("目录不存在：%1").arg(QDir::toNativeSeparators(folder)));
    TExchangeFolder out;
    out.folder = folder;

    // Base files are handled for Base and Any. A partial set is refused, naming the first missing
    // file in BaseTables order. An empty set is an error only for Base, since Any may carry bills
    // alone.
    if (content != ExchangeContent::Bills) {
        QStringList found, missing;
        for (const TBaseTableInfo &t : BaseTables())
            (FindExchangeFile(folder, t.fileName()).isEmpty() ? missing : found) << t.fileName();
        if (!found.isEmpty() && !missing.isEmpty())
            throw AppError(Missing(folder, missing.first()));
        if (found.isEmpty() && content == ExchangeContent::Base)
            throw AppError(QStringLiteral("目录 %1 中没有基础资料文件（如 %2），没有导入任何数据。")
                               .arg(QDir::toNativeSeparators(folder), BaseTables().first().fileName()));
        // Reached only with the full set: every table is read, in BaseTables order, against its
        // local columns.
        if (missing.isEmpty())
            for (const TBaseTableInfo &t : BaseTables())
                out.base.append({&t, Read(FindExchangeFile(folder, t.fileName()), BaseFileRule(t),
                                          LocalTableColumns(op, t.table))});
    }

    if (content != ExchangeContent::Base) {
        for (const TBillKindInfo *kind : ExchangeBillKinds()) {
            const QString header = FindExchangeFile(folder, HeaderFileName(*kind));
            const QString lines = FindExchangeFile(folder, LineFileName(*kind));
            const QString sizes = FindExchangeFile(folder, SizeFileName(*kind));
            // A kind with none of its three files is skipped. With some but not all, the first
            // missing file in header, line, size order is named.
            if (header.isEmpty() && lines.isEmpty() && sizes.isEmpty())
                continue;
            if (header.isEmpty())
                throw AppError(Missing(folder, HeaderFileName(*kind)));
            if (lines.isEmpty())
                throw AppError(Missing(folder, LineFileName(*kind)));
            if (sizes.isEmpty())
                throw AppError(Missing(folder, SizeFileName(*kind)));
            TBillKindFiles files;
            files.kind = kind;
            files.headers = Read(header, HeaderFileRule(*kind), LocalTableColumns(op, kind->headerTable));
            files.lines = Read(lines, LineFileRule(*kind), LocalTableColumns(op, kind->lineTable()));
            files.sizes = Read(sizes, SizeFileRule(*kind), LocalTableColumns(op, kind->sizeTable()));
            // Runs only after all three files have been read, since it needs every header key
            // before checking lines and every line key before checking sizes.
            CheckBelonging(files);
            out.bills.append(std::move(files));
        }
    }

    // Base never gets here, because each of its cases either threw above or read every table. For
    // Bills, the message names the first exchange kind's header file as an example.
    if (out.base.isEmpty() && out.bills.isEmpty()) {
        if (content == ExchangeContent::Bills)
            throw AppError(QStringLiteral("目录 %1 中没有单据文件（如 %2），没有导入任何数据。")
                               .arg(QDir::toNativeSeparators(folder), HeaderFileName(*ExchangeBillKinds().first())));
        throw AppError(QStringLiteral("目录 %1 中没有可导入的数据文件，没有导入任何数据。").arg(QDir::toNativeSeparators(folder)));
    }
    return out;
}
