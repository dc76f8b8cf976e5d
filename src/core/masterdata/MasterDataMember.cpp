/*
 * Describes every master-data kind as one TMasterDataMember, built once and looked up by kind. It
 * also provides the two fee kinds, the list of all kinds, and the lookup of a choice's text.
 * BuildMembers fills only the fields a kind needs; the rest keep the header's defaults. Those
 * defaults are: no lists, the ConfirmOk box, right 0, and writing to the system log.
 * MasterDataMember builds the list into a function-local static on its first call, so the returned
 * references stay valid for the program's lifetime.
 */
#include "core/masterdata/MasterDataMember.h"
#include "core/foundation/AppError.h"

namespace {

using S = QString;

// The messages are UTF-8 literals, so they are converted with fromUtf8 to keep the Chinese text
// intact.
TRequiredField Req(const char *column, const char *message)
{
    return TRequiredField{S::fromUtf8(column), S::fromUtf8(message)};
}

TUniqueColumn Unique(const char *column, const char *caption)
{
    // The scope column is left empty, so the value must be unique across the whole table. IEType
    // builds its TUniqueColumn directly to give it a scope.
    return TUniqueColumn{S::fromUtf8(column), S::fromUtf8(caption), {}};
}

// The order of members here does not matter: MasterDataMember looks them up by kind.
QList<TMasterDataMember> BuildMembers()
{
    QList<TMasterDataMember> all;

    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Color;
        // Setting keyName makes hasGeneratedKey true, so a new colour is given its key from
        // GetNextID under that name.
        m.table = "Color"; m.keyColumn = "ColorID"; m.keyName = "Color";
        m.selectSql = "select * from  color order by name collate pinyin";
        m.required = {Req("Name", "颜色名称不能为空！")};
        // the colour part of every item barcode; the name is all a colour picker shows
        m.unique = {Unique("barcode", "颜色条码"), Unique("name", "颜色名称")};
        m.right = 99;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Unit;
        // Without a keyName no key is generated; the unit name itself is the key column.
        m.table = "Unit"; m.keyColumn = "cUnName";
        m.selectSql = "select * from Unit";
        m.required = {Req("cUnName", "名称不能为空！")};
        m.unique = {Unique("cUnName", "计量单位")};
        m.right = 98;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Department;
        m.table = "Department"; m.keyColumn = "DepartmentID"; m.keyName = "Department";
        m.selectSql = "select * from Department";
        m.required = {Req("cDepName", "名称不能为空！")};
        m.unique = {Unique("cDepName", "部门")};  // the staff dialog picks departments by name
        // A new department's code takes its generated key as text: key 17 gives the code "17".
        m.codeFromKeyColumn = "cDepCode";
        m.right = 102;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Store;
        m.table = "Store"; m.keyColumn = "StoreID"; m.keyName = "Store";
        m.selectSql = "select * from Store";
        m.required = {Req("cStoName", "仓库名称不能为空！")};
        m.unique = {Unique("cStoName", "仓库")};  // every bill picks its store by name
        // When a second store is given the head-warehouse flag, the store that already holds it
        // fills in %1 of the message.
        m.singleFlags = {{"bStoDefaultFlag", "cStoName",
                          "“%1”已经是总仓库，只能有一个总仓库！要改设总仓库，请先取消“%1”的总仓库标志。"}};
        // Empty required fields are reported in the Info box instead of the default ConfirmOk box.
        m.requiredMessage = RequiredMessageKind::Info;
        m.defaults = {{"bStoDefaultFlag", false}, {"cStoValueStyle", QStringLiteral("移动加权平均")}};
        m.right = 95;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Bank;
        m.table = "Bank"; m.keyColumn = "BankID"; m.keyName = "Bank";
        m.selectSql = "select * from Bank";
        m.required = {Req("cBankName", "名称不能为空！")};
        // Bank has no unique column, so two banks may share a name.
        m.right = 104;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Brand;
        m.table = "Brand"; m.keyColumn = "BrandID"; m.keyName = "Brand";
        m.selectSql = "select * from Brand";
        m.required = {Req("cBraName", "名称不能为空！")};
        m.unique = {Unique("cBraName", "品牌")};  // the item dialog picks brands by name
        m.right = 97;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Vendor;
        m.table = "Vendor"; m.keyColumn = "VendorID"; m.keyName = "Vendor";
        // ipaymoney is computed by the query as opening plus debit minus credit. For example, 100
        // + 50 - 30 gives 120. The balance entry keeps it in step on save and warns before a row
        // with a non-zero balance is deleted.
        m.selectSql = "select *,ivenbmoney+ivendmoney-ivenfmoney as ipaymoney from vendor";
        m.required = {Req("cVenShortName", "供应商简称不能为空！"), Req("cVenName", "供应商全称不能为空！")};
        m.unique = {Unique("cVenCode", "供应商代码")};
        m.balances = {{"ipaymoney", "iVenBMoney", "iVenDMoney", "iVenFMoney", "应付金额", "供应商", "cVenShortName"}};
        m.requiredMessage = RequiredMessageKind::Info;
        m.right = 91;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Customer;
        m.table = "Customer"; m.keyColumn = "CustomerID"; m.keyName = "Customer";
        // The receivable is derived the same way as a vendor's payable, from the three customer
        // amount columns.
        m.selectSql = "select *,icusbmoney+icusdmoney-icusfmoney as irecievemoney from customer";
        m.required = {Req("cCusShortName", "客户简称不能为空！")};
        m.unique = {Unique("cCusCode", "客户代码")};
        m.balances = {{"irecievemoney", "iCusBMoney", "iCusDMoney", "iCusFMoney", "应收金额", "客户", "cCusShortName"}};
        // A factor multiplies the price of every line sold to the customer: "85" or "8.5" typed
        // for "八五折" would sell at 85 or 8.5 times the price.
        m.ranges = {{QStringLiteral("iCusDiscount"), 0, 1,
                     QStringLiteral("折扣应为0到1之间的小数，例如0.85表示八五折！")}};
        m.requiredMessage = RequiredMessageKind::Info;
        m.right = 92;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Employ;
        m.table = "employ"; m.keyColumn = "employid"; m.keyName = "employ";
        m.selectSql = "select * from employ";
        m.required = {Req("name", "姓名不能为空！")};
        m.unique = {Unique("employno", "员工编号")};
        m.defaults = {{"isOperate", 1}, {"sex", QStringLiteral("男")}};
        m.right = 103;
        // Opening the staff list writes no line to the system log.
        m.writesSysLog = false;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::VIP;
        m.table = "vip"; m.keyColumn = "VIPID"; m.keyName = "VIP";
        m.selectSql = "select * from vip";
        m.required = {Req("VIPCardID", "VIP编号不能为空！")};
        m.unique = {Unique("VIPCardID", "VIP编号")};  // bills name the card by it
        // A card number used in the VIPCardID column of Sell or SellBack rows can no longer be
        // deleted or changed.
        m.valueReferences = {{"VIPCardID", "VIP卡", "VIP编号",
                              {{"Sell", "VIPCardID", "销售单"}, {"SellBack", "VIPCardID", "销售退货单"}}}};
        m.right = 106;
        m.writesSysLog = false;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::IEType;
        m.table = "IEType"; m.keyColumn = "IETypeID"; m.keyName = "IEType";
        m.selectSql = "select * from IEType";
        m.required = {Req("IEType", "名称不能为空！")};
        // the income and the expense documents each pick their items by name
        m.unique = {TUniqueColumn{"IEType", "收支项目", "iFlag"}};
        m.kindColumn = "iFlag";
        // The list window shows one kind at a time. The income entry, value 0, comes first and is
        // chosen at start.
        m.kinds = {{QStringLiteral("收入项目"), 0}, {QStringLiteral("支出项目"), 1}};
        m.right = 105;
        m.writesSysLog = false;
        all << m;
    }
    {
        // Fee items have no key column; the name finds the row, as it does for units.
        TMasterDataMember m;
        // Fee sets no right, so it keeps 0.
        m.kind = MasterDataKind::Fee;
        m.table = "Fee"; m.keyColumn = "cFeeName";
        // The case maps 1 and 2 to the same texts as FeeKinds; any other flag shows an empty
        // string.
        m.selectSql = "select *,case iFeeFlag when 1 then '收入' when 2 then '支出' else '' end as cFeeKind from Fee";
        m.required = {Req("cFeeName", "名称不能为空！")};
        m.unique = {Unique("cFeeName", "费用项目")};  // the name is what finds the row
        m.defaults = {{"iFeeFlag", 2}};
        // On save, cFeeKind is recomputed from iFeeFlag through FeeKinds, so the text matches the
        // query's case expression.
        m.shownChoices = {{QStringLiteral("iFeeFlag"), QStringLiteral("cFeeKind"), FeeKinds()}};
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Size;
        m.table = "SizeTable"; m.keyColumn = "SizeID"; m.keyName = "SizeTable";
        m.selectSql = "select * from sizetable order by itemno";
        m.required = {Req("Name", "名称不能为空！")};
        // The barcode is the size part of scanned codes; the name is what bills show as a column.
        m.unique = {Unique("BarCode", "尺码条码"), Unique("Name", "尺码名称")};
        // A new size's ItemNo becomes the table's highest ItemNo plus 1, which places it after
        // every existing size.
        m.nextNumberColumn = "ItemNo";
        m.right = 100;
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::SizeG;
        m.table = "SizeG"; m.keyColumn = "SizeGID"; m.keyName = "SizeG";
        m.selectSql = "select * from SizeG order by SizeGID";
        m.required = {Req("Name", "名称不能为空！")};
        m.unique = {Unique("Name", "尺码组")};
        // A new group starts unmarked; only SetDefaultSizeGroup sets the flag.
        m.defaults = {{"bFlag", false}};
        m.right = 100;  // the sizes' own right: a group is a choice of sizes
        all << m;
    }
    {
        TMasterDataMember m;
        m.kind = MasterDataKind::Inventory;
        m.table = "Inventory"; m.keyColumn = "InventoryID"; m.keyName = "Inventory";
        m.selectSql = "select * from Inventory order by cInvCode";
        m.required = {Req("cInvCode", "款号不能为空！"), Req("cInvName", "货品名称不能为空！")};
        m.requiredMessage = RequiredMessageKind::Info;
        m.unique = {Unique("cInvCode", "款号")};  // bills, stock and barcodes name the style by it
        // Typing a purchase price copies it into the cost price.
        m.following = {{"iInvIPrice", "iInvCPrice"}};
        m.right = 94;
        all << m;
    }
    return all;
}

} // namespace

const QList<TChoice> &FeeKinds()
{
    // The values 1 and 2 must match the ones that Fee's selectSql turns into text.
    static const QList<TChoice> kinds{{QStringLiteral("收入"), 1}, {QStringLiteral("支出"), 2}};
    return kinds;
}

const TMasterDataMember &MasterDataMember(MasterDataKind kind)
{
    // The static is initialised on the first call only. Every later call searches those same
    // entries, and a kind with no entry throws AppError.
    static const QList<TMasterDataMember> members = BuildMembers();
    for (const TMasterDataMember &m : members)
        if (m.kind == kind)
            return m;
    throw AppError(QStringLiteral("未知的基础资料类别"));
}

const QList<MasterDataKind> &AllMasterDataKinds()
{
    // The list holds every enumerator in the enum's order. A new kind needs an entry here as well
    // as in BuildMembers.
    static const QList<MasterDataKind> kinds{MasterDataKind::Color,  MasterDataKind::Unit,     MasterDataKind::Department,
                                             MasterDataKind::Store,  MasterDataKind::Bank,     MasterDataKind::Brand,
                                             MasterDataKind::Vendor, MasterDataKind::Customer, MasterDataKind::Employ,
                                             MasterDataKind::VIP,    MasterDataKind::IEType,   MasterDataKind::Fee,
                                             MasterDataKind::Size,   MasterDataKind::SizeG,    MasterDataKind::Inventory};
    return kinds;
}

QString ChoiceText(const QList<TChoice> &choices, const QVariant &value)
{
    // A null value has no text, even if a choice holds a null value.
    if (value.isNull())
        return QString();
    for (const TChoice &c : choices)
        if (c.value.toString() == value.toString())
            return c.text;
    return QString();
}
