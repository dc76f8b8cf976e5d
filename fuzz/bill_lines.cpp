// The bill lines of `qelvo-cli bill add` and `bill count`: read, then typed into a bill as the
// command does. What the reader takes must go into the bill or be refused with a message.
#include "FuzzSupport.h"
#include "core/bills/BillDocument.h"
#include "core/bills/BillLineText.h"
#include "core/foundation/NumberLimits.h"

#include <cmath>

QELVO_FUZZ_TARGET(input)
{
    BillFixture &shop = FuzzShop();
    const QList<TBillInputLine> lines = ParseBillLineText(shop.op(), DecodeBillLineText(input.bytes()));
    for (const TBillInputLine &line : lines) {
        FuzzCheck(!line.sizes.isEmpty() && line.sizes.size() == line.sizeLines.size(), "a line with its sizes' rows");
        for (const auto &size : line.sizes)
            FuzzCheck(NumberProblem(size.second, TNumberKind::Quantity, QString()).isEmpty(), "quantities within the limits");
        if (line.price)
            FuzzCheck(NumberProblem(*line.price, TNumberKind::Money, QString()).isEmpty(), "prices within the limits");
    }
    FuzzScratch scratch;
    auto doc = shop.document(BillKind::Purchase);
    doc->newBill(QDate(2024, 1, 10));
    doc->header().fieldByName(QStringLiteral("StoreID")).setValue(BillFixture::kWarehouse);
    doc->header().fieldByName(QStringLiteral("VendorID")).setValue(BillFixture::kVendor);
    doc->header().post();
    for (const TBillInputLine &line : lines)
        doc->appendLine(line.style, line.colorId, line.sizes, line.price);
    doc->save();
    FuzzCheck(std::isfinite(shop.scalar(QStringLiteral("select coalesce(sum(iNum),0) from OnHand"))), "finite stock");
}
