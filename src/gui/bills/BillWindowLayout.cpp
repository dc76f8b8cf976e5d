#include "gui/bills/BillWindowLayout.h"

namespace {

using C = HeaderControl;
using L = HeaderList;

TFieldAttrib Column(const char *field, const char *title, int width)
{
    return TFieldAttrib(QLatin1String(field), QString::fromUtf8(title), width);
}

QList<TBillWindowLayout> MakeLayouts()
{
    QList<TBillWindowLayout> layouts;

    TBillWindowLayout sell;
    sell.kind = BillKind::Sell;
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
    sell.maximised = true;
    sell.redAction = true;
    sell.barcodeEntry = true;
    sell.discountBox = true;
    sell.vipPoints = true;
    sell.colorRows = 20;
    sell.footerExcluded = {QStringLiteral("ColorID"), QStringLiteral("iPrice"), QStringLiteral("iDiscount"),
                           QStringLiteral("iCPrice")};
    sell.rememberSuffix = QStringLiteral("Sell");
    sell.fieldRightsName = QStringLiteral("sell");
    sell.columnWidthsSection = QStringLiteral("sell");
    layouts << sell;

    return layouts;
}

} // namespace

const TBillWindowLayout *FindBillWindowLayout(BillKind kind)
{
    static const QList<TBillWindowLayout> layouts = MakeLayouts();
    for (const TBillWindowLayout &l : layouts)
        if (l.kind == kind)
            return &l;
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
