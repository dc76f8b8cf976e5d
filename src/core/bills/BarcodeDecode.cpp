/*
 * Turns a scanned code into a style, colour, size and optional price under one of three rule
 * schemes. Under the item-table scheme, the whole code is looked up in ibarcode. Under the
 * fixed-position and separator schemes, CutBarcode slices raw parts and DecodeBarcode checks them,
 * resolves colour and size through TBarcodeSearch, and parses the price. Both paths end in
 * Complete, which confirms the style and fills the names. DecodeBarcodeToLine feeds a successful
 * scan into a bill's line dataset and cancels any edit it started when the window refuses it.
 */
#include "core/bills/BarcodeDecode.h"
#include "core/bills/BarcodeSearch.h"
#include "core/data/DataSet.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"
#include "core/foundation/NumberLimits.h"
#include "core/foundation/Utils.h"

namespace {

// Characters from a 1-based start: a start below 1 counts as 1, one beyond the end gives "".
QString Cut(const QString &code, int pos, int length)
{
    // Cut("AB12345", 3, 2) gives "12". Cut("AB12345", 0, 2) reads from the first character.
    // Cut("AB", 5, 2) gives "". A part shorter than asked is returned short, not padded.
    if (length <= 0)
        return QString();
    const int from = std::max(pos, 1) - 1;
    if (from >= code.size())
        return QString();
    return code.mid(from, length);
}

// Keeps the fields already filled, such as code and style, so the caller can still show what was
// read.
TBarcodeScan Refuse(TBarcodeScan scan, const QString &message)
{
    scan.status = TBarcodeScan::Status::Refused;
    scan.message = message;
    return scan;
}

// Looks a colour or size part up; an empty string when it names exactly one row.
QString PartProblem(const TBarcodeMatch &match, const QString &part, const QString &notFound, const QString &what)
{
    // Zero rows gives the not-found text with the part appended, and two or more gives the
    // ambiguity message. Exactly one row gives an empty string.
    if (match.rows == 0)
        return notFound + part;
    if (match.rows > 1)
        return QStringLiteral("%1条码“%2”同时属于多个%1，请先在%1资料中改正！").arg(what, part);
    return QString();
}

QString NameOf(TOpData &op, const QString &sql, int key) { return op.ScalarText(sql, {key}); }

// Fills style (as stored), name and the colour and size names; the style may be unknown.
TBarcodeScan Complete(TBarcodeScan scan, TOpData &op)
{
    // An unknown style keeps the colour and size keys already set, but leaves their names empty.
    auto item = op.QueryDataParams(QStringLiteral("select cInvCode,cInvName from Inventory where cInvCode=?"), {scan.style});
    if (item->isEmpty()) {
        scan.status = TBarcodeScan::Status::UnknownStyle;
        scan.message = QStringLiteral("款号“%1”不在货品资料中！").arg(scan.style);
        return scan;
    }
    item->first();
    // The stored value replaces the one read from the code.
    scan.style = item->field(0)->asString();
    scan.styleName = item->field(1)->asString();
    scan.colorName = NameOf(op, QStringLiteral("select Name from Color where ColorID=?"), scan.colorId);
    scan.sizeName = NameOf(op, QStringLiteral("select Name from SizeTable where SizeID=?"), scan.sizeId);
    scan.status = TBarcodeScan::Status::Ok;
    scan.message.clear();
    return scan;
}

TBarcodeScan DecodeFromTable(TOpData &op, TBarcodeScan scan)
{
    auto row = op.QueryDataParams(QStringLiteral("select cinvcode,colorid,sizeid from ibarcode where cbarcode=?"),
                                  {scan.code});
    // Zero rows and duplicate rows for one code are refused alike.
    if (row->recordCount() != 1)
        return Refuse(scan, QStringLiteral("条码“%1”没有对应的货品，请在货品资料的“设置标准条码数据”中设置！").arg(scan.code));
    row->first();
    scan.style = row->field(0)->asString();
    scan.colorId = row->field(1)->asInteger();
    scan.sizeId = row->field(2)->asInteger();
    // A key of 0, or one with no row, counts as not set. Colour is tested first, so a code lacking
    // both is reported as lacking a colour.
    const bool colorKnown = scan.colorId != 0
        && op.ScalarInt(QStringLiteral("select count(*) from Color where ColorID=?"), {scan.colorId}) > 0;
    const bool sizeKnown = scan.sizeId != 0
        && op.ScalarInt(QStringLiteral("select count(*) from SizeTable where SizeID=?"), {scan.sizeId}) > 0;
    if (!colorKnown || !sizeKnown)
        return Refuse(scan, QStringLiteral("条码“%1”没有设置%2，请在货品资料的“设置标准条码数据”中设置！")
                                .arg(scan.code, !colorKnown ? QStringLiteral("颜色") : QStringLiteral("尺码")));
    return Complete(scan, op);
}

} // namespace

TBarcodeParts CutBarcode(const TBarcodeRule &rule, const QString &code)
{
    TBarcodeParts parts;
    // Parts whose rule is disabled stay empty with their flags false; DecodeBarcode refuses a
    // missing colour or size later.
    if (rule.scheme == TBarcodeRule::FixedPositions) {
        parts.style = Cut(code, rule.style.pos, rule.style.length);
        parts.colorRead = rule.color.enabled;
        parts.sizeRead = rule.size.enabled;
        parts.priceRead = rule.price.enabled;
        if (parts.colorRead)
            parts.color = Cut(code, rule.color.pos, rule.color.length);
        if (parts.sizeRead)
            parts.size = Cut(code, rule.size.pos, rule.size.length);
        if (parts.priceRead)
            parts.price = Cut(code, rule.price.pos, rule.price.length);
        return parts;
    }
    if (rule.scheme == TBarcodeRule::Separator) {
        // Without its separator a code has no style, and offsets counted from the start of the
        // code would read a colour and size out of the style's own characters.
        const int k = rule.separator.isEmpty() ? -1 : int(code.indexOf(rule.separator)) + 1;
        // Both a missing separator (indexOf -1, so k 0) and an empty separator (k -1) end up here.
        if (k <= 0) {
            parts.refusal = QStringLiteral("条码“%1”中没有分隔符“%2”，无法解析！").arg(code, rule.separator);
            return parts;
        }
        parts.style = code.left(k - 1);
        // The separator scheme always reads colour and size. A separator at the very start leaves
        // an empty style, which DecodeBarcode refuses.
        parts.colorRead = parts.sizeRead = true;
        parts.color = Cut(code, k + rule.sepColor.pos, rule.sepColor.length);
        parts.size = Cut(code, k + rule.sepSize.pos, rule.sepSize.length);
        parts.priceRead = rule.sepPrice.enabled;
        if (parts.priceRead)
            parts.price = Cut(code, k + rule.sepPrice.pos, rule.sepPrice.length);
        return parts;
    }
    parts.refusal = QStringLiteral("未知的条码方案：%1").arg(rule.scheme);
    return parts;
}

TBarcodeScan DecodeBarcode(const TBarcodeRule &rule, TOpData &op, const QString &code)
{
    TBarcodeScan scan;
    // Surrounding blanks are dropped before any lookup, and every message then quotes the trimmed
    // code.
    scan.code = code.trimmed();
    if (scan.code.isEmpty())
        return Refuse(scan, QStringLiteral("请扫描或输入条码！"));
    // The item-table scheme bypasses cutting, and its colour and size come from the table row.
    if (rule.scheme == TBarcodeRule::ItemTable)
        return DecodeFromTable(op, scan);

    const TBarcodeParts parts = CutBarcode(rule, scan.code);
    if (!parts.refusal.isEmpty())
        return Refuse(scan, parts.refusal);
    scan.style = parts.style;
    // A style made only of blanks is refused.
    if (scan.style.trimmed().isEmpty())
        return Refuse(scan, QStringLiteral("条码“%1”中没有款号，请检查条码解析规则！").arg(scan.code));
    // A line is one style in one colour, its quantity in one size: a code that leaves either
    // open would add a line that counts nothing anywhere.
    if (!parts.colorRead)
        return Refuse(scan, QStringLiteral("条码解析规则没有启用颜色解析，无法确定颜色！请在“设置条码解析规则”中启用颜色解析。"));
    if (!parts.sizeRead)
        return Refuse(scan, QStringLiteral("条码解析规则没有启用尺码解析，无法确定尺码！请在“设置条码解析规则”中启用尺码解析。"));
    // The flags can be set while the parts come out empty when the code is too short for the
    // rule's positions.
    if (parts.color.isEmpty())
        return Refuse(scan, QStringLiteral("条码“%1”中没有颜色部分，请检查条码解析规则！").arg(scan.code));
    if (parts.size.isEmpty())
        return Refuse(scan, QStringLiteral("条码“%1”中没有尺码部分，请检查条码解析规则！").arg(scan.code));

    TBarcodeSearch search(op);
    // Colour is resolved before size, so a code wrong in both reports the colour.
    const TBarcodeMatch color = search.FindColor(parts.color);
    QString problem = PartProblem(color, parts.color, QStringLiteral("无此颜色！"), QStringLiteral("颜色"));
    if (!problem.isEmpty())
        return Refuse(scan, problem);
    const TBarcodeMatch size = search.FindSize(parts.size);
    problem = PartProblem(size, parts.size, QStringLiteral("无此尺码！"), QStringLiteral("尺码"));
    if (!problem.isEmpty())
        return Refuse(scan, problem);
    scan.colorId = color.key;
    scan.sizeId = size.key;

    const QString priceText = parts.price.trimmed();
    // A rule that reads a price but finds only blanks leaves scan.price unset instead of refusing.
    // A non-numeric price is refused before ReadNumber, and ReadNumber's own problem text follows
    // the code.
    if (parts.priceRead && !priceText.isEmpty()) {
        if (!IsNumeric(priceText))
            return Refuse(scan, QStringLiteral("条码“%1”中的价格“%2”不是有效的数字！").arg(scan.code, parts.price));
        QString problem;
        const std::optional<double> price = ReadNumber(priceText, TNumberKind::Money, QStringLiteral("价格"), problem);
        if (!price)
            return Refuse(scan, QStringLiteral("条码“%1”中的").arg(scan.code) + problem);
        scan.price = price;
    }
    return Complete(scan, op);
}

TBarcodeScan DecodeBarcodeToLine(const TBarcodeRule &rule, TOpData &op, TDataSet &lines, const QString &code,
                                 const QString &discountText)
{
    TBarcodeScan scan = DecodeBarcode(rule, op, code);
    if (!scan.ok())
        return scan;
    // The size column is named from the key, so size 7 is "S_7". A missing column is refused
    // before the dataset is touched.
    TField *cell = lines.findField(QStringLiteral("S_%1").arg(scan.sizeId));
    if (!cell)
        return Refuse(scan, QStringLiteral("尺码“%1”不在本单的尺码列中，请关闭单据后重新打开！").arg(scan.sizeName));
    // A blank line the user had started is dropped, not posted empty; any other pending line is
    // settled first, as moving to another line would. A pending line that cannot be settled
    // stays as typed and the scan waits.
    try {
        // Exceptions from cancel or checkBrowseMode turn into refusals, and the scanned piece is
        // then not added.
        if (lines.state() == TDataSet::State::Insert
            && lines.fieldByName(QStringLiteral("cInvCode")).asString().trimmed().isEmpty())
            lines.cancel();
        else
            lines.checkBrowseMode();
    } catch (const AppError &e) {
        return Refuse(scan, e.message());
    } catch (const AbortError &) {
        return Refuse(scan, QString());
    }
    try {
        // An existing line of the same style and colour only gains one piece in this size's cell.
        if (lines.locate({QStringLiteral("cInvCode"), QStringLiteral("ColorID")}, {scan.style, scan.colorId}, true)) {
            lines.edit();
            cell->setValue(cell->asFloat() + 1);
            lines.post();
            return scan;
        }
        // cInvCode is set before the price and discount, so the values from the code and the
        // discount text overwrite what setting it filled in.
        lines.append();
        lines.fieldByName(QStringLiteral("cInvCode")).setValue(scan.style);
        lines.fieldByName(QStringLiteral("ColorID")).setValue(scan.colorId);
        cell->setValue(1);
        if (scan.price)
            if (TField *price = lines.findField(QStringLiteral("iPrice")))
                price->setValue(*scan.price);
        if (IsNumeric(discountText))
            if (TField *discount = lines.findField(QStringLiteral("iDiscount"))) {
                bool ok = false;
                const double value = discountText.toDouble(&ok);
                if (ok)
                    discount->setValue(value);
            }
        lines.post();
    } catch (const AppError &e) {
        // Cancelling the edit here is what keeps a half-written appended line out of the dataset.
        if (lines.isEditing())
            lines.cancel();
        return Refuse(scan, e.message());
    } catch (const AbortError &) {
        // The window has said why already.
        if (lines.isEditing())
            lines.cancel();
        return Refuse(scan, QString());
    }
    return scan;
}
