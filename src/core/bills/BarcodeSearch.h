#pragma once
#include <QString>

class TOpData;

// What a colour or size part of a scanned code names. Only a part that exactly one row carries
// names something; `rows` tells a part nobody carries from one that two rows share.
struct TBarcodeMatch {
    int key = 0;
    int rows = 0;
    bool found() const { return rows == 1; }
};

// The lookups of the colour and size parts of scanned codes, on the open account set.
class TBarcodeSearch {
public:
    explicit TBarcodeSearch(TOpData &op) : m_op(op) {}

    TBarcodeMatch FindColor(const QString &part);
    TBarcodeMatch FindSize(const QString &part);
    // The key, 0 unless exactly one row carries the part.
    int ColorOf(const QString &part) { return FindColor(part).key; }
    int SizeOf(const QString &part) { return FindSize(part).key; }

private:
    TBarcodeMatch Find(const QString &sql, const QString &part);
    TOpData &m_op;
};
