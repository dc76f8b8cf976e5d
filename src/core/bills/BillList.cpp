/*
 * Lists, counts, searches and sorts the bills of one kind directly in the database. It also
 * supplies the key list used for stepping between bills and the rows for the style picker.
 * TBillList picks the kind's joined select and default order, and reads the select's column names
 * and types once. setSearch and setOrder check the columns they are given against those names.
 * count and page wrap the select as subquery q and add the stored search. page also adds the order
 * and a limit. In both, the base parameters are bound first and the search value after them.
 */
#include "core/bills/BillList.h"
#include "core/bills/BillKinds.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"
#include "core/foundation/AppError.h"

#include <QRegularExpression>

namespace {

// The select for kind 7 already ends in a where with one placeholder. That is why filtering and
// sorting are always applied to the wrapping subquery q and never appended to this text.
struct BillListSource {
    QString select;       // select … from …, without where or order
    QString order;        // the kind's own order
};

BillListSource SourceOf(int kind)
{
    switch (kind) {
    case 0:
        return {QStringLiteral("select purchase.*,vendor.cVenName,store.cStoName from (purchase inner join store on"
                               " purchase.storeid=store.storeid) inner join vendor on purchase.vendorid=vendor.vendorid"),
                QStringLiteral("dDate desc,cCode desc")};
    case 1:
        return {QStringLiteral("select instore.*,department.cDepName,store.cStoName from (instore inner join store on"
                               " instore.storeid=store.storeid) inner join department on"
                               " instore.departmentid=department.departmentid"),
                QStringLiteral("dDate desc,cCode desc")};
    case 2:
        return {QStringLiteral("select purback.*,vendor.cVenName,store.cStoName from (purback inner join store on"
                               " purback.storeid=store.storeid) inner join vendor on purback.vendorid=vendor.vendorid"),
                QStringLiteral("dDate desc,cCode desc")};
    case 3:
        return {QStringLiteral("select sell.*,customer.cCusShortName,store.cStoName from (sell inner join store on"
                               " sell.storeid=store.storeid) inner join customer on sell.customerid=customer.customerid"),
                QStringLiteral("dDate desc,cCode desc")};
    case 4:
        return {QStringLiteral("select sellback.*,customer.cCusShortName,store.cStoName from (sellback inner join store on"
                               " sellback.storeid=store.storeid) inner join customer on"
                               " sellback.customerid=customer.customerid"),
                QStringLiteral("dDate desc,cCode desc")};
    case 5:
        return {QStringLiteral("select adjust.*,t1.cStoName as cStoNamein,t2.cStoName as cStoNameout from (adjust inner"
                               " join store t1 on adjust.storeidin=t1.storeid) inner join store t2 on"
                               " adjust.storeidout=t2.storeid"),
                QStringLiteral("dDate desc,cCode desc")};
    case 6:
        return {QStringLiteral("select checkinv.*,store.cStoName from checkinv inner join store on"
                               " checkinv.storeid=store.storeid"),
                QStringLiteral("dDate desc,cCode desc")};
    // This is the only base with a placeholder, cMonth=?. The constructor binds it from
    // beginMonth.
    case 7:
        return {QStringLiteral("select stock.*,store.cStoName from stock inner join store on stock.storeid=store.storeid"
                               " where cMonth=?"),
                QStringLiteral("cMonth desc")};
    case 8:
        return {QStringLiteral("select pay.*,vendor.cVenName from pay inner join vendor on pay.vendorid=vendor.vendorid"),
                QStringLiteral("dDate desc")};
    case 9:
        return {QStringLiteral("select recieve.*,customer.cCusName from recieve inner join customer on"
                               " recieve.customerid=customer.customerid"),
                QStringLiteral("dDate desc")};
    case 10:
        return {QStringLiteral("select t1.*,t2.cBankName as inbankname,t3.cBankName as outbankname from (transfer t1"
                               " inner join bank t2 on t1.inbankid=t2.bankid) inner join bank t3 on"
                               " t1.outbankid=t3.bankid"),
                QStringLiteral("dDate desc")};
    case 11:
        return {QStringLiteral("select t1.*,t2.cBankName as bankname,t3.IEType from (expense t1 inner join bank t2 on"
                               " t1.bankid=t2.bankid) inner join ietype t3 on t1.ietypeid=t3.ietypeid"),
                QStringLiteral("dDate desc")};
    case 12:
        return {QStringLiteral("select t1.*,t2.cBankName as bankname,t3.IEType from (income t1 inner join bank t2 on"
                               " t1.bankid=t2.bankid) inner join ietype t3 on t1.ietypeid=t3.ietypeid"),
                QStringLiteral("dDate desc")};
    // SourceOf runs first in the constructor, so a TBillList is never built for a code outside
    // 0–12.
    default:
        throw AppError(QStringLiteral("该单据类型不存在！"));
    }
}

// True only for a non-empty run of digits and dots. "12.5" passes, while "-3" and "1e3" fail, so
// such text searches nothing.
bool DigitsAndDots(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9.]+$"));
    return re.match(text).hasMatch();
}

// Puts a backslash before each backslash, % and _, so that with escape '\' each of them matches
// itself. For example, "A_1" becomes "A\_1".
QString EscapeLike(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

// What is read here stays fixed for the life of the list: the base select, kind 7's one parameter,
// and the column names and types that later checks and type choices depend on.
TBillList::TBillList(TOpData &op, int kindCode, const QString &beginMonth) : m_op(op), m_kind(kindCode)
{
    const BillListSource source = SourceOf(kindCode);
    m_base = source.select;
    // beginMonth is used only for opening stock. For every other kind m_baseParams stays empty.
    if (kindCode == 7)
        m_baseParams << beginMonth;
    m_defaultOrder = source.order;
    m_keyColumn = BillKindInfo(kindCode).keyColumn;
    // The list's columns, as the statement names them, without reading a row.
    SqliteStatement st(m_op.database(), QStringLiteral("select * from (%1) q where 0").arg(m_base));
    for (int i = 0; i < st.columnCount(); ++i) {
        m_columns << st.columnName(i);
        m_types << st.columnType(i);
    }
}

bool TBillList::hasColumn(const QString &column) const
{
    return m_columns.contains(column, Qt::CaseInsensitive);
}

// Matches names case-insensitively and returns the type stored with the first match. A name that
// is not in the list throws, and this is how setSearch and setOrder refuse columns.
FieldType TBillList::columnType(const QString &column) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return m_types.at(i);
    throw AppError(QStringLiteral("单据列表中没有“%1”这一列！").arg(column));
}

// The column is checked before m_search is replaced, so a refused column leaves the previous
// search in force. An empty column is accepted and later means no search.
void TBillList::setSearch(const TBillListSearch &search)
{
    if (!search.column.isEmpty())
        columnType(search.column); // refuses a column the list does not have
    m_search = search;
}

// Every column is checked before any is kept, so one unknown column throws and leaves the previous
// order whole.
void TBillList::setOrder(const QList<TBillListOrder> &order)
{
    for (const TBillListOrder &o : order)
        columnType(o.column);
    m_order = order;
}

// Appends at most one value to params and returns the matching where on q, or an empty string. The
// base parameters must already be in params, because their placeholder comes first in the
// statement text.
QString TBillList::whereClause(QVariantList &params) const
{
    const QString text = m_search.text.trimmed();
    if (m_search.column.isEmpty() || text.isEmpty())
        return QString();
    const QString column = SqlIdentifier(m_search.column);
    const FieldType type = columnType(column);
    // For a date column the text must hold only digits and dots and must also parse to a valid
    // date. Otherwise no where is returned and every bill is listed.
    if (type == FieldType::Date || type == FieldType::DateTime) {
        const QDate date = ParseDateText(text);
        if (!DigitsAndDots(text) || !date.isValid())
            return QString();
        params << date;
        return QStringLiteral(" where q.%1=?").arg(column);
    }
    // "3.5" binds 3.5 for an equality test. "-3" parses as a number but fails the digit test, so
    // every bill is listed.
    if (IsNumericFieldType(type) || type == FieldType::Boolean) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!DigitsAndDots(text) || !ok)
            return QString();
        params << number;
        return QStringLiteral(" where q.%1=?").arg(column);
    }
    // A bill number is found by any part of it (the last digits, the month): nobody types a
    // whole one to find it.
    if (m_search.fuzzy || column.compare(QLatin1String("cCode"), Qt::CaseInsensitive) == 0) {
        // For example, the text "07_1" binds "%07\_1%". This finds any value containing 07_1, with
        // the underscore taken literally.
        params << QVariant(QStringLiteral("%") + EscapeLike(text) + QStringLiteral("%"));
        return QStringLiteral(" where q.%1 like ? escape '\\'").arg(column);
    }
    // Exact match against the upper-cased text: "ab12" binds "AB12".
    params << text.toUpper();
    return QStringLiteral(" where q.%1=?").arg(column);
}

// Whether the order comes from title clicks or from the kind's default, the key column descending
// is appended last. A click on cCode ascending therefore gives " order by cCode,<key> desc".
QString TBillList::orderClause() const
{
    QStringList parts;
    if (m_order.isEmpty()) {
        parts << m_defaultOrder;
    } else {
        for (const TBillListOrder &o : m_order)
            parts << SqlIdentifier(o.column) + (o.descending ? QStringLiteral(" desc") : QString());
    }
    parts << m_keyColumn + QStringLiteral(" desc");
    return QStringLiteral(" order by ") + parts.join(QLatin1Char(','));
}

// Uses the same where as page, so the count describes the rows that page can return under the
// current search.
int TBillList::count()
{
    QVariantList params = m_baseParams;
    const QString where = whereClause(params);
    return m_op.ScalarInt(QStringLiteral("select count(*) from (%1) q%2").arg(m_base, where), params);
}

std::unique_ptr<TDataSet> TBillList::page(int offset, int limit)
{
    QVariantList params = m_baseParams;
    const QString where = whereClause(params);
    // In the statement text the placeholders run base, search, limit, offset, and params is built
    // in that same order.
    params << limit << offset;
    auto rows = std::make_unique<TDataSet>();
    SqliteStatement st(m_op.database(),
                       QStringLiteral("select * from (%1) q%2%3 limit ? offset ?").arg(m_base, where, orderClause()));
    st.bind(params);
    st.fill(*rows);
    return rows;
}

// BillKindInfo supplies the header table and key names, and the keys are read in ascending order.
QList<int> BillKeys(TOpData &op, int kindCode)
{
    const TBillKindInfo &kind = BillKindInfo(kindCode);
    SqliteStatement st(op.database(), QStringLiteral("select %1 from %2 order by %1").arg(kind.keyColumn, kind.headerTable));
    QList<int> keys;
    while (st.step())
        keys << st.rawValue(0).toInt();
    return keys;
}

std::unique_ptr<TDataSet> StylePickerPacket(TOpData &op)
{
    return op.QueryData(QStringLiteral("select cInvCode,cInvName,cInvUnit,InventoryCID from Inventory order by BrandID,cInvCode"));
}
