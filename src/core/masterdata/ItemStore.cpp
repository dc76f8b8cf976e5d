/*
 * Reads and rewrites what hangs off a style (its colour group and its per-store stock limits), the
 * membership of size groups and which size group is the default, and builds the dataset the item
 * list prints from. All work goes through the shared TOpData held in m_op. Each rewrite opens a
 * TTransaction first, then deletes the old rows and inserts the new ones, and calls commit last.
 * ClearSizeGroup and AddSizeToGroup open no transaction of their own. SaveSizeGroupSizes calls
 * them inside its own transaction.
 */
#include "core/masterdata/ItemStore.h"
#include "core/data/DataModule.h"
#include "core/foundation/AppError.h"

#include <QHash>
#include <QSet>
#include <cmath>

// --- colour groups ---------------------------------------------------------------------------

void TItemStore::SaveColorGroup(int inventoryId, const QList<int> &colorIds)
{
    // The transaction is opened before the delete, so the delete and every insert are committed
    // together.
    TTransaction transaction(m_op.database());
    m_op.ExecCommandParams(QStringLiteral("delete from colorgroup where inventoryid=?"), {inventoryId});
    // Each id becomes one row, in the order given; GetColorGroup does not return that order.
    for (int color : colorIds)
        m_op.ExecCommandParams(QStringLiteral("insert into colorgroup (inventoryid,colorid) values (?,?)"), {inventoryId, color});
    transaction.commit();
}

QList<int> TItemStore::GetColorGroup(int inventoryId)
{
    QList<int> colors;
    // Ids come back sorted by colorid whatever order they were saved in: a group saved as {5,2}
    // reads as {2,5}.
    auto ds = m_op.QueryDataParams(QStringLiteral("select colorid from colorgroup where inventoryid=? order by colorid"), {inventoryId});
    for (ds->first(); !ds->eof(); ds->next())
        colors << ds->field(0)->asInteger();
    return colors;
}

QString TItemStore::GetColorNames(int inventoryId)
{
    QStringList names;
    // Names are ordered with the pinyin collation, so Chinese names sort by their pronunciation.
    auto ds = m_op.QueryDataParams(QStringLiteral("select t1.name from color t1 inner join colorgroup t2 on t1.colorid=t2.colorid"
                                             " where t2.inventoryid=? order by t1.name collate pinyin"),
                              {inventoryId});
    for (ds->first(); !ds->eof(); ds->next())
        names << ds->field(0)->asString();
    return names.join(QLatin1Char(','));
}

std::unique_ptr<TDataSet> TItemStore::ItemPrintPacket()
{
    // cColors is selected as a constant empty string only so that every row has a column the
    // colour names can be written into below.
    auto items = m_op.QueryData(QStringLiteral(
        "select Inventory.InventoryID,InventoryC.cInvCName,Brand.cBraName,Inventory.cInvCode,Inventory.cInvName,"
        "'' as cColors,Inventory.iInvIPrice,Inventory.iInvOPrice,Inventory.iInvCPrice from (Inventory left join"
        " InventoryC on InventoryC.InventoryCID=Inventory.InventoryCID) left join Brand on"
        " Brand.BrandID=Inventory.BrandID order by InventoryC.cInvCName,Brand.cBraName,Inventory.cInvCode"));
    // All colour names are read in one query and grouped in memory by inventory id, instead of one
    // query per item. Each list is in plain name order here, whereas GetColorNames uses the pinyin
    // collation.
    QHash<int, QStringList> colors;
    auto pairs = m_op.QueryData(QStringLiteral("select t2.inventoryid,t1.name from color t1 inner join colorgroup t2"
                                          " on t1.colorid=t2.colorid order by t1.name"));
    for (pairs->first(); !pairs->eof(); pairs->next())
        colors[pairs->field(0)->asInteger()] << pairs->field(1)->asString();
    TField &id = items->fieldByName(QStringLiteral("InventoryID"));
    const int column = items->fieldByName(QStringLiteral("cColors")).index();
    for (int row = 0; row < items->recordCount(); ++row) {
        // An item without colours gets an empty list from value() and keeps the empty cColors
        // cell.
        const QStringList names = colors.value(items->valueAt(row, id.index()).toInt());
        if (!names.isEmpty())
            items->setValueAt(row, column, names.join(QLatin1Char(',')));
    }
    // Settles the rows edited through setValueAt and merges the change log, so the filled colour
    // cells are part of the packet's data. The cursor is then put back on the first row.
    items->checkBrowseMode();
    items->mergeChangeLog();
    items->first();
    return items;
}

// --- stock limits ----------------------------------------------------------------------------------

std::unique_ptr<TDataSet> TItemStore::GetStockLimits(const QString &style)
{
    // The style filter sits inside the joined subquery, not in an outer where. This keeps every
    // store in the result even when it has no limit row; a where on t2 would drop those stores.
    return m_op.QueryDataParams(QStringLiteral("select t1.storeid,t1.cstoname,t2.cinvcode,t2.iinvhnum,t2.iinvlnum,t2.iinvcnum"
                                          " from store t1 left join (select * from invstock where cinvcode=?) t2"
                                          " on t1.storeid=t2.storeid order by t1.storeid"),
                           {style});
}

void TItemStore::SaveStockLimits(const QString &style, const TDataSet &rows)
{
    const int store = rows.fieldByName(QStringLiteral("storeid")).index();
    const int limits[] = {rows.fieldByName(QStringLiteral("iinvhnum")).index(),
                          rows.fieldByName(QStringLiteral("iinvlnum")).index(),
                          rows.fieldByName(QStringLiteral("iinvcnum")).index()};
    // Every value is built from the rows before the transaction opens, so only the delete and the
    // inserts run inside it.
    QList<QVariantList> values;
    for (int i = 0; i < rows.recordCount(); ++i) {
        QVariantList v;
        v << rows.valueAt(i, store);
        for (int f : limits) {
            const QVariant cell = rows.valueAt(i, f);
            // A limit is rounded half away from zero to cents: 3.14159 becomes 314.159, then 314,
            // then 3.14. An empty cell is saved as 0.
            v << (cell.isNull() ? 0.0 : std::round(cell.toDouble() * 100.0) / 100.0);
        }
        values << v;
    }
    TTransaction transaction(m_op.database());
    // Removes every limit row of the style, including rows for stores that the given rows do not
    // list.
    m_op.ExecCommandParams(QStringLiteral("delete from invstock where cinvcode=?"), {style});
    for (const QVariantList &v : values)
        m_op.ExecCommandParams(QStringLiteral("insert into invstock (storeid,cinvcode,iinvhnum,iinvlnum,iinvcnum) values(?,?,?,?,?)"),
                          {v.at(0), style, v.at(1), v.at(2), v.at(3)});
    transaction.commit();
}

// --- sizes and size groups -----------------------------------------------------------------------------

QList<int> TItemStore::GetSizeGroupSizes(int sizeGroupId)
{
    QList<int> sizes;
    // Sizes follow the size table's ItemNo, the size's place; sizeid breaks ties between equal
    // places.
    auto ds = m_op.QueryDataParams(QStringLiteral("select t1.sizeid from sizegd t1 inner join sizetable t2 on t1.sizeid=t2.sizeid"
                                             " where t1.sizegid=? order by t2.itemno, t2.sizeid"),
                              {sizeGroupId});
    for (ds->first(); !ds->eof(); ds->next())
        sizes << ds->field(0)->asInteger();
    return sizes;
}

void TItemStore::ClearSizeGroup(int sizeGroupId)
{
    m_op.ExecCommandParams(QStringLiteral("delete from sizegd where sizegid=?"), {sizeGroupId});
}

void TItemStore::AddSizeToGroup(int sizeGroupId, int sizeId)
{
    m_op.ExecCommandParams(QStringLiteral("insert into sizegd(sizegid,sizeid) values(?,?)"), {sizeGroupId, sizeId});
}

void TItemStore::SaveSizeGroupSizes(int sizeGroupId, const QList<int> &sizeIds)
{
    TTransaction transaction(m_op.database());
    ClearSizeGroup(sizeGroupId);
    // A size listed twice is added once, at its first position: {3,5,3} inserts 3 and then 5.
    QSet<int> added;
    for (int size : sizeIds)
        if (!added.contains(size)) {
            added.insert(size);
            AddSizeToGroup(sizeGroupId, size);
        }
    transaction.commit();
}

void TItemStore::SetDefaultSizeGroup(int sizeGroupId)
{
    TTransaction transaction(m_op.database());
    // The flag is first cleared on every other group and then set on this one, in one transaction.
    // An id with no SizeG row therefore leaves no group marked.
    m_op.ExecCommandParams(QStringLiteral("update SizeG set bFlag=? where bFlag and SizeGID<>?"), {false, sizeGroupId});
    m_op.ExecCommandParams(QStringLiteral("update SizeG set bFlag=? where SizeGID=?"), {true, sizeGroupId});
    transaction.commit();
}

int TItemStore::GetDefaultSizeGroup()
{
    // If several groups carry the flag, the one with the lowest SizeGID is returned.
    return m_op.ScalarInt(QStringLiteral("select SizeGID from SizeG where bFlag order by SizeGID"));
}

