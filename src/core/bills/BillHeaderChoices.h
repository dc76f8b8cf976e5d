#pragma once
#include <QList>
#include <QString>

class TOpData;

// The partners and stores a bill's header offers, as the clerk finds them: by code, by name or
// by the pinyin of the name. In the order the drop-downs have always listed them (by key).
struct TChoiceItem {
    int key = 0;
    QString code;   // empty where the table has none (stores)
    QString name;
};

enum class ChoiceList { Customers, Vendors, Stores, Departments };

QList<TChoiceItem> LoadChoices(TOpData &op, ChoiceList list);

// The store a new bill starts from when nothing else is remembered: the one marked
// "此仓库为总仓库" in the store list; 0 when none is.
int DefaultBillStore(TOpData &op);
