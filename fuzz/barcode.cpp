// A scanned code under each rule: the first byte picks the scheme and its positions, the rest
// is the code. A code is taken into a line of a sale, or refused with a message.
#include "FuzzSupport.h"
#include "core/bills/BarcodeDecode.h"
#include "core/bills/BarcodeRule.h"
#include "core/bills/BillDocument.h"
#include "core/foundation/NumberLimits.h"

#include <memory>

QELVO_FUZZ_TARGET(input)
{
    BillFixture &shop = FuzzShop();
    const uint8_t pick = input.selector();
    TBarcodeRule rule;
    rule.scheme = pick % 3;
    // Fixed positions: 款号 1–4, then size, colour and price at places the selector shifts.
    const int shift = (pick >> 2) % 4;
    rule.style = {1, 4, true};
    rule.size = {5 + shift, 2, true};
    rule.color = {7 + shift, 2, true};
    rule.price = {9 + shift, (pick >> 4) + 1, (pick & 0x80) != 0};
    // Separator: "-", then size and colour after it.
    rule.separator = (pick & 0x40) ? QStringLiteral("*") : QStringLiteral("-");
    rule.sepSize = {1, 2, true};
    rule.sepColor = {3, 2 + shift % 2, true};
    rule.sepPrice = {5, (pick >> 4) + 1, (pick & 0x80) != 0};

    const QString code = input.restText();
    const TBarcodeParts parts = CutBarcode(rule, code);
    (void)parts;
    const TBarcodeScan scan = DecodeBarcode(rule, shop.op(), code);
    FuzzCheck(scan.ok() || scan.status == TBarcodeScan::Status::UnknownStyle || !scan.message.isEmpty(),
              "a refused code says why");
    if (scan.price)
        FuzzCheck(NumberProblem(*scan.price, TNumberKind::Money, QString()).isEmpty(), "a scanned price within the limits");

    // One sale for every input, its lines emptied each time: making a bill per input would
    // leave little time for the codes.
    static std::unique_ptr<TBillDocument> doc;
    if (!doc) {
        doc = shop.document(BillKind::Sell);
        doc->newBill(QDate(2024, 1, 10));
        doc->header().fieldByName(QStringLiteral("CustomerID")).setValue(BillFixture::kCustomer);
        doc->header().fieldByName(QStringLiteral("StoreID")).setValue(BillFixture::kWarehouse);
        doc->header().post();
    }
    TDataSet &lines = doc->lines();
    if (lines.isEditing())
        lines.cancel();
    lines.emptyDataSet();
    const TBarcodeScan line = DecodeBarcodeToLine(rule, shop.op(), lines, code, input.restText().left(4));
    FuzzCheck(line.ok() || line.status == TBarcodeScan::Status::UnknownStyle || !line.message.isEmpty(),
              "a scan that cannot become a line says why");
}
