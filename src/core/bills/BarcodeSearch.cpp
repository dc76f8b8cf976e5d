/*
 * Looks up a scanned code's colour or size part by its Barcode column. Find counts the matching
 * rows and reads the key from the first column only when exactly one row matches, so a shared part
 * gives key 0.
 */
#include "core/bills/BarcodeSearch.h"
#include "core/data/OpData.h"

TBarcodeMatch TBarcodeSearch::Find(const QString &sql, const QString &part)
{
    TBarcodeMatch match;
    auto rows = m_op.QueryDataParams(sql, {part});
    match.rows = rows->recordCount();
    if (match.rows == 1) {
        rows->first();
        match.key = rows->field(0)->asInteger();
    }
    return match;
}

// Two rows are enough to know the part is ambiguous.
TBarcodeMatch TBarcodeSearch::FindColor(const QString &part)
{
    return Find(QStringLiteral("select ColorID from Color where Barcode=? limit 2"), part);
}

TBarcodeMatch TBarcodeSearch::FindSize(const QString &part)
{
    return Find(QStringLiteral("select SizeID from SizeTable where Barcode=? limit 2"), part);
}
