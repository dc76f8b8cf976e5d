#pragma once
#include <QString>

class TSimpleValueDB;

// How a scanned code is cut into style, colour, size and price. An account set chooses one of
// three schemes; its settings live in SimpleValue so that every machine on the set scans alike.

// One part of a code: a start (1-based; for the separator scheme counted from the separator)
// and a length, and whether the part is read at all.
struct TBarcodePart {
    int pos = 0;
    int length = 0;
    bool enabled = false;
    bool operator==(const TBarcodePart &) const = default;
};

struct TBarcodeRule {
    enum Scheme { FixedPositions = 0, Separator = 1, ItemTable = 2 };
    int scheme = FixedPositions;

    // Fixed positions. The style is always read; its tick is stored for the window only.
    TBarcodePart style, size, color, price;

    // Separator: the style is everything before the first separator; size and colour are
    // always read, the price when ticked.
    QString separator;
    TBarcodePart sepSize, sepColor, sepPrice;

    bool operator==(const TBarcodeRule &) const = default;
};

// The rule as stored: a missing or non-numeric number reads 0, a missing separator "".
TBarcodeRule ReadBarcodeRule(const TSimpleValueDB &settings);
// Stores the scheme and the settings of that scheme only (the item-table scheme has none),
// in one transaction. Refuses (AppError) a separator scheme without a separator: every scan
// would then be refused.
void StoreBarcodeRule(TSimpleValueDB &settings, const TBarcodeRule &rule);

// The rule of the open account set, read when the set is opened and again after every change
// in the rule window; scanning reads it from memory.
void LoadBarcodeRule();
const TBarcodeRule &CurrentBarcodeRule();
