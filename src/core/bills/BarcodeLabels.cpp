/*
 * Makes the text of a barcode for a style, colour, size and price under a rule, draws it as bar
 * modules with zint, and plans label lists from requests. Under the item-table scheme,
 * ComposeBarcode takes the code stored in ibarcode. Otherwise it writes the style and the colour,
 * size and price codes at the rule's places in a CodeBuffer. Every composed code is decoded back
 * through DecodeBarcode and rejected unless it gives the same style, colour, size and price.
 * EncodeSymbol picks EAN-13 or Code 128, and LabelSymbol falls back to Code 128 when an added
 * check digit would spoil the reading. PlanLabels records every failure as a problem line and
 * keeps going.
 */
#include "core/bills/BarcodeLabels.h"
#include "core/masterdata/ItemStore.h"
#include "core/bills/BarcodeDecode.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <zint.h>

namespace {

// The caller must pass at least twelve digits. Weights alternate 1 and 3 from the first digit. For
// "123456789012", the digits in odd places sum to 26 and those in even places to 22, so the total
// is 26 + 66 = 92 and the check digit is (10 − 2) % 10 = 8.
QChar EanCheckDigit(const QString &twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return QChar(QLatin1Char(char('0' + (10 - sum % 10) % 10)));
}

// Only space through '~' pass, and empty text is refused.
bool IsPrintableAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return !text.isEmpty();
}

// The unique_ptr releases the zint symbol on every exit, throws included. Warnings below
// ZINT_ERROR are accepted, and human-readable text is switched off.
QVector<bool> Encode(int symbology, const QString &data)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        throw AppError(QStringLiteral("无法生成条码：内存不足"));
    symbol->symbology = symbology;
    symbol->show_hrt = 0;
    const QByteArray bytes = data.toLatin1();
    const int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       int(bytes.size()));
    if (status >= ZINT_ERROR || symbol->rows < 1)
        throw AppError(QStringLiteral("条码“%1”无法生成：%2").arg(data, QString::fromLatin1(symbol->errtxt)));
    // Only the first row is read, with module x in byte x >> 3 at bit x & 7; module 10, for
    // example, is byte 1, bit 2.
    QVector<bool> modules(symbol->width);
    for (int x = 0; x < symbol->width; ++x)
        modules[x] = (symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1;
    return modules;
}

// A price as a part of a code: whole yuan without decimals, else up to two decimals.
QString PriceText(double price)
{
    // Rounds to cents first. 12.0 gives "12", 12.5 gives "12.50" trimmed to "12.5", and 12.05
    // stays "12.05".
    const double cents = std::round(price * 100.0);
    if (std::fmod(cents, 100.0) == 0)
        return QString::number(qint64(cents / 100.0));
    QString text = QString::number(cents / 100.0, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

// Builds a code by writing parts at fixed places; gaps between parts are filled with "0".
class CodeBuffer {
public:
    // Writing the same character over an earlier one is allowed. After put(0,"AB"), put(1,"BC")
    // makes "ABC", but put(1,"XC") throws. A negative index, such as one from an offset of 0 in
    // the separator scheme, throws.
    void put(int index, const QString &text, const QString &what)
    {
        if (index < 0)
            throw AppError(QStringLiteral("条码规则中%1的位置不对，无法生成条码！").arg(what));
        if (m_text.size() < index + text.size()) {
            // Unwritten slots stay null so that text() and the overlap test can tell them from
            // written characters.
            m_text.resize(index + text.size(), QChar());
        }
        for (int i = 0; i < text.size(); ++i) {
            QChar &slot = m_text[index + i];
            if (!slot.isNull() && slot != text.at(i))
                throw AppError(QStringLiteral("条码规则中%1与其它部分的位置重叠，无法生成条码！").arg(what));
            slot = text.at(i);
        }
    }
    // Gaps become '0': put(0,"A") then put(3,"B") gives "A00B".
    QString text() const
    {
        QString t = m_text;
        for (QChar &c : t)
            if (c.isNull())
                c = QLatin1Char('0');
        return t;
    }

private:
    QString m_text;
};

QString Fitted(const QString &value, int length, const QString &what, const QString &owner)
{
    // Style, colour and size codes must match the length exactly; they are never padded or cut.
    if (value.size() != length)
        throw AppError(QStringLiteral("%1“%2”有%3位，条码规则要求%4位！").arg(what, owner).arg(value.size()).arg(length));
    return value;
}

// Zero-padded on the left with any decimal point kept, so 12.5 in five places is "012.5". A price
// longer than the part throws.
QString PricePart(double price, int length)
{
    const QString text = PriceText(price);
    if (text.size() > length)
        throw AppError(QStringLiteral("价格%1放不进条码规则的%2位价格部分！").arg(text).arg(length));
    return text.rightJustified(length, QLatin1Char('0'));
}

struct PartCodes {
    QString color;
    QString size;
    QString colorName;
    QString sizeName;
};

// Both rows are fetched before either is checked. A missing colour is reported first, and
// trimmed-empty barcode fields are refused.
PartCodes LookUpParts(TOpData &op, int colorId, int sizeId)
{
    PartCodes p;
    auto color = op.QueryDataParams(QStringLiteral("select Name,BarCode from Color where ColorID=?"), {colorId});
    auto size = op.QueryDataParams(QStringLiteral("select Name,BarCode from SizeTable where SizeID=?"), {sizeId});
    if (color->isEmpty())
        throw AppError(QStringLiteral("颜色不存在！"));
    if (size->isEmpty())
        throw AppError(QStringLiteral("尺码不存在！"));
    color->first();
    size->first();
    p.colorName = color->field(0)->asString();
    p.color = color->field(1)->asString().trimmed();
    p.sizeName = size->field(0)->asString();
    p.size = size->field(1)->asString().trimmed();
    if (p.color.isEmpty())
        throw AppError(QStringLiteral("颜色“%1”没有条码，请先在颜色资料中填写！").arg(p.colorName));
    if (p.size.isEmpty())
        throw AppError(QStringLiteral("尺码“%1”没有条码，请先在尺码资料中填写！").arg(p.sizeName));
    return p;
}

QString ComposeFixed(const TBarcodeRule &rule, const QString &style, const PartCodes &p, double price)
{
    // Required because DecodeBarcode refuses any code that leaves colour or size unread, so such a
    // code could never read back.
    if (!rule.color.enabled || !rule.size.enabled)
        throw AppError(QStringLiteral("条码解析规则没有启用颜色和尺码解析，条码无法表示颜色和尺码！"));
    CodeBuffer code;
    // Positions below 1 count as 1, as Cut does when decoding, so the code is written where it
    // will be read.
    code.put(std::max(rule.style.pos, 1) - 1, Fitted(style, rule.style.length, QStringLiteral("款号"), style),
             QStringLiteral("款号"));
    code.put(std::max(rule.color.pos, 1) - 1,
             Fitted(p.color, rule.color.length, QStringLiteral("颜色“%1”的条码").arg(p.colorName), p.color),
             QStringLiteral("颜色"));
    code.put(std::max(rule.size.pos, 1) - 1,
             Fitted(p.size, rule.size.length, QStringLiteral("尺码“%1”的条码").arg(p.sizeName), p.size),
             QStringLiteral("尺码"));
    if (rule.price.enabled)
        code.put(std::max(rule.price.pos, 1) - 1, PricePart(price, rule.price.length), QStringLiteral("价格"));
    return code.text();
}

QString ComposeSeparated(const TBarcodeRule &rule, const QString &style, const PartCodes &p, double price)
{
    // Decoding splits at the separator's first occurrence, so a style containing it would read
    // back cut short.
    if (style.contains(rule.separator))
        throw AppError(QStringLiteral("款号“%1”含有分隔符“%2”，无法生成条码！").arg(style, rule.separator));
    // Offsets count from the separator: offset 1 is the first character after it.
    CodeBuffer tail;
    tail.put(rule.sepColor.pos - 1,
             Fitted(p.color, rule.sepColor.length, QStringLiteral("颜色“%1”的条码").arg(p.colorName), p.color),
             QStringLiteral("颜色"));
    tail.put(rule.sepSize.pos - 1,
             Fitted(p.size, rule.sepSize.length, QStringLiteral("尺码“%1”的条码").arg(p.sizeName), p.size),
             QStringLiteral("尺码"));
    if (rule.sepPrice.enabled)
        tail.put(rule.sepPrice.pos - 1, PricePart(price, rule.sepPrice.length), QStringLiteral("价格"));
    // The tail's offsets are relative to the separator, and gaps in the tail are filled with '0'.
    return style + rule.separator + tail.text();
}

QString ComposeFromTable(TOpData &op, const QString &style, int colorId, int sizeId)
{
    // When several codes exist for one combination, the first in cbarcode order is taken; an empty
    // result is refused.
    const QString code = op.ScalarText(QStringLiteral("select cbarcode from ibarcode where cinvcode=? and colorid=? and"
                                                      " sizeid=? order by cbarcode"),
                                       {style, colorId, sizeId});
    if (code.isEmpty())
        throw AppError(QStringLiteral("没有设置标准条码，请在货品资料的“设置标准条码数据”中设置！"));
    return code;
}

// Whether a code read back gives the style, colour, size and price it was made for.
QString ReadBackProblem(const TBarcodeRule &rule, TOpData &op, const QString &code, const QString &style, int colorId,
                        int sizeId, double price)
{
    const TBarcodeScan scan = DecodeBarcode(rule, op, code);
    if (!scan.ok())
        return scan.message;
    // For the item-table scheme, readsPrice is false and the price is never compared.
    const bool readsPrice = (rule.scheme == TBarcodeRule::FixedPositions && rule.price.enabled)
        || (rule.scheme == TBarcodeRule::Separator && rule.sepPrice.enabled);
    // The style is compared without case, and the keys exactly. A price that is read must be
    // present and within half a cent.
    if (scan.style.compare(style, Qt::CaseInsensitive) != 0 || scan.colorId != colorId || scan.sizeId != sizeId
        || (readsPrice && (!scan.price || std::fabs(*scan.price - price) > 0.005)))
        return QStringLiteral("条码“%1”按条码解析规则读出的货品、颜色或尺码不对").arg(code);
    return QString();
}

} // namespace

// Only printable ASCII gets this far, so toLatin1 in Encode sees no other characters.
TBarcodeSymbol EncodeSymbol(const QString &data)
{
    if (!IsPrintableAscii(data))
        throw AppError(QStringLiteral("条码“%1”含有不能印成条码的字符，只能用字母、数字和符号！").arg(data));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{12,13}$"));
    TBarcodeSymbol symbol;
    symbol.data = data;
    // Twelve digits are always EAN, and zint adds the check digit, which is why scannedText grows
    // to 13. Thirteen digits are EAN only when the last one is the right check digit, so
    // "1234567890128" is EAN and "1234567890120" is Code 128.
    const bool ean = digits.match(data).hasMatch()
        && (data.size() == 12 || EanCheckDigit(data.left(12)) == data.at(12));
    if (ean) {
        symbol.ean13 = true;
        symbol.scannedText = data.size() == 12 ? data + EanCheckDigit(data) : data;
        symbol.modules = Encode(data.size() == 12 ? BARCODE_EANX : BARCODE_EANX_CHK, data);
    } else {
        symbol.scannedText = data;
        symbol.modules = Encode(BARCODE_CODE128, data);
    }
    return symbol;
}

// Every scheme's code goes through the read-back check, and any failure is thrown as an AppError.
QString ComposeBarcode(const TBarcodeRule &rule, TOpData &op, const QString &style, int colorId, int sizeId,
                       double price)
{
    QString code;
    if (rule.scheme == TBarcodeRule::ItemTable) {
        code = ComposeFromTable(op, style, colorId, sizeId);
    } else {
        const PartCodes parts = LookUpParts(op, colorId, sizeId);
        code = rule.scheme == TBarcodeRule::Separator ? ComposeSeparated(rule, style, parts, price)
                                                       : ComposeFixed(rule, style, parts, price);
    }
    const QString problem = ReadBackProblem(rule, op, code, style, colorId, sizeId, price);
    if (!problem.isEmpty())
        throw AppError(problem);
    return code;
}

namespace {

// The symbol for a code; an EAN-13 whose check digit would change what the rule reads is
// printed as Code 128 instead.
TBarcodeSymbol LabelSymbol(const TBarcodeRule &rule, TOpData &op, const QString &code, const QString &style,
                           int colorId, int sizeId, double price)
{
    // Only a 12-digit code changes when scanned, so only that case is read back again and, if it
    // no longer decodes the same, redrawn as Code 128 from the original text.
    TBarcodeSymbol symbol = EncodeSymbol(code);
    if (symbol.scannedText != code
        && !ReadBackProblem(rule, op, symbol.scannedText, style, colorId, sizeId, price).isEmpty()) {
        symbol.ean13 = false;
        symbol.scannedText = code;
        symbol.modules = Encode(BARCODE_CODE128, code);
    }
    return symbol;
}

// Collects the first column of every row, in query order.
QList<int> IdsOf(TOpData &op, const QString &sql, const QVariantList &params)
{
    QList<int> ids;
    auto ds = op.QueryDataParams(sql, params);
    for (ds->first(); !ds->eof(); ds->next())
        ids << ds->field(0)->asInteger();
    return ids;
}

} // namespace

// Unknown styles, missing colours or sizes, and codes that cannot be made are collected in
// plan.problems instead of thrown. The remaining requests and combinations still produce labels.
TLabelPlan PlanLabels(const TBarcodeRule &rule, TOpData &op, const QList<TLabelRequest> &requests)
{
    TLabelPlan plan;
    for (const TLabelRequest &r : requests) {
        auto item = op.QueryDataParams(
            QStringLiteral("select InventoryID,cInvCode,cInvName,iInvOPrice,SizeGID from Inventory where cInvCode=?"),
            {r.style});
        if (item->isEmpty()) {
            plan.problems << QStringLiteral("款号“%1”不在货品资料中").arg(r.style);
            continue;
        }
        item->first();
        const int inventoryId = item->field(0)->asInteger();
        const QString style = item->field(1)->asString();
        const QString name = item->field(2)->asString();
        // Every label of the style carries this iInvOPrice, and any price part of the code is
        // composed from it.
        const double price = item->field(3)->asFloat();
        QList<int> colors = r.colorIds;
        // With no colours requested, the style's colour group is used in order of colour name
        // under the pinyin collation.
        if (colors.isEmpty())
            colors = IdsOf(op, QStringLiteral("select t1.colorid from colorgroup t1 inner join color t2 on"
                                              " t1.colorid=t2.colorid where t1.inventoryid=? order by t2.name collate pinyin"),
                           {inventoryId});
        QList<int> sizes = r.sizeIds;
        if (sizes.isEmpty()) {
            // A size group of 0, or one with no SizeG row, is replaced by the default group before
            // its sizes are read.
            int group = item->field(4)->asInteger();
            if (group == 0 || op.ScalarInt(QStringLiteral("select count(*) from SizeG where SizeGID=?"), {group}) == 0)
                group = TItemStore(op).GetDefaultSizeGroup();
            sizes = TItemStore(op).GetSizeGroupSizes(group);
        }
        // These problems are reported, and the empty loop below then adds no label for the style.
        if (colors.isEmpty())
            plan.problems << QStringLiteral("款号“%1”没有设置颜色").arg(style);
        if (sizes.isEmpty())
            plan.problems << QStringLiteral("款号“%1”没有可用的尺码组").arg(style);
        for (int color : colors)
            for (int size : sizes) {
                TBarcodeLabel label;
                label.style = style;
                label.styleName = name;
                label.price = price;
                label.colorName = op.ScalarText(QStringLiteral("select Name from Color where ColorID=?"), {color});
                label.sizeName = op.ScalarText(QStringLiteral("select Name from SizeTable where SizeID=?"), {size});
                // Only AppError is caught, recorded with the style, colour and size names, and
                // then the next combination is tried.
                try {
                    const QString code = ComposeBarcode(rule, op, style, color, size, price);
                    label.symbol = LabelSymbol(rule, op, code, style, color, size, price);
                } catch (const AppError &e) {
                    plan.problems << QStringLiteral("%1 %2 %3：%4").arg(style, label.colorName, label.sizeName, e.message());
                    continue;
                }
                // Copies below 1 count as one, so 0 gives one label and 3 gives three identical
                // labels.
                for (int i = 0; i < std::max(r.copies, 1); ++i)
                    plan.labels << label;
            }
    }
    return plan;
}
