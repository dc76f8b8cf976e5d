#pragma once
#include "core/data/DataSet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TOpData;

// What the user typed into a bill list's search: the column, the text and whether the text may
// stand anywhere in the column (模糊) or must be the whole value.
struct TBillListSearch {
    QString column;
    QString text;
    bool fuzzy = false;
};

struct TBillListOrder {
    QString column;
    bool descending = false;
};

// The bills of one kind (codes 0–12) with the names of their partner and store, newest first,
// as the bill picker lists them. A chain keeps hundreds of thousands of bills, so the list is
// read a page at a time and searched and sorted in the database: nothing holds every bill in
// memory. Columns named by the caller are checked against the list's own columns before they
// reach SQL; typed values are bound.
class TBillList {
public:
    // An unknown kind raises "该单据类型不存在！". Opening stock lists only the bills of the
    // begin month.
    TBillList(TOpData &op, int kindCode, const QString &beginMonth = QString());

    int kindCode() const { return m_kind; }
    QString keyColumn() const { return m_keyColumn; }
    QStringList columns() const { return m_columns; }
    bool hasColumn(const QString &column) const;
    FieldType columnType(const QString &column) const;

    // Text columns: with fuzzy the column contains the trimmed text, otherwise it equals the
    // text in upper case; the bill number always contains it (a part of a number finds it). Number and date columns: equal to the text when it holds only digits
    // and "."; any other text, or an empty one, searches nothing (every bill is listed).
    void setSearch(const TBillListSearch &search);
    // Title clicks; empty: the kind's own order. Ties always fall back on the key, newest first,
    // so that pages neither repeat nor skip a bill.
    void setOrder(const QList<TBillListOrder> &order);

    // The number of bills the list holds under the search.
    int count();
    // Bills [offset, offset + limit) in the list's order.
    std::unique_ptr<TDataSet> page(int offset, int limit);

private:
    QString whereClause(QVariantList &params) const;
    QString orderClause() const;

    TOpData &m_op;
    int m_kind;
    QString m_base;
    QVariantList m_baseParams;
    QString m_keyColumn;
    QString m_defaultOrder;
    QStringList m_columns;
    QList<FieldType> m_types;
    TBillListSearch m_search;
    QList<TBillListOrder> m_order;
};

// The keys of every bill of a kind in ascending order, for stepping to the first, previous, next
// and last bill.
QList<int> BillKeys(TOpData &op, int kindCode);

// The styles a bill line may take, for the style picker: code, name, unit and category, by brand
// and code.
std::unique_ptr<TDataSet> StylePickerPacket(TOpData &op);
