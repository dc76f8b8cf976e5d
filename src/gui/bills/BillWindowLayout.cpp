/*
 * Builds the table of bill window rows, one per bill kind, and hands out the row for a kind.
 * MakeLayouts fills each row from small helpers: Column for picker columns, Field for header
 * fields, DateCodeOperatorMemo for the end most headers share, and PartnerStorePicker for the
 * picker of a bill with one partner and one store. Any setting a row does not assign keeps the
 * default from the struct. FindBillWindowLayout builds the table once, on first use, and returns a
 * pointer into it. PlainHeaderLabel turns a header label into the text used in messages.
 */
#include "gui/bills/BillWindowLayout.h"

namespace {

using C = HeaderControl;
using L = HeaderList;

// The field name is read as Latin-1 and the title as UTF-8, because titles are Chinese literals
// while field names are plain ASCII.
TFieldAttrib Column(const char *field, const char *title, int width)
{
    return TFieldAttrib(QLatin1String(field), QString::fromUtf8(title), width);
}

// The label is decoded as UTF-8 so that its "[*]" mark and its full-width padding survive. A plain
// typed field needs only a label and a column, since the control and list default to Text and
// None.
THeaderField Field(const char *label, const char *column, HeaderControl control = C::Text, HeaderList list = L::None)
{
    return {QString::fromUtf8(label), QLatin1String(column), control, list};
}

// The fields most bills end their header with.
QList<THeaderField> DateCodeOperatorMemo()
{
    // Date and number carry "[*]", so they are required. The operator is shown read-only. Appended
    // after one or two fields of a bill's own, this gives headers of five or six fields.
    return {Field("日期[*]", "dDate", C::Date), Field("单号[*]", "cCode"), Field("操作员", "cUserName", C::ReadOnlyText),
            Field("备　注", "cMemo")};
}

// The picker of a bill with one store and a partner: number, date, operator, partner, store,
// quantity, amount and (when it has one) the audit.
TFieldArr PartnerStorePicker(const char *partnerField, const char *partnerTitle, const char *storeTitle, bool audit)
{
    // The partner column always sits fourth and the store fifth. Only their field names and titles
    // change from bill to bill.
    TFieldArr columns{Column("cCode", "单号", 80),          Column("dDate", "日期", 80),
                      Column("cUserName", "操作员", 80),    Column(partnerField, partnerTitle, 100),
                      Column("cStoName", storeTitle, 100),  Column("iNum", "数量", 60),
                      Column("iMoney", "金额", 60)};
    // The audit column goes last, so the picker has eight columns with it and seven without.
    if (audit)
        columns << Column("iAuditing", "审核", 60);
    return columns;
}

// The colour key and the unit price are numbers, but summing them in the footer would mean
// nothing.
QStringList PlainFooterExcluded() { return {QStringLiteral("ColorID"), QStringLiteral("iPrice")}; }

// Each kind appears once, so FindBillWindowLayout's first match is its only match.
QList<TBillWindowLayout> MakeLayouts()
{
    QList<TBillWindowLayout> layouts;

    TBillWindowLayout sell;
    sell.kind = BillKind::Sell;
    // Sell's eight fields are written out in full. The keyboard's Enter walk in the bill window
    // pairs this list, index by index, with the header controls, so the order here is also the
    // order Enter follows.
    sell.header = {
        {QStringLiteral("客  户[*]"), QStringLiteral("CustomerID"), C::KeyChoice, L::Customers},
        {QStringLiteral("出货仓[*]"), QStringLiteral("StoreID"), C::KeyChoice, L::Stores},
        {QStringLiteral("日期[*]"), QStringLiteral("dDate"), C::Date, L::None},
        {QStringLiteral("单号[*]"), QStringLiteral("cCode"), C::Text, L::None},
        {QStringLiteral("VIP编号"), QStringLiteral("VIPCardID"), C::TextChoice, L::VipCards},
        {QStringLiteral("营业员"), QStringLiteral("EmployName"), C::TextChoice, L::Staff},
        {QStringLiteral("操作员"), QStringLiteral("cUserName"), C::TextChoice, L::Operators},
        {QStringLiteral("备　注"), QStringLiteral("cMemo"), C::Text, L::None},
    };
    sell.pickerColumns = {Column("cCode", "单号", 80),          Column("dDate", "日期", 80),
                          Column("cUserName", "操作员", 80),    Column("cCusShortName", "客户", 100),
                          Column("cStoName", "出货仓", 100),    Column("iNum", "数量", 60),
                          Column("iMoney", "金额", 60),         Column("iAuditing", "审核", 60)};
    // Sell turns on every scan feature: the discount box beside the barcode, a new bill started by
    // a scan, and the VIP points button.
    sell.maximised = true;
    sell.redAction = true;
    sell.barcodeEntry = true;
    sell.discountBox = true;
    sell.scanStartsNewBill = true;
    sell.vipPoints = true;
    // Only 20 rows in the colour drop-down, where every other kind keeps the default of 100.
    sell.colorRows = 20;
    // Beyond the plain exclusions, sell also leaves the discount and the iCPrice column out of the
    // footer sums. Sell-back copies this list.
    sell.footerExcluded = {QStringLiteral("ColorID"), QStringLiteral("iPrice"), QStringLiteral("iDiscount"),
                           QStringLiteral("iCPrice")};
    // Sell is the only row that sets these three. So only its window remembers the last store,
    // partner and colour, has a name in the field permissions, and keeps column widths per
    // machine.
    sell.rememberSuffix = QStringLiteral("Sell");
    sell.fieldRightsName = QStringLiteral("sell");
    sell.columnWidthsSection = QStringLiteral("sell");
    layouts << sell;

    TBillWindowLayout purchase;
    purchase.kind = BillKind::Purchase;
    // The vendor and the receiving store come first, both required, followed by the common tail.
    purchase.header = QList<THeaderField>{Field("供应商[*]", "VendorID", C::KeyChoice, L::Vendors),
                                          Field("收货仓[*]", "StoreID", C::KeyChoice, L::Stores)}
                      + DateCodeOperatorMemo();
    purchase.pickerColumns = PartnerStorePicker("cVenName", "供应商", "收货仓", true);
    purchase.maximised = true;
    purchase.redAction = true;
    purchase.barcodeEntry = true;
    purchase.footerExcluded = PlainFooterExcluded();
    layouts << purchase;

    TBillWindowLayout instore;
    instore.kind = BillKind::Instore;
    instore.header = QList<THeaderField>{Field("部  门[*]", "DepartmentID", C::KeyChoice, L::Departments),
                                         Field("收货仓[*]", "StoreID", C::KeyChoice, L::Stores)}
                     + DateCodeOperatorMemo();
    // No audit column here: the picker shows seven columns.
    instore.pickerColumns = PartnerStorePicker("cDepName", "部门", "收货仓", false);
    // Kept for the bills of old sets: its save audits, but the window neither audits nor shows it.
    instore.auditActions = false;
    instore.auditStamp = false;
    // While browsing, these three show as read-only text rather than greyed controls, so their
    // contents can still be copied.
    instore.readOnlyWhenBrowsing = {QStringLiteral("dDate"), QStringLiteral("cCode"), QStringLiteral("cMemo")};
    instore.footerExcluded = PlainFooterExcluded();
    layouts << instore;

    TBillWindowLayout purBack;
    purBack.kind = BillKind::PurBack;
    purBack.header = QList<THeaderField>{Field("供应商[*]", "VendorID", C::KeyChoice, L::Vendors),
                                         Field("退货仓[*]", "StoreID", C::KeyChoice, L::Stores)}
                     + DateCodeOperatorMemo();
    // Same columns as purchase, with the store titled as the store goods are returned from.
    purBack.pickerColumns = PartnerStorePicker("cVenName", "供应商", "退货仓", true);
    purBack.barcodeEntry = true;
    purBack.redAction = true;
    purBack.footerExcluded = PlainFooterExcluded();
    layouts << purBack;

    TBillWindowLayout sellBack;
    sellBack.kind = BillKind::SellBack;
    // Laid out like sell's header, but the store is the receiving one. It is built with Field
    // instead of literal braces, which gives the same result.
    sellBack.header = {
        Field("客  户[*]", "CustomerID", C::KeyChoice, L::Customers), Field("收货仓[*]", "StoreID", C::KeyChoice, L::Stores),
        Field("日期[*]", "dDate", C::Date),                           Field("单号[*]", "cCode"),
        Field("VIP编号", "VIPCardID", C::TextChoice, L::VipCards),    Field("营业员", "EmployName", C::TextChoice, L::Staff),
        Field("操作员", "cUserName", C::TextChoice, L::Operators),    Field("备　注", "cMemo"),
    };
    sellBack.pickerColumns = PartnerStorePicker("cCusShortName", "客户", "收货仓", true);
    sellBack.vipPoints = true;
    sellBack.barcodeEntry = true;
    sellBack.redAction = true;
    // Copied from sell after sell was appended to the list; sell is a local value, so this copy
    // shares nothing with the stored row.
    sellBack.footerExcluded = sell.footerExcluded;
    layouts << sellBack;

    TBillWindowLayout adjust;
    adjust.kind = BillKind::Adjust;
    // Two store fields that draw on the same Stores list but bind to different columns, one for
    // goods in and one for goods out.
    adjust.header = QList<THeaderField>{Field("收货仓[*]", "StoreIDin", C::KeyChoice, L::Stores),
                                        Field("出货仓[*]", "StoreIDout", C::KeyChoice, L::Stores)}
                    + DateCodeOperatorMemo();
    adjust.pickerColumns = {Column("cCode", "单号", 80),           Column("dDate", "日期", 80),
                            Column("cUserName", "操作员", 80),     Column("cStoNamein", "收货仓", 100),
                            Column("cStoNameout", "出货仓", 100),  Column("iNum", "数量", 60),
                            Column("iMoney", "金额", 60),          Column("iAuditing", "审核", 60)};
    adjust.maximised = true;
    // Two entries turn "打印" into a drop-down, one entry for each way of printing.
    adjust.printChoices = {QStringLiteral("打印为调拨单"), QStringLiteral("打印为出库单")};
    adjust.barcodeEntry = true;
    adjust.redAction = true;
    adjust.footerExcluded = PlainFooterExcluded();
    layouts << adjust;

    TBillWindowLayout checkInv;
    checkInv.kind = BillKind::CheckInv;
    // A single counted store ahead of the common tail, so five header fields.
    checkInv.header = QList<THeaderField>{Field("盘点仓[*]", "StoreID", C::KeyChoice, L::Stores)} + DateCodeOperatorMemo();
    checkInv.pickerColumns = {Column("cCode", "单号", 80),          Column("dDate", "日期", 80),
                              Column("cUserName", "操作员", 80),    Column("cStoName", "盘点仓", 100),
                              Column("iNum", "数量", 60),           Column("iMoney", "金额", 60),
                              Column("iAuditing", "审核", 60)};
    checkInv.barcodeEntry = true;
    checkInv.redAction = true;
    checkInv.footerExcluded = PlainFooterExcluded();
    layouts << checkInv;

    TBillWindowLayout stock;
    stock.kind = BillKind::Stock;
    // The opening stock has no date or number. Its opening month is marked required, yet it is
    // shown read-only.
    stock.header = {Field("仓  库[*]", "StoreID", C::KeyChoice, L::Stores),
                    Field("帐套启用日期[*]", "cMonth", C::ReadOnlyText), Field("操作员", "cUserName", C::ReadOnlyText),
                    Field("备　注", "cMemo")};
    stock.pickerColumns = {Column("cMonth", "日期", 80), Column("cUserName", "操作员", 80), Column("cStoName", "仓库", 100),
                           Column("iNum", "数量", 60),   Column("iMoney", "金额", 60)};
    // Opening stock hides auditing, the first/last navigation and printing, but keeps barcode
    // entry.
    stock.auditActions = false;
    stock.auditStamp = false;
    stock.navigation = false;
    stock.printEnabled = false;
    stock.barcodeEntry = true;
    stock.footerExcluded = PlainFooterExcluded();
    layouts << stock;

    return layouts;
}

} // namespace

const TBillWindowLayout *FindBillWindowLayout(BillKind kind)
{
    // A function-local static is built once, on the first call, and lives to the end of the
    // program. Pointers returned into it therefore stay valid.
    static const QList<TBillWindowLayout> layouts = MakeLayouts();
    for (const TBillWindowLayout &l : layouts)
        if (l.kind == kind)
            return &l;
    // A kind with no row here, for example a value added to BillKind later without a table entry,
    // gets nullptr.
    return nullptr;
}

QString PlainHeaderLabel(const QString &label)
{
    QString plain = label;
    plain.remove(QStringLiteral("[*]"));
    plain.remove(QLatin1Char(' '));
    plain.remove(QChar(0x3000));
    return plain;
}
