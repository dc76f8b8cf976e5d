/*
 * Keeps table DownDataID, which maps each imported bill to its local key. Condition builds the
 * where clause and its parameters, so FindForeignBill, MapForeignBillID and SetImportDigest all
 * pick a bill's row the same way. MapForeignBillID returns the key found, or writes a new row
 * under a fresh key. ImportedBillOrigins reads back the rows that name a copy.
 */
#include "core/exchange/ForeignBillKeys.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"

namespace {

QString TableName(const TBillKindInfo &kind) { return kind.headerTable.toLower(); }

// Bills that name their copy are found by it and their key there: a bill whose store was changed
// where it was made is still the same bill. The others keep the older identity with the stores.
QString Condition(const TForeignBill &bill, QVariantList &params)
{
    params << TableName(*bill.kind) << bill.sourceCopy << bill.clientId;
    if (!bill.sourceCopy.isEmpty())
        return QStringLiteral("TableName=? and SourceCopy=? and ClientID=?");
    // Only for a bill with no copy: its stores belong to its identity, so the same key from two
    // stores maps to two local bills.
    params << bill.storeId << bill.storeIdIn << bill.storeIdOut;
    return QStringLiteral("TableName=? and SourceCopy=? and ClientID=? and StoreID=? and StoreIDin=? and StoreIDout=?");
}

} // namespace

std::optional<TBillMapping> FindForeignBill(TOpData &op, const TForeignBill &bill)
{
    QVariantList params;
    const QString where = Condition(bill, params);
    auto row = op.QueryDataParams(QStringLiteral("select ServerID, Digest from DownDataID where %1 order by ServerID").arg(where),
                                  params);
    // No row means the bill was not imported before; if several rows match, the order by makes the
    // lowest ServerID win.
    if (row->isEmpty())
        return std::nullopt;
    return TBillMapping{row->field(0)->asInteger(), row->field(1)->asString()};
}

int MapForeignBillID(TOpData &op, const TForeignBill &bill, bool *created)
{
    TTransaction transaction(op.database());
    if (auto found = FindForeignBill(op, bill)) {
        if (created)
            *created = false;
        // The stores follow the bill as it is now.
        QVariantList params{bill.storeId, bill.storeIdIn, bill.storeIdOut};
        const QString where = Condition(bill, params);
        // Only a bill known by its copy can move stores; for the others the stores are in the
        // condition itself. The trailing not (...) leaves an unchanged row unwritten.
        if (!bill.sourceCopy.isEmpty())
            op.ExecCommandParams(QStringLiteral("update DownDataID set StoreID=?, StoreIDin=?, StoreIDout=? where %1"
                                                " and not (StoreID=? and StoreIDin=? and StoreIDout=?)")
                                     .arg(where),
                                 params + QVariantList{bill.storeId, bill.storeIdIn, bill.storeIdOut});
        transaction.commit();
        return found->localKey;
    }
    // The key is drawn and its row written before the bill is saved under it; Digest starts empty,
    // meaning unknown until SetImportDigest.
    const int key = op.GetNextID(bill.kind->keyCounter);
    op.ExecCommandParams(QStringLiteral("insert into DownDataID(TableName, ClientID, ServerID, StoreID, StoreIDin, StoreIDout,"
                                        " SourceCopy, Digest) values(?,?,?,?,?,?,?,'')"),
                         {TableName(*bill.kind), bill.clientId, key, bill.storeId, bill.storeIdIn, bill.storeIdOut,
                          bill.sourceCopy});
    transaction.commit();
    if (created)
        *created = true;
    return key;
}

void SetImportDigest(TOpData &op, const TForeignBill &bill, const QString &digest)
{
    QVariantList params{digest};
    const QString where = Condition(bill, params);
    op.ExecCommandParams(QStringLiteral("update DownDataID set Digest=? where %1").arg(where), params);
}

QHash<int, TBillOrigin> ImportedBillOrigins(TOpData &op, const TBillKindInfo &kind)
{
    QHash<int, TBillOrigin> origins;
    auto rows = op.QueryDataParams(QStringLiteral("select ServerID, SourceCopy, ClientID from DownDataID where TableName=?"
                                                  " and SourceCopy<>'' order by ServerID"),
                                   {TableName(kind)});
    // Rows with an empty SourceCopy are left out, so a bill from an older program's file has no
    // origin here.
    for (rows->first(); !rows->eof(); rows->next())
        origins.insert(rows->field(0)->asInteger(), {rows->field(1)->asString(), rows->field(2)->asInteger()});
    return origins;
}
