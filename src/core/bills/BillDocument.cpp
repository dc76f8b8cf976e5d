/*
 * Holds one stock bill of a given kind while it is worked on. The bill is a header dataset plus a
 * lines dataset of style, colour, price and one quantity column per size. Handlers attached to the
 * line fields fill names, quantities and amounts as values are typed, ask the caller through
 * onUnknownStyle, onColourOutsideStyle and onSizeOutsideStyle, and refuse or mark stock shortages.
 * save() checks the bill, then in one transaction takes the stored version off the stock, writes
 * the lines and header, and puts the new version on. Every stored change ends by loading the bill
 * again, or by clearing it after a delete. m_key, m_new, m_computing and the per-style caches are
 * shared by these paths and reset on each load or clear.
 */
#include "core/bills/BillDocument.h"
#include "core/bills/BillLines.h"
#include "core/bills/BillNumbers.h"
#include "core/bills/BillOperations.h"
#include "core/bills/StockEngine.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"
#include "core/foundation/AppError.h"
#include "core/masterdata/CustomerDiscount.h"

#include <QHash>
#include <cmath>

namespace {

// Computed fields are read-only for the user; the document lifts the mark while it writes them.
void SetComputed(TField *f, const QVariant &value)
{
    // A kind whose lines lack the column has no field, and there is nothing to set.
    if (!f)
        return;
    // The read-only mark is restored whether setValue succeeds or throws, so a failing write never
    // leaves a computed field open to the user.
    const bool readOnly = f->readOnly;
    f->readOnly = false;
    try {
        f->setValue(value);
    } catch (...) {
        f->readOnly = readOnly;
        throw;
    }
    f->readOnly = readOnly;
}

// The list is built once; the constructor marks each field in it read-only when the kind's lines
// have it.
const QStringList &ComputedLineFields()
{
    static const QStringList names{QStringLiteral("cInvName"), QStringLiteral("iNum"), QStringLiteral("iMoney"),
                                   QStringLiteral("iBMoney"), QStringLiteral("iCMoney")};
    return names;
}

// The key of a size cell in availableStockOfLines.
QString StockCellKey(const QString &style, int colorId, int sizeId)
{
    // The style is upper-cased so that codes differing only in case share one cell. For example,
    // "ab12", colour 3, size 5 and "AB12", 3, 5 give the same key.
    return style.toUpper() + QLatin1Char('\x1f') + QString::number(colorId) + QLatin1Char('\x1f') + QString::number(sizeId);
}

} // namespace

TBillDocument::TBillDocument(TOpData &op, TBillContext context, BillKind kind, int gridClientWidth, QObject *parent)
    : QObject(parent), m_op(op), m_context(std::move(context)), m_kind(BillKindInfo(kind))
{
    // A kind without stock-bill information cannot build its datasets.
    if (!m_kind.stockBill)
        throw AppError(QStringLiteral("指定的单据类型不存在，无法创建数据集！"));
    // Lines need size columns, so a set without a default size group gets the kind's own message.
    if (GetDefaultSizeGroup(m_op) == 0)
        throw AppError(m_kind.noSizeGroupMessage);
    // The line dataset must exist before its fields are marked and its handlers attached.
    CreateBillLineDataSet(m_op, m_lines, m_columns, m_kind.code(), gridClientWidth);
    for (const QString &name : ComputedLineFields())
        if (TField *f = m_lines.findField(name))
            f->readOnly = true;
    GuardBillNumberFields(m_lines);
    attachLineHandlers();
    // Key -1 opens the header with no row, so its columns and the dDate handler are in place
    // before any bill is shown.
    loadHeader(-1);
}

TBillDocument::~TBillDocument() = default;

// --- showing bills -------------------------------------------------------------------------------

void TBillDocument::loadHeader(int key)
{
    // m_headerColumns is captured from this query and is the column list writeHeader writes back.
    m_op.QueryInto(m_header, QStringLiteral("select * from %1 where %2=?").arg(m_kind.headerTable, m_kind.keyColumn), {key});
    m_headerColumns = m_header.fieldNames();
    GuardBillNumberFields(m_header);
    // A date in a closed month is refused as it is typed, not only when the bill is saved.
    if (TField *date = m_header.findField(QStringLiteral("dDate")))
        date->onValidate = [this](TField &, const QVariant &value) {
            const QDate day = value.toDate();
            // An empty or unparsable date is let through here; only a real day is checked against
            // the closing month.
            if (!day.isValid())
                return;
            if (auto refused = BillDateMessage(day, m_context))
                throw AppError(*refused);
        };
}

void TBillDocument::clear()
{
    loadHeader(-1);
    m_lines.emptyDataSet();
    // Merging the change log drops the deletions of the emptied rows, so hasUnsavedChanges counts
    // none after a clear.
    m_lines.mergeChangeLog();
    m_shortages.clear();
    m_styleColours.clear();
    m_styleSizes.clear();
    m_key = -1;
    m_new = false;
    m_headerAtStart = headerValues();
    Q_EMIT billChanged();
}

void TBillDocument::load(int key)
{
    loadHeader(key);
    // The document is cleared before throwing, so no lines of an earlier bill stay under a header
    // that is gone.
    if (m_header.isEmpty()) {
        clear();
        throw AppError(QStringLiteral("该单据不存在，可能已被其他用户删除！"));
    }
    LoadBillLines(m_op, m_lines, m_kind, key);
    m_shortages.clear();
    m_styleColours.clear();
    m_styleSizes.clear();
    m_key = key;
    m_new = false;
    m_headerAtStart = headerValues();
    // Only kinds that mark shortages rather than refuse them get marks on loading; refusing kinds
    // throw in validateSize instead.
    if (!m_kind.shortageStoreColumn.isEmpty() && !m_kind.refusesShortage)
        refreshShortages();
    Q_EMIT billChanged();
}

bool TBillDocument::loadByCode(const QString &code)
{
    // A kind without a prefix has no bill codes to search by.
    if (m_kind.prefix.isEmpty())
        return false;
    // When several bills share a code, the lowest key is loaded; a key of 0 or less is taken as
    // not found.
    const int key = m_op.ScalarInt(
        QStringLiteral("select %1 from %2 where cCode=? order by %1").arg(m_kind.keyColumn, m_kind.headerTable), {code});
    if (key <= 0)
        return false;
    load(key);
    return true;
}

void TBillDocument::newBill(const QDate &today)
{
    clear();
    // Both counters in one commit: each commit waits for the disk.
    TTransaction counters(m_op.database());
    // The key counter and the code counter are taken in one transaction before the header row
    // exists, so a failure adds no half-filled row.
    const int key = m_op.GetNextID(m_kind.keyCounter);
    // Opening-stock bills get no code and no date; they carry the begin month in cMonth instead.
    // Other bills are numbered per prefix and yyMM of the given day.
    const QString code = m_kind.opening ? QString() : m_op.GetNextBillCode(m_kind.prefix, today.toString(QStringLiteral("yyMM")));
    counters.commit();
    m_header.append();
    // Fields that this kind's header lacks are skipped, so the same list serves every kind.
    auto set = [&](const char *name, const QVariant &value) {
        if (TField *f = m_header.findField(QLatin1String(name)))
            f->setValue(value);
    };
    set(m_kind.keyColumn.toLatin1().constData(), key);
    set("cUserName", m_context.userName);
    set("iFlag", 0);
    set("iAuditing", 0);
    set("iNum", 0.0);
    set("iMoney", 0.0);
    set("iCashMoney", 0.0);
    set("iTotalMoney", 0.0);
    set("iCash", 0);
    if (m_kind.opening) {
        set("cMonth", m_context.beginMonth);
    } else {
        set("dDate", today);
        set("cCode", code);
    }
    m_key = key;
    m_new = true;
    m_headerAtStart = headerValues();
    Q_EMIT billChanged();
}

bool TBillDocument::canModify() const { return hasBill() && (m_new || CanModifyBill(m_header, m_context)); }

bool TBillDocument::hasUnsavedChanges() const
{
    // The blank line is already in the change log as an insert; it does not count.
    const bool blank = isBlankNewLine();
    // A blank new row sits in the change log as one insert. With nothing else typed, the count is
    // 1 - 1 = 0.
    const int changes = m_lines.changeCount() - (blank ? 1 : 0);
    return m_new || m_header.isEditing() || (m_lines.isEditing() && !blank) || changes > 0;
}

QVector<QVariant> TBillDocument::headerValues() const
{
    QVector<QVariant> values;
    // Without a header row the snapshot is empty; hasTypedChanges compares against that.
    if (!m_header.active() || m_header.isEmpty())
        return values;
    for (int i = 0; i < m_header.fieldCount(); ++i)
        values << m_header.field(i)->value();
    return values;
}

void TBillDocument::markTypingStart() { m_headerAtStart = headerValues(); }

bool TBillDocument::hasTypedChanges() const
{
    const bool blank = isBlankNewLine();
    if (m_lines.changeCount() - (blank ? 1 : 0) > 0 || (m_lines.isEditing() && !blank))
        return true;
    const QVector<QVariant> now = headerValues();
    // A different length means a header row appeared or went away. That counts as a change unless
    // there is now no row.
    if (now.size() != m_headerAtStart.size())
        return !now.isEmpty();
    for (int i = 0; i < now.size(); ++i) {
        const QVariant &a = now.at(i), &b = m_headerAtStart.at(i);
        // Null and non-null differ; two nulls are equal even when their types differ; otherwise
        // the values are compared.
        if (a.isNull() != b.isNull() || (!a.isNull() && a != b))
            return true;
    }
    return false;
}

bool TBillDocument::isBlankNewLine() const
{
    // Only a row being inserted can be blank. It is blank while its style and every size cell are
    // null or whitespace, whatever the other fields hold.
    if (m_lines.state() != TDataSet::State::Insert)
        return false;
    for (int i = 0; i < m_lines.fieldCount(); ++i) {
        const TField *f = m_lines.field(i);
        if ((f->fieldName().compare(QLatin1String("cInvCode"), Qt::CaseInsensitive) == 0 || IsSizeField(f->fieldName()))
            && !f->isNull() && !f->asString().trimmed().isEmpty())
            return false;
    }
    return true;
}

// --- lines ---------------------------------------------------------------------------------------

void TBillDocument::requirePartnerFirst()
{
    // Kinds without a partner message or column, or a document with no header row, do not require
    // a partner.
    if (m_kind.partnerFirstMessage.isEmpty() || m_kind.partnerColumn.isEmpty() || m_header.isEmpty())
        return;
    const TField &partner = m_header.fieldByName(m_kind.partnerColumn);
    if (partner.isNull() || partner.asInteger() == 0)
        throw AppError(m_kind.partnerFirstMessage);
}

void TBillDocument::attachLineHandlers()
{
    // Throwing here stops the new or edited line before the dataset changes state.
    m_lines.beforeInsert = [this](TDataSet &) { requirePartnerFirst(); };
    m_lines.beforeEdit = [this](TDataSet &) { requirePartnerFirst(); };
    TField &style = m_lines.fieldByName(QStringLiteral("cInvCode"));
    style.onValidate = [this](TField &, const QVariant &value) {
        const QString code = value.toString().trimmed();
        // An empty code, or one that names an existing style, passes.
        if (code.isEmpty() || InventoryExists(m_op, code))
            return;
        // The caller may create the style; it is looked up again, so a handler that returns true
        // without creating it is still refused.
        if (onUnknownStyle && onUnknownStyle(code) && InventoryExists(m_op, code))
            return;
        // Abort stops the assignment without a message, so the cell keeps its previous value.
        Abort();
    };
    style.onChange = [this](TField &f) { fillStyle(f); };
    // Size columns are found by name, so every size column of the kind gets the same pair of
    // handlers.
    for (int i = 0; i < m_lines.fieldCount(); ++i) {
        TField *f = m_lines.field(i);
        if (IsSizeField(f->fieldName())) {
            f->onValidate = [this](TField &field, const QVariant &value) { validateSize(field, value); };
            f->onChange = [this](TField &field) { onSizeChanged(field); };
        }
    }
    for (const char *name : {"iPrice", "iDiscount"})
        if (TField *f = m_lines.findField(QLatin1String(name)))
            f->onChange = [this](TField &) { recomputeLine(); };
    m_lines.fieldByName(QStringLiteral("ColorID")).onValidate = [this](TField &, const QVariant &value) { validateColour(value); };
    if (TField *discount = m_lines.findField(QStringLiteral("iDiscount")))
        discount->onValidate = [this](TField &, const QVariant &value) { validateDiscount(value); };
}

QList<int> TBillDocument::styleColours(const QString &style)
{
    // Cached under the trimmed, upper-cased code and cleared on every load or clear, so one bill
    // asks the database at most once per style.
    const QString key = style.trimmed().toUpper();
    auto it = m_styleColours.find(key);
    if (it == m_styleColours.end())
        it = m_styleColours.insert(key, StyleColourIds(m_op, style.trimmed()));
    return *it;
}

QList<int> TBillDocument::styleSizes(const QString &style)
{
    const QString key = style.trimmed().toUpper();
    auto it = m_styleSizes.find(key);
    if (it == m_styleSizes.end())
        it = m_styleSizes.insert(key, StyleSizeIds(m_op, style.trimmed()));
    return *it;
}

void TBillDocument::validateColour(const QVariant &value)
{
    // No caller callback, a cleared colour, or a colour set by fillStyle (m_computing) is not
    // checked.
    if (!onColourOutsideStyle || value.isNull() || m_computing)
        return;
    const QString style = m_lines.fieldByName(QStringLiteral("cInvCode")).asString().trimmed();
    if (style.isEmpty())
        return;
    const QList<int> colours = styleColours(style);
    const int colour = value.toInt();
    // A style that names no colours takes any colour.
    if (colours.isEmpty() || colours.contains(colour))
        return;
    const TField &current = m_lines.fieldByName(QStringLiteral("ColorID"));
    // Re-validating the colour the line already has does not ask again.
    if (!current.isNull() && current.asInteger() == colour)
        return;
    if (!onColourOutsideStyle(style, colour))
        Abort();
}

void TBillDocument::validateDiscount(const QVariant &value)
{
    // A discount cleared makes the line's amount its list amount; a number must be a factor.
    if (value.isNull() || m_computing)
        return;
    bool ok = false;
    const double discount = value.toDouble(&ok);
    if (!ok || !IsValidDiscount(discount))
        throw AppError(kDiscountHint);
}

double TBillDocument::customerDiscount() const
{
    // No header row, or a kind without CustomerID, prices as customer 0.
    const int customer = m_header.isEmpty() || !m_header.findField(QStringLiteral("CustomerID"))
                             ? 0
                             : m_header.fieldByName(QStringLiteral("CustomerID")).asInteger();
    return GetCustomerDiscount(m_op, customer);
}

int TBillDocument::linesPricedForOtherCustomer() const
{
    if (!m_kind.salesColumns || m_lines.recordCount() == 0)
        return 0;
    // Lines with an empty style are skipped; a null discount always counts as priced for someone
    // else.
    const double wanted = customerDiscount();
    const int discountIndex = m_lines.fieldIndex(QStringLiteral("iDiscount"));
    const int styleIndex = m_lines.fieldIndex(QStringLiteral("cInvCode"));
    int count = 0;
    for (int row = 0; row < m_lines.recordCount(); ++row) {
        if (m_lines.valueAt(row, styleIndex).toString().trimmed().isEmpty())
            continue;
        const QVariant d = m_lines.valueAt(row, discountIndex);
        // Discounts are compared to four decimals. For example, 0.85 and 0.85000001 both round to
        // 8500 and match.
        if (d.isNull() || std::llround(d.toDouble() * 10000) != std::llround(wanted * 10000))
            ++count;
    }
    return count;
}

void TBillDocument::repriceForCustomer()
{
    if (!m_kind.salesColumns)
        return;
    // The grid's blank row would otherwise be posted as a priced line.
    if (isBlankNewLine())
        m_lines.cancel();
    m_lines.checkBrowseMode();
    const double discount = customerDiscount();
    const TDataSet::Bookmark at = m_lines.bookmark();
    for (m_lines.first(); !m_lines.eof(); m_lines.next()) {
        if (m_lines.fieldByName(QStringLiteral("cInvCode")).asString().trimmed().isEmpty())
            continue;
        m_lines.edit();
        // Setting the discount fires recomputeLine through its onChange, so each line's amount
        // follows.
        m_lines.fieldByName(QStringLiteral("iDiscount")).setValue(discount);
        m_lines.post();
    }
    // The bookmark is taken after the blank row is cancelled, so the cursor returns to a row that
    // still exists.
    m_lines.gotoBookmark(at);
}

QString TBillDocument::reversalCounterpartCode() const
{
    if (!hasBill() || m_new || m_kind.prefix.isEmpty() || !m_header.findField(QStringLiteral("iFlag")))
        return QString();
    // A bill with iFlag 2 names its counterpart through iReferID. For iFlag 1, the counterpart is
    // the lowest-keyed bill with iFlag 2 whose iReferID is this key; any other flag has none.
    const int flag = m_header.fieldByName(QStringLiteral("iFlag")).asInteger();
    if (flag == 2)
        return m_op.ScalarText(QStringLiteral("select cCode from %1 where %2=?").arg(m_kind.headerTable, m_kind.keyColumn),
                               {m_header.fieldByName(QStringLiteral("iReferID")).asInteger()});
    if (flag == 1)
        return m_op.ScalarText(QStringLiteral("select cCode from %1 where iReferID=? and iFlag=2 order by %2")
                                   .arg(m_kind.headerTable, m_kind.keyColumn),
                               {m_key});
    return QString();
}

void TBillDocument::fillStyle(TField &styleField)
{
    const QString code = styleField.asString().trimmed();
    if (code.isEmpty())
        return;
    const QVariantList item = GetInventoryValues(
        m_op, code, {QStringLiteral("cInvName"), m_kind.priceColumn, QStringLiteral("iInvCPrice")});
    SetComputed(m_lines.findField(QStringLiteral("cInvName")), item.at(0));
    // While m_computing is set, the price and discount changes below do not recompute one by one,
    // and the colour check lets the default colour through.
    m_computing = true;
    try {
        m_lines.fieldByName(QStringLiteral("iPrice")).setValue(item.at(1));
        if (m_kind.salesColumns) {
            m_lines.fieldByName(QStringLiteral("iCPrice")).setValue(item.at(2));
            const int customer = m_header.isEmpty() ? 0 : m_header.fieldByName(QStringLiteral("CustomerID")).asInteger();
            m_lines.fieldByName(QStringLiteral("iDiscount")).setValue(GetCustomerDiscount(m_op, customer));
        }
        // A new line takes the style's first colour; a style that names no colours, the one
        // the user last entered.
        TField &color = m_lines.fieldByName(QStringLiteral("ColorID"));
        // A colour already on the line is kept when the style is changed.
        if (color.isNull()) {
            const QList<int> colours = styleColours(code);
            if (!colours.isEmpty())
                color.setValue(colours.first());
            else if (defaultColorId != -1)
                color.setValue(defaultColorId);
        }
    } catch (...) {
        m_computing = false;
        throw;
    }
    m_computing = false;
    // One recompute after all the fields are filled, with the new price, discount and colour.
    recomputeLine();
}

void TBillDocument::recomputeLine()
{
    // Skipped during fillStyle, and when the row is not being edited, because computed fields can
    // only be written in an edit.
    if (m_computing || !m_lines.isEditing())
        return;
    const double quantity = SumSizeColumns(m_lines);
    SetComputed(m_lines.findField(QStringLiteral("iNum")), quantity);
    const double price = m_lines.fieldByName(QStringLiteral("iPrice")).asFloat();
    // For a non-sales kind, the amount is quantity × price.
    if (!m_kind.salesColumns) {
        SetComputed(m_lines.findField(QStringLiteral("iMoney")), quantity * price);
        return;
    }
    SetComputed(m_lines.findField(QStringLiteral("iBMoney")), quantity * price);
    SetComputed(m_lines.findField(QStringLiteral("iCMoney")), quantity * m_lines.fieldByName(QStringLiteral("iCPrice")).asFloat());
    const TField &discount = m_lines.fieldByName(QStringLiteral("iDiscount"));
    // For a sales kind, 3 pieces at 100 with discount 0.8 give a list amount (iBMoney) of 300 and
    // an amount (iMoney) of 240. With no discount, iMoney is 300.
    SetComputed(m_lines.findField(QStringLiteral("iMoney")),
                discount.isNull() ? quantity * price : quantity * price * discount.asFloat());
}

void TBillDocument::onSizeChanged(TField &f)
{
    // Size rows hold two decimals: the cell takes the value that will be stored.
    if (!f.isNull() && std::isfinite(f.asFloat())) {
        // Setting the rounded value fires this handler again (and validateSize with it), and that
        // second pass recomputes and marks.
        const double rounded = RoundQuantity(f.asFloat());
        if (rounded != f.asFloat()) {
            f.setValue(rounded);
            return;   // the change of the rounded value recomputes
        }
    }
    recomputeLine();
    // recNo is 1-based and valueAt is 0-based, hence the -1.
    if (!m_kind.shortageStoreColumn.isEmpty() && !m_kind.refusesShortage)
        markShortage(m_lines.recNo() - 1, f.index());
}

int TBillDocument::storeForShortage() const
{
    // 0 means no store to compare with: the kind has no store column, or there is no header row.
    if (m_kind.shortageStoreColumn.isEmpty() || m_header.isEmpty())
        return 0;
    return m_header.fieldByName(m_kind.shortageStoreColumn).asInteger();
}

double TBillDocument::otherLinesQuantity(const QString &style, int colorId, int sizeFieldIndex) const
{
    const int styleIndex = m_lines.fieldIndex(QStringLiteral("cInvCode"));
    const int colorIndex = m_lines.fieldIndex(QStringLiteral("ColorID"));
    // The current row is left out because its new value is passed in separately, and valueAt may
    // still hold the old one.
    const int current = m_lines.recNo() - 1;
    double sum = 0;
    for (int row = 0; row < m_lines.recordCount(); ++row) {
        if (row == current)
            continue;
        if (m_lines.valueAt(row, styleIndex).toString().compare(style, Qt::CaseInsensitive) == 0
            && m_lines.valueAt(row, colorIndex).toInt() == colorId)
            sum += m_lines.valueAt(row, sizeFieldIndex).toDouble();
    }
    return sum;
}

void TBillDocument::validateSize(TField &f, const QVariant &value)
{
    RequireCellQuantity(value);
    // A size the style is not made in is asked about once, when the cell first gets a quantity.
    if (onSizeOutsideStyle && !value.isNull() && (f.isNull() || f.asFloat() == 0) && value.toDouble() != 0) {
        // The question is asked only when a cell with no quantity gets a nonzero one. Going from 0
        // to 2 asks; going from 2 to 3 does not.
        const QString style = m_lines.fieldByName(QStringLiteral("cInvCode")).asString().trimmed();
        const QList<int> sizes = style.isEmpty() ? QList<int>() : styleSizes(style);
        const int sizeId = SizeIdOfField(f.fieldName());
        // A style that names no sizes takes any size; the callback returning false aborts the
        // value.
        if (!sizes.isEmpty() && !sizes.contains(sizeId) && !onSizeOutsideStyle(style, sizeId))
            Abort();
    }
    // Kinds that only mark shortages skip the refusal, and clearing a cell is never short.
    if (!m_kind.refusesShortage || value.isNull())
        return;
    const int store = storeForShortage();
    // Before a store is chosen there is nothing to compare with; the save checks again.
    if (store == 0)
        return;
    const QString style = m_lines.fieldByName(QStringLiteral("cInvCode")).asString();
    const int color = m_lines.fieldByName(QStringLiteral("ColorID")).asInteger();
    const int sizeId = SizeIdOfField(f.fieldName());
    // The other lines of this bill with the same style, colour and size take from the same stock.
    const double wanted = RoundQuantity(value.toDouble()) + otherLinesQuantity(style, color, f.index());
    // Quantities are compared in hundredths, rounded to whole numbers. With 5 available, 3 typed
    // here and 3 in another line of the same cell, 500 < 600 and the value is refused.
    if (std::llround(availableStock(style, color, sizeId, store) * 100) < std::llround(wanted * 100))
        throw AppError(QStringLiteral("库存数量不足！"));
}

double TBillDocument::availableStock(const QString &style, int colorId, int sizeId, int storeId) const
{
    // On-hand stock of the cell from the stock engine, which includes this bill if it is stored
    // and audited.
    double available = TStockEngine(m_op, m_context).OnHandQuantity(style, colorId, sizeId, storeId);
    // A new bill has nothing stored, so the on-hand figure stands.
    if (m_new || m_key <= 0)
        return available;
    auto stored = m_op.QueryDataParams(
        QStringLiteral("select * from %1 where %2=? and iAuditing=1").arg(m_kind.headerTable, m_kind.keyColumn), {m_key});
    if (stored->isEmpty())
        return available;
    // All lines of the stored bill for this style, colour and size, summed over that size's rows.
    const double own = m_op.ScalarFloat(QStringLiteral("select sum(s.iNum) from %1 d inner join %2 s on s.%3=d.%3 and"
                                                       " s.ItemNo=d.ItemNo where d.%3=? and d.cInvCode=? and d.ColorID=?"
                                                       " and s.SizeID=?")
                                            .arg(m_kind.lineTable(), m_kind.sizeTable(), m_kind.keyColumn),
                                        {m_key, style, colorId, sizeId});
    // Each side of the bill that uses this store gives back sign × own, so the lines are compared
    // with stock without the stored bill's own effect.
    for (const TStockSide &side : m_kind.stockSides)
        if (stored->fieldByName(side.storeColumn).asInteger() == storeId)
            available -= side.sign * own;
    return available;
}

void TBillDocument::markShortage(int viewRow, int sizeFieldIndex)
{
    const QString style = m_lines.valueAt(viewRow, m_lines.fieldIndex(QStringLiteral("cInvCode"))).toString();
    const int color = m_lines.valueAt(viewRow, m_lines.fieldIndex(QStringLiteral("ColorID"))).toInt();
    const int sizeId = SizeIdOfField(m_lines.field(sizeFieldIndex)->fieldName());
    const QVariant quantity = m_lines.valueAt(viewRow, sizeFieldIndex);
    if (style.isEmpty())
        return;
    // The bill's lines of one style, colour and size take from the same stock: the cell is short
    // when they are together, as the save's check counts them.
    const double wanted = (quantity.isNull() ? 0.0 : quantity.toDouble()) + otherLinesQuantity(style, color, sizeFieldIndex);
    // A cleared cell is still checked while other lines of the cell want stock. A cell that is
    // cleared with nothing elsewhere is unmarked.
    const bool shortOf = (!quantity.isNull() || wanted != 0)
                         && std::llround(availableStock(style, color, sizeId, storeForShortage()) * 100)
                                < std::llround(wanted * 100);
    // The mark is set to 1 or reset to 0, so a cell that is no longer short loses its mark.
    m_shortages.Mark(style, color, shortOf ? 1 : 0, sizeId);
}

QHash<QString, double> TBillDocument::availableStockOfLines(int storeId) const
{
    QHash<QString, double> available;
    QStringList styles;
    const int styleIndex = m_lines.fieldIndex(QStringLiteral("cInvCode"));
    // Distinct styles are collected case-insensitively, and the first spelling is kept.
    for (int row = 0; row < m_lines.recordCount(); ++row) {
        const QString style = m_lines.valueAt(row, styleIndex).toString();
        if (!style.isEmpty() && !styles.contains(style, Qt::CaseInsensitive))
            styles << style;
    }
    // Each statement binds the store plus at most 400 codes, which keeps the number of bound
    // parameters bounded however many styles the bill has.
    constexpr int kStylesPerStatement = 400;
    for (qsizetype at = 0; at < styles.size(); at += kStylesPerStatement) {
        const QStringList slice = styles.mid(at, kStylesPerStatement);
        QVariantList params{storeId};
        for (const QString &s : slice)
            params << s;
        SqliteStatement st(m_op.database(), QStringLiteral("select cInvCode, ColorID, SizeID, iNum from OnHand where StoreID=? and cInvCode in (%1)")
                                                .arg(QStringList(slice.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        st.bind(params);
        // Rows are added into the cell's total; codes differing only in case fall into the same
        // upper-cased key.
        while (st.step())
            available[StockCellKey(st.rawValue(0).toString(), st.rawValue(1).toInt(), st.rawValue(2).toInt())] += st.rawValue(3).toDouble();
    }
    if (m_new || m_key <= 0)
        return available;
    // What the stored bill took from this store while it counts goes back to it, as in availableStock.
    auto stored = m_op.QueryDataParams(
        QStringLiteral("select * from %1 where %2=? and iAuditing=1").arg(m_kind.headerTable, m_kind.keyColumn), {m_key});
    if (stored->isEmpty())
        return available;
    // The signs of all sides using this store are summed. A bill moving goods out of and into the
    // same store nets to 0 and changes nothing.
    int sign = 0;
    for (const TStockSide &side : m_kind.stockSides)
        if (stored->fieldByName(side.storeColumn).asInteger() == storeId)
            sign += side.sign;
    // When no side of the stored bill uses this store, its lines did not affect it.
    if (sign == 0)
        return available;
    // The stored bill's own quantities per cell are taken back out of the on-hand totals, as
    // availableStock does for one cell.
    SqliteStatement own(m_op.database(), QStringLiteral("select d.cInvCode, d.ColorID, s.SizeID, sum(s.iNum) from %1 d inner join %2 s"
                                                        " on s.%3=d.%3 and s.ItemNo=d.ItemNo where d.%3=?"
                                                        " group by d.cInvCode, d.ColorID, s.SizeID")
                                             .arg(m_kind.lineTable(), m_kind.sizeTable(), m_kind.keyColumn));
    own.bind({m_key});
    while (own.step())
        available[StockCellKey(own.rawValue(0).toString(), own.rawValue(1).toInt(), own.rawValue(2).toInt())] -= sign * own.rawValue(3).toDouble();
    return available;
}

void TBillDocument::refreshShortages()
{
    m_shortages.clear();
    if (m_kind.shortageStoreColumn.isEmpty() || m_lines.recordCount() == 0)
        return;
    // One read of the stock for the whole bill, not one per cell: a bill of many lines shows at once.
    const QHash<QString, double> available = availableStockOfLines(storeForShortage());
    const int styleIndex = m_lines.fieldIndex(QStringLiteral("cInvCode"));
    const int colorIndex = m_lines.fieldIndex(QStringLiteral("ColorID"));
    // Lines of one style, colour and size are summed first: together they take from one stock.
    struct Cell {
        QString style;
        int color = 0;
        int sizeId = 0;
        double wanted = 0;
    };
    // Wanted quantities per cell, summed over all lines before any comparison, since the lines
    // share one stock.
    QHash<QString, Cell> cells;
    for (int row = 0; row < m_lines.recordCount(); ++row) {
        const QString style = m_lines.valueAt(row, styleIndex).toString();
        if (style.isEmpty())
            continue;
        const int color = m_lines.valueAt(row, colorIndex).toInt();
        for (int i = 0; i < m_lines.fieldCount(); ++i) {
            const int sizeId = SizeIdOfField(m_lines.field(i)->fieldName());
            const QVariant quantity = m_lines.valueAt(row, i);
            // A sizeId of 0 means the column is not a size column; empty cells add nothing.
            if (sizeId == 0 || quantity.isNull())
                continue;
            Cell &cell = cells[StockCellKey(style, color, sizeId)];
            cell.style = style;
            cell.color = color;
            cell.sizeId = sizeId;
            cell.wanted += quantity.toDouble();
        }
    }
    // A cell with no on-hand row reads 0, so any positive quantity there is marked short.
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (std::llround(available.value(it.key()) * 100) < std::llround(it->wanted * 100))
            m_shortages.Mark(it->style, it->color, 1, it->sizeId);
}

void TBillDocument::appendLine(const QString &style, int colorId, const QList<QPair<int, double>> &sizes,
                               std::optional<double> price, int *refusedSize)
{
    // The empty line a grid starts under the last one is replaced, not posted empty.
    if (isBlankNewLine())
        m_lines.cancel();
    // The new row goes through the same field handlers as typing, so the style check, fillStyle,
    // the colour check and the size checks all apply.
    m_lines.append();
    try {
        // Setting the style runs fillStyle, which fills the price from the style; a price passed
        // in is set afterwards and overrides it.
        m_lines.fieldByName(QStringLiteral("cInvCode")).setValue(style);
        m_lines.fieldByName(QStringLiteral("ColorID")).setValue(colorId);
        // Without a price, the line keeps the style's own price from fillStyle.
        if (price)
            m_lines.fieldByName(QStringLiteral("iPrice")).setValue(*price);
        for (int i = 0; i < sizes.size(); ++i) {
            // This records which entry was being set when a check throws. For sizes (5, 2) then
            // (7, 1), a refusal at size 7 leaves 1.
            if (refusedSize)
                *refusedSize = i;
            TField *cell = m_lines.findField(SizeFieldName(sizes.at(i).first));
            if (!cell)
                throw AppError(QStringLiteral("没有这个尺码：%1").arg(sizes.at(i).first));
            const double quantity = sizes.at(i).second;
            // Quantities add to what the cell holds, so a size that is listed twice sums.
            cell->setValue(cell->isNull() ? quantity : cell->asFloat() + quantity);
        }
        if (refusedSize)
            *refusedSize = -1;
        m_lines.post();
    } catch (...) {
        // A refused line is dropped rather than left half-filled in the grid.
        if (m_lines.isEditing())
            m_lines.cancel();
        throw;
    }
}

// --- checks and writing --------------------------------------------------------------------------

std::optional<TBillProblem> TBillDocument::check()
{
    // Checks run from header to lines, quantity, numbers and stock, and the first problem found is
    // returned.
    if (!hasBill())
        return TBillProblem{QStringLiteral("没有单据！"), QString(), 0};
    // The header is checked first, so a missing partner or a closed date is reported before any
    // line problem.
    if (auto p = CheckBillHeader(m_kind, m_header, m_context))
        return p;
    if (auto p = CheckBillLines(m_lines))
        return p;
    if (auto p = CheckBillHasQuantity(m_lines))
        return p;
    if (auto p = CheckBillNumbers(m_header, m_lines))
        return p;
    return checkStock();
}

std::optional<TBillProblem> TBillDocument::checkStock()
{
    // Kinds that only mark shortages are not refused here.
    if (!m_kind.refusesShortage)
        return std::nullopt;
    // The store may have changed since the quantities were typed: every cell is checked again,
    // with the quantities of all lines of the same style, colour and size together.
    const int store = storeForShortage();
    // Quantities are added up per cell row by row, and each running total is compared. The problem
    // points at the row where the total first exceeds the stock: with 4 available and rows of 3
    // and 2, it points at the second row.
    const int styleIndex = m_lines.fieldIndex(QStringLiteral("cInvCode"));
    const int colorIndex = m_lines.fieldIndex(QStringLiteral("ColorID"));
    QHash<QString, double> wanted;
    for (int row = 0; row < m_lines.recordCount(); ++row)
        for (int i = 0; i < m_lines.fieldCount(); ++i) {
            if (!IsSizeField(m_lines.field(i)->fieldName()) || m_lines.valueAt(row, i).isNull())
                continue;
            const QString style = m_lines.valueAt(row, styleIndex).toString();
            const int color = m_lines.valueAt(row, colorIndex).toInt();
            const int sizeId = SizeIdOfField(m_lines.field(i)->fieldName());
            // The key is upper-cased, so lines differing only in the case of the style share one
            // total.
            double &sum = wanted[style.toUpper() + QLatin1Char('\t') + QString::number(color) + QLatin1Char('\t') + QString::number(sizeId)];
            sum += m_lines.valueAt(row, i).toDouble();
            // Rows are reported 1-based.
            if (std::llround(availableStock(style, color, sizeId, store) * 100) < std::llround(sum * 100))
                return TBillProblem{QStringLiteral("库存数量不足！"), m_lines.field(i)->fieldName(), row + 1};
        }
    return std::nullopt;
}

std::optional<TBillProblem> TBillDocument::checkCurrentLine()
{
    // With no lines there is no current line to check.
    if (m_lines.isEmpty())
        return std::nullopt;
    if (m_lines.fieldByName(QStringLiteral("cInvCode")).asString().trimmed().isEmpty())
        return TBillProblem{QStringLiteral("款号不能为空"), QStringLiteral("cInvCode"), m_lines.recNo()};
    if (m_lines.fieldByName(QStringLiteral("ColorID")).isNull())
        return TBillProblem{QStringLiteral("颜色不为能空"), QStringLiteral("ColorID"), m_lines.recNo()};
    return std::nullopt;
}

QList<int> TBillDocument::partnerIds() const
{
    if (m_kind.partnerColumn.isEmpty() || m_header.isEmpty())
        return {};
    return {m_header.fieldByName(m_kind.partnerColumn).asInteger()};
}

void TBillDocument::writeHeader()
{
    // The header columns from the last query are written back in that order.
    QStringList names;
    QVariantList values;
    for (const QString &column : m_headerColumns) {
        names << column;
        values << m_header.fieldByName(column).value();
    }
    // A new bill inserts every header column, its key included.
    if (m_new) {
        m_op.ExecCommandParams(QStringLiteral("insert into %1(%2) values(%3)")
                                   .arg(m_kind.headerTable, names.join(QLatin1Char(',')),
                                        QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                               values);
        return;
    }
    QStringList assignments;
    for (const QString &n : names)
        assignments << n + QStringLiteral("=?");
    // The key binds to the last placeholder, after every assignment.
    values << m_key;
    // Only a bill that is still unreversed is written: a reversal by someone else since it was
    // shown wins over this save.
    SqliteStatement update(m_op.database(), QStringLiteral("update %1 set %2 where %3=? and coalesce(iFlag,0)=0")
                                                 .arg(m_kind.headerTable, assignments.join(QLatin1Char(',')), m_kind.keyColumn));
    // The guard makes the update change no row once iFlag is set, for example by a reversal made
    // elsewhere.
    update.bind(values);
    update.run();
    // No row changed means the bill is reversed or no longer there, and the save stops inside its
    // transaction.
    if (update.changes() != 1)
        throw AppError(QStringLiteral("该单据已被冲红，不能再作改动！"));
}

void TBillDocument::save()
{
    if (!hasBill())
        throw AppError(QStringLiteral("没有单据！"));
    // The empty line a grid starts under the last one is no line of the bill.
    if (isBlankNewLine())
        m_lines.cancel();
    // Pending edits are posted first, so the checks and the write see every typed value.
    m_lines.checkBrowseMode();
    m_header.checkBrowseMode();
    // Checks run before any counter or stock is touched, so a refused bill writes nothing.
    if (auto problem = check())
        throw AppError(problem->message);

    // The header as typed before the save fills totals and flags in it, so a failure can put it
    // back.
    const QVector<QVariant> typed = [&] {
        QVector<QVariant> v;
        for (int i = 0; i < m_header.fieldCount(); ++i)
            v << m_header.field(i)->value();
        return v;
    }();
    // The operations work on the same connection, so they join the transaction opened below.
    TBillOperations operations(m_op, m_context);
    try {
        TTransaction transaction(m_op.database());
        QStringList styles;
        QList<int> partners = {};
        // For a stored bill, its old styles and partner are collected and its old quantities are
        // taken off the stock before the new lines replace them.
        if (!m_new) {
            operations.RequireModifiable(m_kind, m_key);
            styles = GetBillStyles(m_op, m_kind, m_key);
            partners << operations.StoredPartner(m_kind, m_key);
            // Taking the stored bill off (-1) and putting the new version on (+1) in one
            // transaction leaves the stock changed by the difference only.
            operations.ApplyToStock(m_kind, m_key, -1);
        }
        // Lines are written before the totals, since iNum and iMoney are summed from the stored
        // lines.
        SaveBillLines(m_op, m_lines, m_kind, m_key, m_kind.lineFields);
        m_header.edit();
        // Header totals come from what was stored, not from the grid's computed fields.
        m_header.fieldByName(QStringLiteral("iNum")).setValue(
            SumOfColumn(m_op, m_kind.lineTable(), QStringLiteral("iNum"), m_key, m_kind.keyColumn));
        m_header.fieldByName(QStringLiteral("iMoney")).setValue(
            SumOfColumn(m_op, m_kind.lineTable(), QStringLiteral("iMoney"), m_key, m_kind.keyColumn));
        PrepareHeaderForSave(m_kind, m_header);
        // Auditable kinds are saved audited, and that is the state that counts in the stock.
        if (m_kind.auditable)
            m_header.fieldByName(QStringLiteral("iAuditing")).setValue(1);
        m_header.post();
        writeHeader();
        // Styles and partners of both the old and the new version are passed on, so a style
        // removed from the bill is updated too.
        styles << GetBillStyles(m_op, m_kind, m_key);
        partners << partnerIds();
        operations.ApplyToStock(m_kind, m_key, +1);
        // Runs after the stock has changed, with the combined lists.
        operations.AfterCountChanged(m_kind, styles, partners);
        transaction.commit();
    } catch (...) {
        // The bill stays as typed, for correction; only what the save filled in is undone.
        if (!m_header.isEditing())
            m_header.edit();
        // Every header field is restored, the filled totals and the audit mark included, so the
        // user corrects the bill as typed.
        for (int i = 0; i < m_header.fieldCount(); ++i)
            m_header.field(i)->setValue(typed.at(i));
        m_header.post();
        throw;
    }
    m_new = false;
    const int key = m_key;
    // Reloading shows what was stored, clears the caches and refreshes the shortage marks.
    load(key);
}

void TBillDocument::revert()
{
    if (m_lines.isEditing())
        m_lines.cancel();
    if (m_header.isEditing())
        m_header.cancel();
    // A new bill was never stored, so reverting drops it.
    if (m_new || m_key <= 0)
        clear();
    else
        load(m_key);
}

bool TBillDocument::audit()
{
    // The bill is loaded again whether or not the audit changed it, so the window shows the stored
    // state.
    const bool changed = TBillOperations(m_op, m_context).AuditBill(m_kind, m_key);
    load(m_key);
    return changed;
}

bool TBillDocument::unaudit()
{
    const bool changed = TBillOperations(m_op, m_context).UnauditBill(m_kind, m_key);
    load(m_key);
    return changed;
}

int TBillDocument::makeRed(const QDate &date)
{
    // The document then shows the newly made reversing bill, not the one it was made from.
    const int red = TBillOperations(m_op, m_context).MakeRedBill(m_kind, m_key, date);
    load(red);
    return red;
}

void TBillDocument::remove()
{
    // The document is cleared, so nothing of the deleted bill stays editable.
    TBillOperations(m_op, m_context).DeleteBill(m_kind, m_key);
    clear();
}
