#pragma once
#include "core/bills/BarcodeRule.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class TOpData;

// Barcode labels for the goods: one label per piece of a style in a colour and a size, carrying
// a code that the account set's rule decodes back to exactly that style, colour and size. The
// symbols are computed here; drawing them on a sheet or a roll is the printing's business.

// A one-dimensional symbol: Code 128, or EAN-13 for codes of 12 or 13 digits.
struct TBarcodeSymbol {
    QString data;          // what was encoded
    QString scannedText;   // what a scanner reads back: EAN-13 adds its check digit to 12 digits
    bool ean13 = false;
    QVector<bool> modules; // dark (true) or light, one per module, left to right, no quiet zones
};

// AppError when the data cannot be drawn as a symbol (characters outside ASCII, too long).
TBarcodeSymbol EncodeSymbol(const QString &data);

// The code under which the rule reads the style in that colour and size (and, when the rule
// reads a price, at that price). AppError saying why when the rule cannot carry them: a style
// code of another length than the rule's, a colour or size without its barcode, a price too
// long for its part, no item barcode under the item-table scheme.
QString ComposeBarcode(const TBarcodeRule &rule, TOpData &op, const QString &style, int colorId, int sizeId,
                       double price);

struct TBarcodeLabel {
    QString style;
    QString styleName;
    QString colorName;
    QString sizeName;
    double price = 0;        // the tag price
    TBarcodeSymbol symbol;
};

// What to print for one style: the colours and sizes chosen (empty: all colours of its colour
// group, all sizes of its size group or else the default group) and the labels per piece.
struct TLabelRequest {
    QString style;
    QList<int> colorIds;
    QList<int> sizeIds;
    int copies = 1;
};

struct TLabelPlan {
    QList<TBarcodeLabel> labels;
    QStringList problems;    // one line per style, colour and size that gets no label, and why
};

TLabelPlan PlanLabels(const TBarcodeRule &rule, TOpData &op, const QList<TLabelRequest> &requests);
