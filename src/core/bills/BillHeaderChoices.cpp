/*
 * Reads the entries a bill header's choice lists offer, each as id, code and name in id order, and
 * finds the store a bill starts with.
 */
#include "core/bills/BillHeaderChoices.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"

QList<TChoiceItem> LoadChoices(TOpData &op, ChoiceList list)
{
    QString sql;
    switch (list) {
    case ChoiceList::Customers:
        sql = QStringLiteral("select CustomerID, cCusCode, cCusShortName from Customer order by CustomerID");
        break;
    case ChoiceList::Vendors:
        sql = QStringLiteral("select VendorID, cVenCode, cVenName from Vendor order by VendorID");
        break;
    case ChoiceList::Stores:
        // Stores have no code column, so an empty literal fills the code slot and keeps the
        // three-column shape every list is read with.
        sql = QStringLiteral("select StoreID, '', cStoName from Store order by StoreID");
        break;
    case ChoiceList::Departments:
        sql = QStringLiteral("select DepartmentID, cDepCode, cDepName from Department order by DepartmentID");
        break;
    }
    QList<TChoiceItem> items;
    SqliteStatement st(op.database(), sql);
    while (st.step())
        items << TChoiceItem{st.rawValue(0).toInt(), st.rawValue(1).toString().trimmed(), st.rawValue(2).toString()};
    return items;
}

int DefaultBillStore(TOpData &op)
{
    // Among stores flagged as default, the lowest id comes first.
    return op.ScalarInt(QStringLiteral("select StoreID from Store where bStoDefaultFlag<>0 order by StoreID"));
}
