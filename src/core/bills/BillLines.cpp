/*
 * Builds, loads and saves the in-memory grid of a stock bill's lines, where each size is its own
 * column named after its size id. CreateBillLineDataSet lays out the columns: style, name, colour,
 * one S_ column per size, the total, then the kind's money columns. LoadBillLines fills them from
 * the bill's line and size tables, and SaveBillLines writes them back by deleting and reinserting
 * all of the bill's rows. Size cells are stored as (ItemNo, SizeID, iNum) rows, rounded to
 * hundredths by RoundQuantity. The other functions read item data and a style's colour and size
 * ids, and fill a size matrix from a row query and a cell query.
 */
#include "core/bills/BillLines.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"
#include "core/foundation/AppError.h"

#include <QHash>
#include <cmath>

namespace {

// SizeIdOfField skips exactly two characters after this prefix, so the two must stay in step.
const QString kSizePrefix = QStringLiteral("S_");

TFieldAttrib Float(const QString &name, const QString &title, int width, bool visible = true, bool highlight = false)
{
    return TFieldAttrib(name, title, width, visible, false, highlight, FieldType::Float);
}

// The money columns and the width they leave to the size columns, per kind or view.
struct MoneyColumns {
    int reserved = 0;
    TFieldArr columns;
};

// Codes 0–7 are bill kinds and 13–15 the LineView report views; codes 8–12 and any other value
// throw. reserved is the width kept back from the size columns: 370 for the plain kinds, 400 for
// sales and the views.
MoneyColumns MoneyColumnsFor(int code)
{
    switch (code) {
    case 0: case 1: case 2: case 5: case 6: case 7:
        return {370, {Float(QStringLiteral("iPrice"), QStringLiteral("单价"), 60),
                      Float(QStringLiteral("iMoney"), QStringLiteral("金额"), 60, true, true)}};
    case 3:
    case 4: {
        const bool sale = code == 3;
        return {400, {Float(QStringLiteral("iPrice"), QStringLiteral("销售价"), 60),
                      Float(QStringLiteral("iBMoney"), sale ? QStringLiteral("应收金额") : QStringLiteral("应退金额"), 60),
                      Float(QStringLiteral("iDiscount"), QStringLiteral("折扣"), 30),
                      Float(QStringLiteral("iMoney"), sale ? QStringLiteral("实收金额") : QStringLiteral("实退金额"), 60),
                      Float(QStringLiteral("iCPrice"), QStringLiteral("移动价"), 60, false),
                      Float(QStringLiteral("iCMoney"), QStringLiteral("成本金额"), 60, false)}};
    }
    // Only the sales summary shows its average price as currency.
    case 13: {
        TFieldAttrib price = Float(QStringLiteral("iPrice"), QStringLiteral("平均销售价"), 60);
        price.dataType = FieldType::Currency;
        return {400, {price, Float(QStringLiteral("iBMoney"), QStringLiteral("应收金额"), 60, true, true),
                      Float(QStringLiteral("iMoney"), QStringLiteral("实收金额"), 60, true, true)}};
    }
    case 14:
        return {400, {Float(QStringLiteral("iPrice"), QStringLiteral("平均退货价"), 60),
                      Float(QStringLiteral("iBMoney"), QStringLiteral("应退金额"), 60, true, true),
                      Float(QStringLiteral("iMoney"), QStringLiteral("实退金额"), 60, true, true)}};
    case 15:
        return {400, {Float(QStringLiteral("iPrice"), QStringLiteral("吊牌价"), 50),
                      Float(QStringLiteral("iMoney"), QStringLiteral("金额"), 60, true, true),
                      Float(QStringLiteral("iCPrice"), QStringLiteral("成本价"), 60),
                      Float(QStringLiteral("iCMoney"), QStringLiteral("成本金额"), 70)}};
    default:
        throw AppError(QStringLiteral("指定的单据类型不存在，无法创建数据集！"));
    }
}

// The item table's columns: the only names GetInventoryValues accepts.
const QStringList &InventoryColumns()
{
    // Split on single spaces into the list GetInventoryValues checks each requested column
    // against.
    static const QStringList columns = QStringLiteral(
        "InventoryID InventoryCID cInvCode cInvAddCode cInvName cInvStd cInvUnit BrandID cInvBarCode cInvPosition"
        " iInvTaxRate iInvWeight AreaID iInvIPrice iInvOPrice iInvCPrice iInvPrice iInvPriceA iInvPriceB iInvSNum"
        " iInvHNum iInvLNum cInvABC iInvStatus iInvTag bClosed cInvDefine1 cInvDefine2 cInvDefine3 iInvDefine1"
        " iInvDefine2 iInvDefine3 SizeGID ColorGID").split(QLatin1Char(' '));
    return columns;
}

} // namespace

QString SizeFieldName(int sizeId) { return kSizePrefix + QString::number(sizeId); }

// Case is ignored, so "s_12" also counts as a size field.
bool IsSizeField(const QString &fieldName) { return fieldName.startsWith(kSizePrefix, Qt::CaseInsensitive); }

// "S_12" gives 12; a name with the prefix but no number after it gives 0.
int SizeIdOfField(const QString &fieldName)
{
    return IsSizeField(fieldName) ? fieldName.mid(2).toInt() : 0;
}

double RoundQuantity(double quantity)
{
    // On the decimal the user typed: 1.005 is 100.49999… hundredths in binary and still rounds
    // up, halves away from zero.
    const double scaled = quantity * 100.0;
    // The 1e-7 nudge takes the sign of the value, so -1.005 goes to -1.01 just as 1.005 goes to
    // 1.01; adding 0.0 turns a -0.0 result, as from -0.001, into 0.0.
    return std::round(scaled + std::copysign(1e-7, scaled)) / 100.0 + 0.0;
}

int GetDefaultSizeGroup(TOpData &op)
{
    // The lowest SizeGID among the groups whose bFlag is non-zero.
    return op.ScalarInt(QStringLiteral("select SizeGID from SizeG where bFlag<>0 order by SizeGID"));
}

QList<TSizeColumn> LoadSizeColumns(TOpData &op)
{
    QList<TSizeColumn> sizes;
    // ItemNo sets the display order of the sizes, and SizeID breaks ties.
    auto ds = op.QueryData(QStringLiteral("select SizeID,Name from SizeTable order by ItemNo,SizeID"));
    TField &id = ds->fieldByName(QStringLiteral("SizeID"));
    TField &name = ds->fieldByName(QStringLiteral("Name"));
    for (ds->first(); !ds->eof(); ds->next())
        sizes << TSizeColumn{id.asInteger(), name.asString()};
    return sizes;
}

void CreateBillLineDataSet(TOpData &op, TDataSet &lines, TFieldArr &columns, int kindCode, int gridClientWidth)
{
    // MoneyColumnsFor runs first, so an unknown code throws before any query and before columns is
    // cleared.
    const MoneyColumns money = MoneyColumnsFor(kindCode);
    const QList<TSizeColumn> sizes = LoadSizeColumns(op);
    columns.clear();
    columns << TFieldAttrib(QStringLiteral("cInvCode"), QStringLiteral("款号"), 90, true, true, false, FieldType::String, 20)
            << TFieldAttrib(QStringLiteral("cInvName"), QStringLiteral("名称"), 60, true, false, true, FieldType::String, 60)
            << TFieldAttrib(QStringLiteral("ColorID"), QStringLiteral("颜色"), 50, true, false, false, FieldType::Integer);
    // The width left after the reserved part is shared by integer division: a grid of 970 for a
    // purchase (reserve 370) with 12 sizes gives 600/12 = 50 each; with no sizes the division is
    // skipped and the width is 0.
    const int width = sizes.isEmpty() ? 0 : (gridClientWidth - money.reserved) / int(sizes.size());
    for (const TSizeColumn &s : sizes)
        columns << Float(SizeFieldName(s.sizeId), QStringLiteral("尺码|") + s.name, width);
    // The line total comes right after the sizes, titled under the same "尺码|" heading as them.
    columns << Float(QStringLiteral("iNum"), QStringLiteral("尺码|合计"), 50, true, true);
    columns << money.columns;
    CreateDataSetFromAttribs(lines, columns);
}

void LoadBillLines(TOpData &op, TDataSet &lines, const TBillKindInfo &kind, int key)
{
    // Only stock kinds have line and size tables; finance kinds are refused with the same message
    // as an unknown code.
    if (!kind.stockBill)
        throw AppError(QStringLiteral("指定的单据类型不存在，无法创建数据集！"));
    if (lines.active())
        lines.emptyDataSet();
    try {
        // A left join: a line whose style was removed from the items is shown (without a name)
        // rather than dropped, which would delete it at the next save.
        auto stored = op.QueryDataParams(
            QStringLiteral("select t1.*,t2.cInvName from %1 t1 left join Inventory t2 on t1.cInvCode=t2.cInvCode"
                           " where t1.%2=? order by t1.ItemNo")
                .arg(kind.lineTable(), kind.keyColumn),
            {key});
        // One query for the size rows of the whole bill.
        auto sizeRows = op.QueryDataParams(
            QStringLiteral("select ItemNo,SizeID,iNum from %1 where %2=? order by ItemNo").arg(kind.sizeTable(), kind.keyColumn),
            {key});
        // Size rows are grouped by ItemNo and then SizeID, so each line finds its cells with two
        // hash lookups instead of one query per line.
        QHash<int, QHash<int, QVariant>> sizesByItem;
        TField &sItem = sizeRows->fieldByName(QStringLiteral("ItemNo"));
        TField &sSize = sizeRows->fieldByName(QStringLiteral("SizeID"));
        TField &sNum = sizeRows->fieldByName(QStringLiteral("iNum"));
        for (sizeRows->first(); !sizeRows->eof(); sizeRows->next())
            sizesByItem[sItem.asInteger()].insert(sSize.asInteger(), sNum.value());

        // Where each line field comes from: a size id, or a column of the line query.
        QVector<int> sizeOf(lines.fieldCount(), 0), columnOf(lines.fieldCount(), -1);
        // Worked out once per field, so the row loop only indexes. A size field takes its size id
        // and any other field the matching column of the line query; -1 means the query has no
        // such column, and that field's value stays an empty QVariant.
        for (int i = 0; i < lines.fieldCount(); ++i) {
            const QString name = lines.field(i)->fieldName();
            if (IsSizeField(name))
                sizeOf[i] = SizeIdOfField(name);
            else
                columnOf[i] = stored->fieldIndex(name);
        }
        TField &item = stored->fieldByName(QStringLiteral("ItemNo"));
        lines.beginBulkLoad();
        for (stored->first(); !stored->eof(); stored->next()) {
            // A line with no size rows gets an empty hash, so each of its size fields coerces an
            // empty QVariant.
            const QHash<int, QVariant> sizes = sizesByItem.value(item.asInteger());
            QVector<QVariant> values(lines.fieldCount());
            for (int i = 0; i < lines.fieldCount(); ++i) {
                const TField &f = *lines.field(i);
                if (sizeOf[i] != 0)
                    values[i] = f.coerce(sizes.value(sizeOf[i]));
                else if (columnOf[i] >= 0)
                    values[i] = f.coerce(stored->field(columnOf[i])->value());
            }
            lines.bulkAppend(std::move(values));
        }
        lines.endBulkLoad();
        lines.mergeChangeLog();
    } catch (...) {
        // On failure the grid is left empty with its change log merged, and the error is rethrown,
        // so no half-loaded bill stays on screen.
        if (lines.active()) {
            lines.emptyDataSet();
            lines.mergeChangeLog();
        }
        throw;
    }
}

void SaveBillLines(TOpData &op, TDataSet &lines, const TBillKindInfo &kind, int key, const QStringList &fields)
{
    if (!kind.stockBill)
        throw AppError(QStringLiteral("指定的单据类型不存在，无法创建数据集！"));
    // If this throws, nothing has been deleted yet.
    lines.checkBrowseMode();
    const QSqlDatabase db = op.database();
    {
        // The bill's sizes and lines are deleted and then rewritten from the grid in full; ItemNo
        // is renumbered 1, 2, … in grid order, so earlier numbers and gaps are not kept.
        SqliteStatement dropSizes(db, QStringLiteral("delete from %1 where %2=?").arg(kind.sizeTable(), kind.keyColumn));
        dropSizes.bind({key});
        dropSizes.run();
        SqliteStatement dropLines(db, QStringLiteral("delete from %1 where %2=?").arg(kind.lineTable(), kind.keyColumn));
        dropLines.bind({key});
        dropLines.run();
    }
    QList<TField *> stored;
    QStringList names{kind.keyColumn, QStringLiteral("ItemNo")};
    // Requested fields the grid lacks are skipped; the rest are stored in the given order after
    // the key and ItemNo, their names passed through SqlIdentifier.
    for (const QString &name : fields) {
        TField *f = lines.findField(name);
        if (!f)
            continue;
        stored << f;
        names << SqlIdentifier(f->fieldName());
    }
    // Every size column is written, whatever fields lists.
    QList<std::pair<TField *, int>> sizeFields;
    for (int i = 0; i < lines.fieldCount(); ++i)
        if (IsSizeField(lines.field(i)->fieldName()))
            sizeFields.append({lines.field(i), SizeIdOfField(lines.field(i)->fieldName())});

    SqliteStatement lineInsert(db, QStringLiteral("insert into %1(%2) values(%3)")
                                       .arg(kind.lineTable(), names.join(QLatin1Char(',')),
                                            QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    SqliteStatement sizeInsert(db, QStringLiteral("insert into %1(%2,ItemNo,SizeID,iNum) values(?,?,?,?)")
                                       .arg(kind.sizeTable(), kind.keyColumn));
    // The loop moves the cursor through every record, so the bookmark and controls are restored on
    // both the normal and the error path.
    const TDataSet::Bookmark at = lines.bookmark();
    lines.disableControls();
    try {
        int itemNo = 0;
        for (lines.first(); !lines.eof(); lines.next()) {
            ++itemNo;
            QVariantList values{key, itemNo};
            for (TField *f : stored)
                values << f->value();
            lineInsert.reset();
            lineInsert.bind(values);
            lineInsert.run();
            for (const auto &[f, sizeId] : sizeFields) {
                // A null cell writes no row; a cell holding 0 writes a row with quantity 0.
                if (f->isNull())
                    continue;
                sizeInsert.reset();
                // 2.345 is stored as 2.35, since RoundQuantity rounds halves away from zero on the
                // typed decimal.
                sizeInsert.bind({key, itemNo, sizeId, RoundQuantity(f->asFloat())});
                sizeInsert.run();
            }
        }
    } catch (...) {
        lines.gotoBookmark(at);
        lines.enableControls();
        throw;
    }
    lines.gotoBookmark(at);
    lines.enableControls();
}

double SumSizeColumns(const TDataSet &lines)
{
    // Adds the size cells of the current record only; null cells are skipped rather than counted.
    double sum = 0;
    for (int i = 0; i < lines.fieldCount(); ++i) {
        const TField *f = lines.field(i);
        if (IsSizeField(f->fieldName()) && !f->isNull())
            sum += f->asFloat();
    }
    return sum;
}

double SumOfColumn(TOpData &op, const QString &table, const QString &column, int key, const QString &keyColumn)
{
    // Table, column and key column go through SqlIdentifier; only the key value is bound.
    return op.ScalarFloat(QStringLiteral("select sum(%1) from %2 where %3=?")
                              .arg(SqlIdentifier(column), SqlIdentifier(table), SqlIdentifier(keyColumn)),
                          {key});
}

void InsertSizeRow(TOpData &op, const TBillKindInfo &kind, int key, int itemNo, int sizeId, double quantity)
{
    // Rounded as in SaveBillLines, so a single inserted cell matches what a full save would store.
    op.ExecCommandParams(QStringLiteral("insert into %1(%2,ItemNo,SizeID,iNum) values(?,?,?,?)").arg(kind.sizeTable(), kind.keyColumn),
                         {key, itemNo, sizeId, RoundQuantity(quantity)});
}

void DeleteBillRows(TOpData &op, const TBillKindInfo &kind, int key)
{
    // The header row is deleted for every kind; finance kinds return before the line and size
    // deletes, as lineTable() and sizeTable() are empty for them.
    op.ExecCommandParams(QStringLiteral("delete from %1 where %2=?").arg(kind.headerTable, kind.keyColumn), {key});
    if (!kind.stockBill)
        return;
    op.ExecCommandParams(QStringLiteral("delete from %1 where %2=?").arg(kind.lineTable(), kind.keyColumn), {key});
    op.ExecCommandParams(QStringLiteral("delete from %1 where %2=?").arg(kind.sizeTable(), kind.keyColumn), {key});
}

QStringList GetBillStyles(TOpData &op, const TBillKindInfo &kind, int key)
{
    QStringList styles;
    // Finance kinds have no lines, so they give an empty list without a query.
    if (!kind.stockBill)
        return styles;
    auto ds = op.QueryDataParams(QStringLiteral("select distinct cInvCode from %1 where %2=?").arg(kind.lineTable(), kind.keyColumn),
                                 {key});
    for (ds->first(); !ds->eof(); ds->next())
        styles << ds->field(0)->asString();
    return styles;
}

bool InventoryExists(TOpData &op, const QString &style)
{
    return op.ScalarInt(QStringLiteral("select count(*) from Inventory where cInvCode=?"), {style}) != 0;
}

QVariantList GetInventoryValues(TOpData &op, const QString &style, const QStringList &columns)
{
    if (columns.isEmpty())
        throw AppError(QStringLiteral("空的查询语句，参数错误！"));
    QStringList names;
    // Each name is matched, trimmed and case-insensitively, against InventoryColumns and replaced
    // by its spelling there, so only listed names reach the SQL: {" cinvname", "iInvOPrice"}
    // becomes "cInvName,iInvOPrice"; an unlisted name throws.
    for (const QString &c : columns) {
        const auto known = std::find_if(InventoryColumns().begin(), InventoryColumns().end(),
                                        [&](const QString &k) { return k.compare(c.trimmed(), Qt::CaseInsensitive) == 0; });
        if (known == InventoryColumns().end())
            throw AppError(QStringLiteral("货品资料中没有字段“%1”！").arg(c));
        names << *known;
    }
    auto ds = op.QueryDataParams(QStringLiteral("select %1 from Inventory where cInvCode=?").arg(names.join(QLatin1Char(','))),
                                 {style});
    QVariantList values;
    // A style not in Inventory still yields one empty QVariant per requested column.
    for (int i = 0; i < names.size(); ++i)
        values << (ds->isEmpty() ? QVariant() : ds->field(i)->value());
    return values;
}

std::unique_ptr<TDataSet> GetStyleColourGroup(TOpData &op, const QString &style)
{
    // The count runs first, so a style without a colour group is refused with a message rather
    // than given an empty dataset.
    const int members = op.ScalarInt(
        QStringLiteral("select count(*) from ColorGroup t1 inner join Inventory t3 on t1.InventoryID=t3.InventoryID"
                       " where t3.cInvCode=?"),
        {style});
    if (members == 0)
        throw AppError(QStringLiteral("该款式未设定颜色组，不能使用快捷输入方式！"));
    return op.QueryDataParams(
        QStringLiteral("select t1.ColorID as colorid,t2.Name as name from (ColorGroup t1 inner join Color t2"
                       " on t1.ColorID=t2.ColorID) inner join Inventory t3 on t1.InventoryID=t3.InventoryID"
                       " where t3.cInvCode=? order by t2.ItemNo,t2.ColorID"),
        {style});
}

QList<int> StyleColourIds(TOpData &op, const QString &style)
{
    QList<int> ids;
    // Same join and order as GetStyleColourGroup, but a style without a colour group gives an
    // empty list instead of an error.
    SqliteStatement st(op.database(), QStringLiteral("select t1.ColorID from (ColorGroup t1 inner join Color t2 on t1.ColorID=t2.ColorID)"
                                                     " inner join Inventory t3 on t1.InventoryID=t3.InventoryID"
                                                     " where t3.cInvCode=? order by t2.ItemNo,t2.ColorID"));
    st.bind({style});
    while (st.step())
        ids << st.rawValue(0).toInt();
    return ids;
}

QList<int> StyleSizeIds(TOpData &op, const QString &style)
{
    QList<int> ids;
    // A style's sizes come through its SizeGID group and are ordered like LoadSizeColumns.
    SqliteStatement st(op.database(), QStringLiteral("select g.SizeID from (SizeGD g inner join SizeTable s on g.SizeID=s.SizeID)"
                                                     " inner join Inventory i on i.SizeGID=g.SizeGID"
                                                     " where i.cInvCode=? order by s.ItemNo,s.SizeID"));
    st.bind({style});
    while (st.step())
        ids << st.rawValue(0).toInt();
    return ids;
}

std::unique_ptr<TDataSet> GetBillLineSizes(TOpData &op, int kindIndex, int key, const QString &style, int colorId)
{
    // kindIndex is the line-size numbering 1–6, not the kind code: 3 means Sell; a number no kind
    // has gives nullptr.
    const TBillKindInfo *kind = FindBillKindByLineSizeIndex(kindIndex);
    if (!kind)
        return nullptr;
    auto items = op.QueryDataParams(QStringLiteral("select ItemNo from %1 where %2=? and cInvCode=? and ColorID=? order by ItemNo")
                                        .arg(kind->lineTable(), kind->keyColumn),
                                    {key, style, colorId});
    // Only the first line (lowest ItemNo) with this style and colour is used; nullptr when the
    // bill has none.
    if (items->isEmpty())
        return nullptr;
    return op.QueryDataParams(QStringLiteral("select SizeID as sizeid,iNum as inum from %1 where %2=? and ItemNo=?")
                                  .arg(kind->sizeTable(), kind->keyColumn),
                              {key, items->field(0)->asInteger()});
}

void FillSizeMatrix(TOpData &op, TDataSet &matrix, const QString &rowSql, const QVariantList &rowParams,
                    const QString &cellSql, const QVariantList &cellParams,
                    const std::function<void(int, int, int)> &progress)
{
    matrix.emptyDataSet();
    auto rows = op.QueryDataParams(rowSql, rowParams);
    // Each matrix field takes the row query's column of the same name; fields the query lacks are
    // appended as empty values.
    QVector<int> from(matrix.fieldCount(), -1);
    for (int i = 0; i < matrix.fieldCount(); ++i)
        from[i] = rows->fieldIndex(matrix.field(i)->fieldName());
    const int styleField = matrix.fieldIndex(QStringLiteral("cInvCode"));
    const int colorField = matrix.fieldIndex(QStringLiteral("ColorID"));
    // Records by (style in upper case, colour), so each cell finds its record at once.
    QHash<QString, int> recordOf;
    int done = 0;
    matrix.disableControls();
    for (rows->first(); !rows->eof(); rows->next()) {
        QVariantList values;
        for (int i = 0; i < matrix.fieldCount(); ++i)
            values << (from[i] >= 0 ? rows->field(from[i])->value() : QVariant());
        matrix.appendRecord(values);
        // The key is the upper-case style, the 0x1f separator and the colour id. A later row with
        // the same style and colour replaces the entry, so its cells go to the last such record.
        if (styleField >= 0 && colorField >= 0)
            recordOf.insert(matrix.field(styleField)->asString().toUpper() + QLatin1Char('\x1f')
                                + QString::number(matrix.field(colorField)->asInteger()),
                            matrix.recNo());
        // Progress reports phase 1 for rows and phase 2 for cells, each as (phase, count so far,
        // record count of that query).
        if (progress)
            progress(1, ++done, rows->recordCount());
    }
    auto cells = op.QueryDataParams(cellSql, cellParams);
    // The cell query must return columns named cinvcode, colorid, SizeID and inum.
    TField &cStyle = cells->fieldByName(QStringLiteral("cinvcode"));
    TField &cColor = cells->fieldByName(QStringLiteral("colorid"));
    TField &cSize = cells->fieldByName(QStringLiteral("SizeID"));
    TField &cNum = cells->fieldByName(QStringLiteral("inum"));
    done = 0;
    for (cells->first(); !cells->eof(); cells->next()) {
        // A key not in recordOf yields 0 from QHash::value, which the recNo > 0 check skips, as it
        // skips a size that has no column in the matrix.
        const int recNo = recordOf.value(cStyle.asString().toUpper() + QLatin1Char('\x1f') + QString::number(cColor.asInteger()));
        TField *sizeField = matrix.findField(SizeFieldName(cSize.asInteger()));
        if (recNo > 0 && sizeField) {
            matrix.setRecNo(recNo);
            matrix.edit();
            // Each cell sets rather than adds, so of two cells for the same style, colour and size
            // the last one stays.
            sizeField->setValue(cNum.value());
            matrix.post();
        }
        if (progress)
            progress(2, ++done, cells->recordCount());
    }
    // Leaves the cursor on the first record before the controls are enabled again.
    matrix.first();
    matrix.enableControls();
}
