/*
 * Answers stock and VIP questions by querying through TOpData. The stock distribution folds the
 * OnHand rows of one style and colour into one text line per size. The points come from two
 * audited sums, sales less returns.
 */
#include "core/bills/StoreStock.h"
#include "core/data/OpData.h"

#include <cmath>

QList<TStoreStockRow> StoreStockDistribution(TOpData &op, const QString &style, int colorId)
{
    // One pass over the style's stock rows, already in size and store-name order.
    auto rows = op.QueryDataParams(
        QStringLiteral("select t1.SizeID,t2.Name as SizeName,t3.cStoName,t1.iNum from (OnHand t1 inner join sizetable t2"
                       " on t1.SizeID=t2.SizeID) inner join Store t3 on t1.StoreID=t3.StoreID"
                       " where t1.cInvCode=? and t1.ColorID=? order by t2.ItemNo,t1.SizeID,t3.cStoName"),
        {style, colorId});
    QList<TStoreStockRow> result;
    for (rows->first(); !rows->eof(); rows->next()) {
        const int sizeId = rows->fieldByName(QStringLiteral("SizeID")).asInteger();
        // The rows arrive sorted by size, so a new result row starts whenever the size differs
        // from the last one built. For example, sizes 3, 3, 5 give two rows.
        if (result.isEmpty() || result.last().sizeId != sizeId)
            result << TStoreStockRow{sizeId, rows->fieldByName(QStringLiteral("SizeName")).asString(), QString()};
        QString &stores = result.last().stores;
        // Entries after the first are separated by one space, so two stores read "name:3 name:-1".
        if (!stores.isEmpty())
            stores += QLatin1Char(' ');
        stores += rows->fieldByName(QStringLiteral("cStoName")).asString() + QLatin1Char(':')
                  + rows->fieldByName(QStringLiteral("iNum")).displayText();
    }
    return result;
}

QString ColorName(TOpData &op, int colorId)
{
    return op.ScalarText(QStringLiteral("select Name from Color where ColorID=?"), {colorId});
}

int GetVipPoints(TOpData &op, const QString &cardId)
{
    const double sold = op.ScalarFloat(QStringLiteral("select sum(t1.iMoney) from SellD t1 inner join Sell t2 on"
                                                      " t1.SellID=t2.SellID where t2.VIPCardID=? and t2.iAuditing=1"),
                                       {cardId});
    const double returned = op.ScalarFloat(QStringLiteral("select sum(t1.iMoney) from SellBackD t1 inner join SellBack t2"
                                                          " on t1.SellBackID=t2.SellBackID where t2.VIPCardID=? and"
                                                          " t2.iAuditing=1"),
                                           {cardId});
    // Amounts are summed in binary: 100 can arrive as 99.999999…, which must still be 100 points.
    return int(std::trunc(std::round((sold - returned) * 100) / 100));
}
