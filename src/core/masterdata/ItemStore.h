#pragma once
#include "core/data/OpData.h"
#include <QList>
#include <QString>
#include <memory>

// What belongs to a style besides its row: its colour group and its stock limits per store;
// and the size groups that bills and labels spread sizes by. Every rewrite (delete the old rows,
// insert the new) is one transaction: a failure leaves the old rows as they were.
class TItemStore {
public:
    explicit TItemStore(TOpData &op) : m_op(op) {}

    // The colours a style is made in.
    void SaveColorGroup(int inventoryId, const QList<int> &colorIds);
    QList<int> GetColorGroup(int inventoryId);
    // The names of the style's colours in name order, joined by commas; "" when it has none.
    QString GetColorNames(int inventoryId);

    // One row per store (storeid, cstoname, cinvcode, iinvhnum, iinvlnum, iinvcnum), the limit
    // cells empty where the store has none for the style.
    std::unique_ptr<TDataSet> GetStockLimits(const QString &style);
    // Rewrites the style's limits from such rows: every row gets a limit row, empty cells 0,
    // values rounded to two decimals.
    void SaveStockLimits(const QString &style, const TDataSet &rows);

    // The sizes of a group (in size order) and the group's member rows.
    QList<int> GetSizeGroupSizes(int sizeGroupId);
    void ClearSizeGroup(int sizeGroupId);
    void AddSizeToGroup(int sizeGroupId, int sizeId);
    void SaveSizeGroupSizes(int sizeGroupId, const QList<int> &sizeIds);
    // Marks one group as the default the bills use and clears the mark on every other group.
    void SetDefaultSizeGroup(int sizeGroupId);
    // The default size group; 0 when none is marked.
    int GetDefaultSizeGroup();

    // Every item as the item list prints it, by category name, brand name and style code, with
    // its colours' names in a column of their own (cColors). The colours are not written into the
    // items' barcode column to print them: that would overwrite the stored barcodes.
    std::unique_ptr<TDataSet> ItemPrintPacket();

private:
    TOpData &m_op;
};
