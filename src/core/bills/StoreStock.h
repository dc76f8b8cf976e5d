#pragma once
#include <QList>
#include <QString>

class TOpData;

// Where a style in one colour lies in stock, size by size: for each size held anywhere (in size
// order) the stores holding it, by name, as "一号店:3 总仓库:-1".
struct TStoreStockRow {
    int sizeId = 0;
    QString sizeName;
    QString stores;
};

QList<TStoreStockRow> StoreStockDistribution(TOpData &op, const QString &style, int colorId);
// The name of a colour; "" when there is none.
QString ColorName(TOpData &op, int colorId);

// The points of a VIP card: its audited sales amount less its audited sales returns, truncated
// toward zero to whole points. An unknown card has 0.
int GetVipPoints(TOpData &op, const QString &cardId);
