#pragma once
#include "core/bills/BarcodeRule.h"
#include <QString>
#include <optional>

class TDataSet;
class TOpData;

// What a scanned code stands for: one piece of a style in a colour and a size, perhaps at a
// price; or why it cannot be taken. The sales window, the other bill windows, the command line
// and the exchange import all decode through here, so a code reads the same everywhere.
struct TBarcodeScan {
    enum class Status {
        Ok,
        Refused,       // the code cannot be read; `message` says why
        UnknownStyle,  // read, but the style is not in the item list (`style` holds it)
    };
    Status status = Status::Refused;
    QString message;
    QString code;
    QString style;       // as the item list writes it
    QString styleName;
    int colorId = 0;
    QString colorName;
    int sizeId = 0;
    QString sizeName;
    std::optional<double> price;

    bool ok() const { return status == Status::Ok; }
};

// The raw parts a rule cuts out of a code, before anything is looked up. `refusal` is set when
// the code cannot be cut at all (no separator). Parts a rule does not read stay empty and
// their flags false.
struct TBarcodeParts {
    QString style;
    QString color;
    QString size;
    QString price;
    bool colorRead = false;
    bool sizeRead = false;
    bool priceRead = false;
    QString refusal;
};
TBarcodeParts CutBarcode(const TBarcodeRule &rule, const QString &code);

// Decodes a code under a rule (the open set's is CurrentBarcodeRule()) on an account set's data.
TBarcodeScan DecodeBarcode(const TBarcodeRule &rule, TOpData &op, const QString &code);

// Adds a scan to a bill's line dataset (fields cInvCode, ColorID, the size columns S_<SizeID>,
// and iPrice / iDiscount where the kind has them): one more piece in the size cell of the line
// of that style and colour, or a new line when there is none. Setting cInvCode of a new line
// runs the window's own style validation, which fills the line's defaults; the price of the code
// and the discount text (only digits and ".", sales bills) then override them. A code that
// cannot be taken, or a line the window refuses, adds nothing: no empty or half line is left.
TBarcodeScan DecodeBarcodeToLine(const TBarcodeRule &rule, TOpData &op, TDataSet &lines, const QString &code,
                                 const QString &discountText);
