/*
 * Keeps the per-item side tables of the item master: colour groups, per-store stock limits,
 * size-group members with the default group, and item barcodes. Each save method gathers or checks
 * everything first and then, inside one TTransaction, deletes the stored rows for its key and
 * inserts the new list, so a save replaces a set rather than merging into it. ItemPrintPacket
 * fills its cColors column from a second query held in memory.
 */
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <QHash>
#include <QSet>
#include <cmath>

// --- colour groups ---------------------------------------------------------------------------

void TOpData::SaveColorGroup(int inventoryId, const QList<int> &colorIds)
{
    // The given list replaces the stored group: old rows go and each id is inserted as given,
    // duplicates included, with commit reached only after every insert has run.
    TTransaction transaction(m_db);
    ExecCommandParams(QStringLiteral("delete from colorgroup where inventoryid=?"), {inventoryId});
    for (int color : colorIds)
        ExecCommandParams(QStringLiteral("insert into colorgroup (inventoryid,colorid) values (?,?)"), {inventoryId, color});
    transaction.commit();
}

QList<int> TOpData::GetColorGroup(int inventoryId)
{
    QList<int> colors;
    // Sorted by colour id; an item with no group yields an empty list.
    auto ds = QueryDataParams(QStringLiteral("select colorid from colorgroup where inventoryid=? order by colorid"), {inventoryId});
    for (ds->first(); !ds->eof(); ds->next())
        colors << ds->field(0)->asInteger();
    return colors;
}

QString TOpData::GetColorNames(int inventoryId)
{
    QStringList names;
    // Names are sorted with the collation named pinyin and joined by commas, e.g. two colours give
    // "Blue,Red"; an item without colours gives "".
    auto ds = QueryDataParams(QStringLiteral("select t1.name from color t1 inner join colorgroup t2 on t1.colorid=t2.colorid"
                                             " where t2.inventoryid=? order by t1.name collate pinyin"),
                              {inventoryId});
    for (ds->first(); !ds->eof(); ds->next())
        names << ds->field(0)->asString();
    return names.join(QLatin1Char(','));
}

std::unique_ptr<TDataSet> TOpData::ItemPrintPacket()
{
    // cColors starts as an empty text column so that it can be written per row below.
    auto items = QueryData(QStringLiteral(
        "select Inventory.InventoryID,InventoryC.cInvCName,Brand.cBraName,Inventory.cInvCode,Inventory.cInvName,"
        "'' as cColors,Inventory.iInvIPrice,Inventory.iInvOPrice,Inventory.iInvCPrice from (Inventory left join"
        " InventoryC on InventoryC.InventoryCID=Inventory.InventoryCID) left join Brand on"
        " Brand.BrandID=Inventory.BrandID order by InventoryC.cInvCName,Brand.cBraName,Inventory.cInvCode"));
    QHash<int, QStringList> colors;
    // All item/colour pairs come in one query, sorted by name, instead of one query per item; each
    // item's list keeps that order.
    auto pairs = QueryData(QStringLiteral("select t2.inventoryid,t1.name from color t1 inner join colorgroup t2"
                                          " on t1.colorid=t2.colorid order by t1.name"));
    for (pairs->first(); !pairs->eof(); pairs->next())
        colors[pairs->field(0)->asInteger()] << pairs->field(1)->asString();
    TField &id = items->fieldByName(QStringLiteral("InventoryID"));
    const int column = items->fieldByName(QStringLiteral("cColors")).index();
    for (int row = 0; row < items->recordCount(); ++row) {
        // Items with no colours are not found in the hash, get an empty list and keep the ''.
        const QStringList names = colors.value(items->valueAt(row, id.index()).toInt());
        if (!names.isEmpty())
            items->setValueAt(row, column, names.join(QLatin1Char(',')));
    }
    // The written colours are merged into the change log so the packet holds no pending edits, and
    // it is put back on its first row.
    items->checkBrowseMode();
    items->mergeChangeLog();
    items->first();
    return items;
}

// --- stock limits ----------------------------------------------------------------------------------

std::unique_ptr<TDataSet> TOpData::GetStockLimits(const QString &style)
{
    // The left join from store gives one row per store, even for stores that have no limits for
    // the style; their limit columns are then null.
    return QueryDataParams(QStringLiteral("select t1.storeid,t1.cstoname,t2.cinvcode,t2.iinvhnum,t2.iinvlnum,t2.iinvcnum"
                                          " from store t1 left join (select * from invstock where cinvcode=?) t2"
                                          " on t1.storeid=t2.storeid order by t1.storeid"),
                           {style});
}

void TOpData::SaveStockLimits(const QString &style, const TDataSet &rows)
{
    // Column indexes are looked up once, by name, so the row loop reads cells by position.
    const int store = rows.fieldByName(QStringLiteral("storeid")).index();
    const int limits[] = {rows.fieldByName(QStringLiteral("iinvhnum")).index(),
                          rows.fieldByName(QStringLiteral("iinvlnum")).index(),
                          rows.fieldByName(QStringLiteral("iinvcnum")).index()};
    QList<QVariantList> values;
    for (int i = 0; i < rows.recordCount(); ++i) {
        QVariantList v;
        v << rows.valueAt(i, store);
        for (int f : limits) {
            const QVariant cell = rows.valueAt(i, f);
            // A null limit is saved as 0; others are rounded to two places, e.g. 3.456 → 345.6 →
            // 346 → 3.46.
            v << (cell.isNull() ? 0.0 : std::round(cell.toDouble() * 100.0) / 100.0);
        }
        values << v;
    }
    // Every row is inserted, stores without limits included, so after a save each store shown has
    // a row for the style.
    TTransaction transaction(m_db);
    ExecCommandParams(QStringLiteral("delete from invstock where cinvcode=?"), {style});
    for (const QVariantList &v : values)
        ExecCommandParams(QStringLiteral("insert into invstock (storeid,cinvcode,iinvhnum,iinvlnum,iinvcnum) values(?,?,?,?,?)"),
                          {v.at(0), style, v.at(1), v.at(2), v.at(3)});
    transaction.commit();
}

// --- sizes and size groups -----------------------------------------------------------------------------

QList<int> TOpData::GetSizeGroupSizes(int sizeGroupId)
{
    QList<int> sizes;
    // Ordered by the sizes' item number, with the size id breaking ties.
    auto ds = QueryDataParams(QStringLiteral("select t1.sizeid from sizegd t1 inner join sizetable t2 on t1.sizeid=t2.sizeid"
                                             " where t1.sizegid=? order by t2.itemno, t2.sizeid"),
                              {sizeGroupId});
    for (ds->first(); !ds->eof(); ds->next())
        sizes << ds->field(0)->asInteger();
    return sizes;
}

void TOpData::ClearSizeGroup(int sizeGroupId)
{
    ExecCommandParams(QStringLiteral("delete from sizegd where sizegid=?"), {sizeGroupId});
}

void TOpData::AddSizeToGroup(int sizeGroupId, int sizeId)
{
    ExecCommandParams(QStringLiteral("insert into sizegd(sizegid,sizeid) values(?,?)"), {sizeGroupId, sizeId});
}

void TOpData::SaveSizeGroupSizes(int sizeGroupId, const QList<int> &sizeIds)
{
    TTransaction transaction(m_db);
    // Clear and re-add run in one transaction so a group is not left half filled.
    ClearSizeGroup(sizeGroupId);
    QSet<int> added;
    // Repeated ids are inserted once, in first-seen order: [3,5,3] stores 3 then 5.
    for (int size : sizeIds)
        if (!added.contains(size)) {
            added.insert(size);
            AddSizeToGroup(sizeGroupId, size);
        }
    transaction.commit();
}

void TOpData::SetDefaultSizeGroup(int sizeGroupId)
{
    TTransaction transaction(m_db);
    // First every other flagged group is cleared, then the chosen one is set, so when both run at
    // most one group carries the flag.
    ExecCommandParams(QStringLiteral("update SizeG set bFlag=? where bFlag and SizeGID<>?"), {false, sizeGroupId});
    ExecCommandParams(QStringLiteral("update SizeG set bFlag=? where SizeGID=?"), {true, sizeGroupId});
    transaction.commit();
}

int TOpData::GetDefaultSizeGroup()
{
    // With several flagged groups the lowest id wins; with none, ScalarInt reads the null as 0.
    return ScalarInt(QStringLiteral("select SizeGID from SizeG where bFlag order by SizeGID"));
}

// --- item barcodes ----------------------------------------------------------------------------------

std::optional<TItemBarcode> TOpData::LookupItemBarcode(const QString &code)
{
    auto ds = QueryDataParams(QStringLiteral("select cinvcode,colorid,sizeid from ibarcode where cbarcode=?"), {code});
    // Zero matches and several matches both count as not found.
    if (ds->recordCount() != 1)
        return std::nullopt;
    ds->first();
    // The returned code is the one passed in, as given.
    return TItemBarcode{code, ds->field(0)->asString(), ds->field(1)->asInteger(), ds->field(2)->asInteger()};
}

std::unique_ptr<TDataSet> TOpData::GetItemBarcodes(const QString &style)
{
    return QueryDataParams(QStringLiteral("select cbarcode,cinvcode,colorid,sizeid from ibarcode where cinvcode=?"
                                          " order by cbarcode"),
                           {style});
}

void TOpData::SaveItemBarcodes(const QString &style, const QList<TItemBarcode> &codes)
{
    // Everything is checked before the old codes go: a refused save must not cost the style
    // the codes it had.
    QSet<QString> seen;
    for (int i = 0; i < codes.size(); ++i) {
        const TItemBarcode &c = codes.at(i);
        // Codes are compared trimmed and case-folded, so "ab1" and " AB1" count as the same code;
        // row numbers in messages start at 1.
        const QString code = c.code.trimmed();
        if (code.isEmpty())
            throw AppError(QStringLiteral("第%1行的条码为空！").arg(i + 1));
        if (seen.contains(code.toCaseFolded()))
            throw AppError(QStringLiteral("条码“%1”重复，请删除多余的一行！").arg(code));
        seen.insert(code.toCaseFolded());
        // A colour or size id of 0 means none has been chosen for the row.
        if (c.colorId == 0)
            throw AppError(QStringLiteral("条码“%1”还没有选择颜色！").arg(code));
        if (c.sizeId == 0)
            throw AppError(QStringLiteral("条码“%1”还没有选择尺码！").arg(code));
        // A code held by any other style is refused; rows already under this style are not
        // counted, since they are about to be replaced.
        const QString owner =
            ScalarText(QStringLiteral("select cinvcode from ibarcode where cbarcode=? and cinvcode<>?"), {code, style});
        if (!owner.isEmpty())
            throw AppError(QStringLiteral("条码“%1”已是款号“%2”的条码，不能重复使用！").arg(code, owner));
    }
    TTransaction transaction(m_db);
    ExecCommandParams(QStringLiteral("delete from ibarcode where cinvcode=?"), {style});
    for (const TItemBarcode &c : codes)
        ExecCommandParams(QStringLiteral("insert into ibarcode (cbarcode,cinvcode,colorid,sizeid) values(?,?,?,?)"),
                          {c.code.trimmed(), style, c.colorId, c.sizeId});
    transaction.commit();
}
