#pragma once
#include "core/bills/BillKinds.h"
#include <QList>
#include <QString>
#include <QStringList>

// What the exchange files between copies of the program hold: the 22 base tables in the order
// they are exported, imported and counted, the bill kinds in the order of the tabs and files,
// and the names of the files. Each file is one table's rows in the dataset-file form
// (core/data/DataSetFile.h).

// One base table of the exchange.
struct TBaseTableInfo {
    QString table;            // as the list names it ("area", "customerC", "sizetable")
    QString keyColumn;        // empty: no key, the table goes whole (ColorGroup, Fee)
    QString caption;          // what the user calls one of its rows
    QString nameColumn;       // what names a row in a report
    QStringList codeColumns;  // a value of one identifies a row to the user: two rows may not share it
    QStringList hiddenColumns;// written empty by the export (an item's purchase and cost prices)
    QStringList derivedColumns;// this copy's own figures from its own bills (a partner's balances): never taken
    bool keepsOwnRows = false;// rows the sender lacks stay here: this copy's own documents and partners
    bool codeFixedOnceMade = false; // an existing row keeps its code (the style code names it in bills)

    QString fileName() const { return table.toUpper() + QStringLiteral(".DAT"); }
    bool whole() const { return keyColumn.isEmpty(); }
};

// The 22 base tables in exchange order: area … inventory.
const QList<TBaseTableInfo> &BaseTables();
const TBaseTableInfo *FindBaseTable(const QString &table);

// The bill kinds of the head office's export and of the import (purchase receipt, purchase return,
// transfer, stock count, sale, sales return), and of a store's own export (sale, sales return,
// transfer, stock count), each in its order.
QList<const TBillKindInfo *> ExchangeBillKinds();
QList<const TBillKindInfo *> StoreExchangeBillKinds();

// The three files of a bill kind: PURCHASE.DAT, PURCHASED.DAT, PURCHASEDS.DAT.
QString HeaderFileName(const TBillKindInfo &kind);
QString LineFileName(const TBillKindInfo &kind);
QString SizeFileName(const TBillKindInfo &kind);

// Two columns the export adds to every header file: the copy where the bill was made and its key
// there (a bill that came from elsewhere keeps the identity it came with). A red bill also
// carries those of the bill it reverses. A file without them (an older program's) is read as
// coming from an unknown copy, the bill being made there under the file's key.
inline const QString kOriginCopyColumn = QStringLiteral("OriginCopy");
inline const QString kOriginIdColumn = QStringLiteral("OriginID");
inline const QString kReferOriginCopyColumn = QStringLiteral("ReferOriginCopy");
inline const QString kReferOriginIdColumn = QStringLiteral("ReferOriginID");

// The path of a file in the folder, its name matched without regard to letter case (a folder
// carried on a stick may come back with the names in lower case); empty when there is none.
QString FindExchangeFile(const QString &folder, const QString &fileName);

// A folder name made from a store's name: what a file system refuses (separators, reserved
// characters, control characters, leading dots and blanks) is left out; a name with nothing left
// becomes "分店" and the store's key.
QString StoreFolderName(const QString &storeName, int storeId);
