#pragma once
#include "core/data/OpData.h"
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// One printed code of a style in a colour and a size (table iBarcode), read by the item-table
// barcode scheme.
struct TItemBarcode {
    QString code;
    QString style;
    int colorId = 0;
    int sizeId = 0;
};

class TItemBarcodes {
public:
    explicit TItemBarcodes(TOpData &op) : m_op(op) {}

    // The one row of a code; nullopt when there is none.
    std::optional<TItemBarcode> Lookup(const QString &code);
    // The style's codes (cbarcode, cinvcode, colorid, sizeid).
    std::unique_ptr<TDataSet> OfStyle(const QString &style);
    // Rewrites the style's codes in one transaction. Refused (AppError, nothing changed) when a
    // code is empty, given twice, already a code of another style (named in the message), or
    // lacks its colour or size.
    void Save(const QString &style, const QList<TItemBarcode> &codes);

private:
    TOpData &m_op;
};
