#pragma once
#include "core/bills/BillKinds.h"
#include <QHash>
#include <QString>
#include <optional>

class TOpData;

// The key mapping of imported bills (table DownDataID): which local bill an imported bill became.
// An imported bill is known by the copy it was made in and its key there; bills of files from an
// older program, which name no copy, are known as that program knew them: by their key and their
// stores. A unique index holds one local bill per identity.

struct TForeignBill {
    const TBillKindInfo *kind = nullptr;
    QString sourceCopy;     // the copy the bill was made in; empty: unknown
    int clientId = 0;       // its key there
    int storeId = 0;        // the bill's store; 0 for transfers
    int storeIdIn = 0;      // a transfer's receiving and issuing stores, else 0
    int storeIdOut = 0;
};

struct TBillMapping {
    int localKey = 0;
    QString digest;         // what the local bill held when it was last imported; empty: unknown
};

// The local bill of an imported one, when it was imported before.
std::optional<TBillMapping> FindForeignBill(TOpData &op, const TForeignBill &bill);
// The local key of an imported bill: the one it was given before, or a new key of the kind,
// whose mapping row is written at once (before the bill itself, inside the caller's transaction).
// created tells which.
int MapForeignBillID(TOpData &op, const TForeignBill &bill, bool *created = nullptr);
// Remembers what the local bill holds after the import, to tell later whether it was changed here.
void SetImportDigest(TOpData &op, const TForeignBill &bill, const QString &digest);

// Where the local bills of a kind that came from other copies were made: local key → origin.
struct TBillOrigin {
    QString copy;
    int id = 0;
};
QHash<int, TBillOrigin> ImportedBillOrigins(TOpData &op, const TBillKindInfo &kind);
