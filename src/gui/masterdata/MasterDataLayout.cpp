/*
 * Builds the table of how each reference-list kind looks, once per process, and answers lookups by
 * kind or by column. The helpers Text, Field, Col and Money fill the aggregate structs and leave
 * the other members empty or at their defaults. PartnerFields gives the customer and vendor
 * dialogs one field list over two column prefixes. BuildLayouts fills the list in a fixed order.
 * MasterDataLayout keeps that list in a function-local static and hands out references into it, so
 * a layout and the fields inside it stay valid for the rest of the program.
 */
#include "gui/masterdata/MasterDataLayout.h"
#include "core/foundation/AppError.h"

namespace {

using S = QString;

// A one-line text field. Captions and columns are UTF-8 literals, hence fromUtf8. The default page
// of -1 puts the field above the tabs, and the choices, pick list, lookup and hint stay empty.
TDialogField Text(const char *caption, const char *column, int page = -1)
{
    return TDialogField{S::fromUtf8(caption), S::fromUtf8(column), EditorKind::Text, page, {}, {}, LookupKind::None, {}};
}

// Like Text, but with the editor kind chosen. Callers set choices, pickList, lookup or hint on the
// returned copy afterwards, as the employee and inventory blocks do.
TDialogField Field(const char *caption, const char *column, EditorKind editor, int page = -1)
{
    return TDialogField{S::fromUtf8(caption), S::fromUtf8(column), editor, page, {}, {}, LookupKind::None, {}};
}

// A list column with no display format, so the list window leaves the field's displayFormat
// untouched.
TListColumn Col(const char *column, const char *caption, int width = 100)
{
    return TListColumn{S::fromUtf8(column), S::fromUtf8(caption), width, {}};
}

// The list window copies this "0.00" into the field's displayFormat, so amounts show with two
// decimals.
TListColumn Money(const char *column, const char *caption, int width = 100)
{
    return TListColumn{S::fromUtf8(column), S::fromUtf8(caption), width, QStringLiteral("0.00")};
}

// The customer and vendor dialogs are one layout over two column prefixes.
QList<TDialogField> PartnerFields(const QString &p, bool withDiscount, const QString &codeCaption)
{
    // The lambda takes QString so that p + "..." builds the column. With p "cVen", for example, it
    // gives "cVenShortName", the same column the vendor list shows.
    auto f = [&](const QString &caption, const QString &column, int page, EditorKind editor = EditorKind::Text) {
        return TDialogField{caption, column, editor, page, {}, {}, LookupKind::None, {}};
    };
    // Two fields stand above the tabs (page -1), the contact fields fill page 0 and the bank
    // fields page 1. A layout using these fields therefore needs at least two pages, and both
    // callers give two. AreaID is the only column without the prefix.
    QList<TDialogField> fields{
        f("简称", p + "ShortName", -1),
        f(codeCaption, p + "Code", -1),
        f("地区", "AreaID", 0, EditorKind::AreaDropDown),
        f("全称", p + "Name", 0),
        f("联系人", p + "Person", 0),
        f("电话", p + "Phone", 0),
        f("传真", p + "Fax", 0),
        f("Email", p + "Email", 0),
        f("手机", p + "BP", 0),
        f("邮编", p + "PostCode", 0),
        f("地址", p + "Address", 0),
        f("网址", p + "Homepage", 0),
    };
    // Only the customer caller passes true. The column is iCusDiscount whatever the prefix is, and
    // it goes last on page 0, after Homepage and before the page 1 fields. Its hint is shown in
    // red beside the editor.
    if (withDiscount) {
        TDialogField discount = f("折扣", QStringLiteral("iCusDiscount"), 0, EditorKind::Number);
        discount.hint = QStringLiteral("给该客户的固定折扣比例");
        fields << discount;
    }
    fields << f("开户行", p + "Bank", 1) << f("帐号", p + "Account", 1) << f("税号", p + "TaxCode", 1);
    return fields;
}

// The four hints in the order first, previous, next, last, as navigatorHints expects. The Store
// layout uses them, while Inventory lists its own.
const QStringList kNavigatorHints{QStringLiteral("第一条"), QStringLiteral("前一条"), QStringLiteral("下一条"),
                                  QStringLiteral("末一条")};

// Each block starts from the header's defaults (Child open mode, startRecord 1, the default button
// captions) and overrides only what differs. MasterDataLayout returns the first layout of a kind,
// so a kind added twice would leave its second block unused. A kind missing here makes the lookup
// throw.
QList<TMasterDataLayout> BuildLayouts()
{
    QList<TMasterDataLayout> all;

    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Color;
        m.listClass = "TfrmColor"; m.dialogClass = "TfrmColorEdit";
        m.listCaption = "颜色"; m.dialogCaption = "颜色编辑";
        m.fields = {Text("名称", "name"), Text("条码", "barcode")};
        m.listColumns = {Col("name", "名称", 120), Col("barcode", "条码", 100)};
        m.openMode = OpenMode::Modal;
        m.sortByTitle = true;
        m.enterAsTab = true;
        m.okCaption = "存盘"; m.cancelCaption = "放弃"; m.addCaption = "存盘并增加";
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Unit;
        m.listClass = "TfrmMUnit"; m.dialogClass = "TfrmMUnitEdit";
        // The dialog caption is left empty for this kind.
        m.listCaption = "常用计量单位"; m.dialogCaption = "";
        m.fields = {Text("名称", "cUnName")};
        m.listColumns = {Col("cUnName", "名称", 150)};
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Department;
        m.listClass = "TfrmDepartment"; m.dialogClass = "TfrmDepartmentEdit";
        m.listCaption = "部门资料"; m.dialogCaption = "部门编辑";
        m.fields = {Text("名称", "cDepName"), Text("联系人", "cDepPerson"), Text("电话", "cDepPhone"),
                    Text("地址", "cDepAddress"), Text("备注", "cDepMemo")};
        m.listColumns = {Col("cDepName", "名称", 120), Col("cDepPerson", "联系人", 80), Col("cDepPhone", "电话", 100),
                         Col("cDepAddress", "地址", 200)};
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Store;
        m.listClass = "TfrmStore"; m.dialogClass = "TfrmStoreEdit";
        m.listCaption = "仓库(商场)资料"; m.dialogCaption = "仓库（商场）资料编辑";
        m.fields = {Text("名称", "cStoName"), Text("地址", "cStoAddress"), Text("电话", "cStoPhone"),
                    Field("此仓库为总仓库", "bStoDefaultFlag", EditorKind::CheckBox)};
        m.listColumns = {Col("cStoName", "名称", 140), Col("cStoAddress", "地址", 260), Col("cStoPhone", "电话", 100),
                         Col("bStoDefaultFlag", "总仓库", 60)};
        m.openMode = OpenMode::Modal;
        m.enterAsTab = true;
        m.navigator = true;
        m.navigatorHints = kNavigatorHints;
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Bank;
        m.listClass = "TfrmBank"; m.dialogClass = "TfrmBankEdit";
        m.listCaption = "银行资料"; m.dialogCaption = "银行资料编辑";
        m.fields = {Text("开户行", "cBankName"), Text("户名", "cBankUserName"), Text("帐号", "cBankCode")};
        // wide enough for a company's full name and a 19-digit account number
        m.listColumns = {Col("cBankName", "开户行", 180), Col("cBankUserName", "户名", 180), Col("cBankCode", "帐号", 180)};
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Brand;
        m.listClass = "TfrmBrand"; m.dialogClass = "TfrmBrandEdit";
        m.listCaption = "品牌资料"; m.dialogCaption = "品牌资料编辑";
        m.fields = {Text("名称", "cBraName")};
        m.listColumns = {Col("cBraName", "品牌名称", 160)};
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Vendor;
        m.listClass = "TfrmVendor"; m.dialogClass = "TfrmVendorEdit";
        m.listCaption = "供应商资料"; m.dialogCaption = "供应商资料编辑";
        m.pages = {"联系信息", "其它信息"};
        m.fields = PartnerFields("cVen", false, "供应商代码");
        m.listColumns = {Col("cVenCode", "供应商代码", 100), Col("cVenShortName", "简称", 160),
                         Money("ipaymoney", "应付金额", 100)};
        m.openMode = OpenMode::Modal;
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Customer;
        m.listClass = "TfrmCustomer"; m.dialogClass = "TfrmCustomerEdit";
        m.listCaption = "客户资料"; m.dialogCaption = "客户资料编辑";
        m.pages = {"联系信息", "其它信息"};
        m.fields = PartnerFields("cCus", true, "客户代码");
        m.listColumns = {Col("cCusCode", "客户代码", 100), Col("cCusShortName", "简称", 160),
                         Money("irecievemoney", "应收金额", 100)};
        m.openMode = OpenMode::Modal;
        // The list window moves to record 2 only when the dataset holds at least 2 rows. With one
        // row it stands on the first, and with none it does not move.
        m.startRecord = 2;
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Employ;
        m.listClass = "TfrmEmploy"; m.dialogClass = "TfrmEmployEdit";
        m.listCaption = "员工资料"; m.dialogCaption = "员工资料编辑";
        m.pages = {"基本资料", "其他资料"};
        // This field has no page, so it stands above the tabs. Each choice stores its own value: 1
        // and 0 for this flag, while the sex choices store the same text they show.
        TDialogField flag = Field("标志", "isoperate", EditorKind::Choice);
        flag.choices = {{QStringLiteral("业务员"), 1}, {QStringLiteral("其他工作人员"), 0}};
        TDialogField sex = Field("性别", "sex", EditorKind::Choice, 0);
        sex.choices = {{QStringLiteral("男"), QStringLiteral("男")}, {QStringLiteral("女"), QStringLiteral("女")}};
        TDialogField culture = Field("学历", "culture", EditorKind::PickList, 0);
        // Suggestions only: a PickList editor still takes free text.
        culture.pickList = QStringList{"博士", "硕士", "大学", "大专", "中专", "高中", "中技", "初中", "高小", "小学"};
        // A KeyDropDown stores the key of the chosen Department row, not its name.
        TDialogField department = Field("所属部门", "DepartmentID", EditorKind::KeyDropDown, 0);
        department.lookup = LookupKind::Department;
        m.fields = {Text("姓名", "name"),
                    Text("编号", "employno"),
                    flag,
                    sex,
                    Field("出生年月", "birthday", EditorKind::Date, 0),
                    culture,
                    Text("身份证号", "idcard", 0),
                    Text("电话号码", "telephone", 0),
                    Text("手机号码", "mobile", 0),
                    department,
                    Field("薪资水平", "paymoney", EditorKind::Number, 0),
                    Text("邮编", "postcode", 1),
                    Text("住址", "address", 1),
                    Text("籍贯", "nplace", 1),
                    Text("备注", "cmemo", 1)};
        m.listColumns = {Col("employno", "编号", 50),  Col("name", "姓名", 80),      Col("sex", "性别", 50),
                         Col("Birthday", "出生日期", 90), Col("culture", "学历", 90), Col("idcard", "身份证号", 100),
                         Money("paymoney", "薪资", 80)};
        m.navigator = true;
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::VIP;
        m.listClass = "TfrmVIP"; m.dialogClass = "TfrmVIPEdit";
        m.listCaption = "VIP用户管理"; m.dialogCaption = "VIP客户管理";
        m.fields = {Text("VIP编号", "VIPCardID"), Text("名字", "VIPName"), Text("联系电话", "VIPTelphone"),
                    Text("地址", "VIPAdress")};
        m.listColumns = {Col("VIPCardID", "编号", 100), Col("VIPName", "名字", 100), Col("VIPTelphone", "电话", 110),
                         Col("VIPAdress", "地址", 200)};
        m.sortByTitle = true;
        m.navigator = true;
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::IEType;
        m.listClass = "TfrmIEType"; m.dialogClass = "TfrmIETypeEdit";
        m.listCaption = "收支项目资料"; m.dialogCaption = "收支项目编辑";
        // A Display editor shows the value and never edits it. Copying the member's kinds lets the
        // stored iFlag number appear as its text. The list window builds its kind drop-down from
        // the same kinds.
        TDialogField kind = Field("收支类别", "iFlag", EditorKind::Display);
        kind.choices = MasterDataMember(MasterDataKind::IEType).kinds;
        m.fields = {Text("名称", "IEType"), kind};
        m.listColumns = {Col("IEType", "收支项目", 200)};
        m.navigator = true;
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Fee;
        m.listClass = "TfrmFee"; m.dialogClass = "TfrmFeeEdit";
        m.listCaption = "费用项目"; m.dialogCaption = "费用项目编辑";
        TDialogField kind = Field("类别", "iFeeFlag", EditorKind::Choice);
        // The fee-kind choices come from core, so the dialog and the stored iFeeFlag values agree.
        kind.choices = FeeKinds();
        m.fields = {Text("名称", "cFeeName"), kind};
        m.listColumns = {Col("cFeeName", "名称", 160), Col("cFeeKind", "类别", 60)};
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Size;
        m.listClass = "TfrmSize"; m.dialogClass = "TfrmSizeEdit";
        m.listCaption = "尺码"; m.dialogCaption = "尺码编码";
        // A number editor whose value the hint says orders the sizes; it is also the first list
        // column.
        TDialogField order = Field("尺码顺序", "ItemNo", EditorKind::Number);
        order.hint = QStringLiteral("尺码按此排序");
        m.fields = {Text("名称", "Name"), Text("条码", "BarCode"), order};
        m.listColumns = {Col("ItemNo", "尺码顺序", 80), Col("Name", "名称", 120), Col("BarCode", "条码", 100)};
        m.sortByTitle = true;
        m.enterAsTab = true;
        m.okCaption = "存盘"; m.cancelCaption = "放弃"; m.addCaption = "存盘并增加";
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::SizeG;
        m.listClass = "TfrmSizeG"; m.dialogClass = "TfrmSizeGEdit";
        m.listCaption = "尺码组"; m.dialogCaption = "尺码组编辑";
        m.fields = {Text("尺码组名", "Name"), Field("默认尺码组", "bFlag", EditorKind::CheckBox)};
        // which group new bills use is what a user looks for in this list
        m.listColumns = {Col("Name", "组名称", 180), Col("bFlag", "默认尺码组", 90)};
        // Clearing the caption means the dialog gets no add button.
        m.addCaption.clear();
        all << m;
    }
    {
        TMasterDataLayout m;
        m.kind = MasterDataKind::Inventory;
        m.listClass = "TfrmInventory"; m.dialogClass = "TfrmInventoryEdit";
        m.listCaption = "货品资料"; m.dialogCaption = "货品资料编辑";
        m.pages = {"基本信息", "其它信息"};
        // AreaDropDown with the InventoryC lookup shows item categories as an indented coded tree
        // instead of areas.
        TDialogField category = Field("货品类别", "InventoryCID", EditorKind::AreaDropDown, 0);
        category.lookup = LookupKind::InventoryC;
        TDialogField brand = Field("品牌", "BrandID", EditorKind::KeyDropDown, 0);
        brand.lookup = LookupKind::Brand;
        // The sizes the style is made in: a bill asks before a quantity goes into another size.
        TDialogField sizeGroup = Field("尺码组", "SizeGID", EditorKind::KeyDropDown, 0);
        // With no size group chosen, the hint tells the user that any size may be entered.
        sizeGroup.lookup = LookupKind::SizeG;
        sizeGroup.hint = QStringLiteral("不选则可录入任何尺码");
        m.fields = {Text("款号", "cInvCode", 0), Text("货品名称", "cInvName", 0), category, brand,
                    Field("采购价", "iInvIPrice", EditorKind::Number, 0), Field("吊牌价", "iInvOPrice", EditorKind::Number, 0),
                    Field("成本价", "iInvCPrice", EditorKind::Number, 0), sizeGroup};
        m.listColumns = {Col("cInvCode", "款号", 110), Col("cInvName", "货品名称", 220), Money("iInvIPrice", "采购价", 80),
                         Money("iInvOPrice", "吊牌价", 80), Money("iInvCPrice", "成本价", 80)};
        m.openMode = OpenMode::Modal;
        m.sortByTitle = true;
        m.navigator = true;
        // Its own four hints, in the same first, previous, next, last order, instead of
        // kNavigatorHints.
        m.navigatorHints = {"第一条", "上一条", "下一条", "末一条"};
        // This dialog uses its own captions for all three buttons.
        m.okCaption = "保存返回"; m.cancelCaption = "取消"; m.addCaption = "保存并增加";
        all << m;
    }
    return all;
}

} // namespace

// A linear search with a case-insensitive compare, so a list column spelled "Birthday" still finds
// the "birthday" field. The first match wins if a column repeats. The pointer points into fields
// and lives as long as the layout; nullptr means no dialog field edits that column.
const TDialogField *TMasterDataLayout::dialogField(const QString &column) const
{
    for (const TDialogField &f : fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const TMasterDataLayout &MasterDataLayout(MasterDataKind kind)
{
    // Built on the first call only; C++11 makes that initialisation run once even if several
    // threads call at the same time. Later calls scan the cached list.
    static const QList<TMasterDataLayout> layouts = BuildLayouts();
    for (const TMasterDataLayout &m : layouts)
        if (m.kind == kind)
            return m;
    // An unknown kind throws AppError rather than returning a reference to nothing, so callers can
    // always use the result.
    throw AppError(QStringLiteral("未知的基础资料类别"));
}
