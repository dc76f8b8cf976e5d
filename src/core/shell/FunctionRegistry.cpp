#include "core/shell/FunctionRegistry.h"
#include "core/masterdata/CodeTree.h"
#include "core/masterdata/MasterDataMember.h"

#include <algorithm>

// The table names only the fields a row needs; g++ 12 warns about the others although
// designated initializers leave them at their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

QList<TRightGrant> BillRights(int first, const QString &title, const QString &browse)
{
    return {{first, title + browse},
            {first + 1, title + QStringLiteral("编辑")},
            {first + 2, title + QStringLiteral("删除")},
            {first + 3, title + QStringLiteral("红冲")},
            {first + 4, title + QStringLiteral("新增")}};
}

namespace {

using A = FunctionArea;
using M = MenuPlace;
using C = ConsolePlace;

QList<TFunction> BuildFunctions()
{
    // A reference list: its right is the member's own, which the list tests whenever it opens.
    auto list = [](const char *id, const char *caption, MasterDataKind kind, C console = C::Link,
                   const char *grantName = nullptr) {
        TFunction f;
        f.id = QString::fromLatin1(id);
        f.caption = QString::fromUtf8(caption);
        f.area = A::MasterData;
        f.right = MasterDataMember(kind).right;
        f.console = console;
        f.opener = QStringLiteral("list");
        f.subject = int(kind);
        if (f.right > 0)
            f.grants = {{f.right, QString::fromUtf8(grantName ? grantName : caption)}};
        return f;
    };
    auto tree = [](const char *id, const char *caption, CodeTreeKind kind) {
        TFunction f;
        f.id = QString::fromLatin1(id);
        f.caption = QString::fromUtf8(caption);
        f.area = A::MasterData;
        f.right = CodeTreeNames(kind).right;
        f.console = C::Link;
        f.opener = QStringLiteral("tree");
        f.subject = int(kind);
        f.grants = {{f.right, f.caption}};
        return f;
    };
    // The console's reports: open for everyone, one window each (reports arrive with their own rows' openers).
    auto report = [](const char *id, const char *caption, A area) {
        TFunction f;
        f.id = QString::fromLatin1(id);
        f.caption = QString::fromUtf8(caption);
        f.area = area;
        f.action = false;
        f.console = C::Link;
        return f;
    };

    QList<TFunction> all = {
        // The file menu, in its order; the hidden items are reached through the console.
        {.id = "acOpenAccount", .caption = "打开帐套...", .menu = M::File, .icon = "document-open-symbolic"},
        {.id = "acReLogin", .caption = "更换操作员...", .menu = M::File, .icon = "system-switch-user-symbolic"},
        {.id = "acBackup", .caption = "备份帐套...", .right = 5, .tag = 5, .menu = M::FileHidden,
         .icon = "document-save-symbolic", .console = C::Button, .consoleCaption = "备份帐套",
         .glyph = "document-save-symbolic", .consoleOrder = 1, .grants = {{5, "备份帐套"}}},
        {.id = "acRestoreAccount", .caption = "恢复帐套", .right = 6, .tag = 6, .menu = M::FileHidden,
         .icon = "document-revert-symbolic", .console = C::Button, .glyph = "document-revert-symbolic",
         .consoleOrder = 1, .grants = {{6, "恢复帐套"}}},
        {.id = "acClearData", .caption = "清空所有数据", .right = 8, .tag = 8, .menu = M::FileHidden,
         .grants = {{8, "清空所有数据"}}},
        // It deletes every bill of the set, as clearing does, so it asks for the same right.
        {.id = "acImport", .caption = "导入基础资料", .right = 8, .tag = 8, .menu = M::File, .separatorBefore = true},
        // The whole-database stock recalculation, behind a wait window.
        {.id = "acReCalcStock", .caption = "整理数据并重算库存", .menu = M::File},
        // A new shop starts by entering what it holds: from the menu and after the stock bills on the console.
        {.id = "acStock", .caption = "初始库存", .area = A::Stock, .menu = M::File, .icon = "package-x-generic-symbolic",
         .console = C::Button, .glyph = "package-x-generic-symbolic", .consoleOrder = 1, .opener = "bill", .subject = 7},
        {.id = "acSetPriceMode", .caption = "设置计价方式...", .menu = M::File, .separatorBefore = true},
        {.id = "acPrintSetting", .caption = "打印设置...", .menu = M::File},
        {.id = "acUsers", .caption = "用户管理", .right = 1, .tag = 1, .menu = M::FileHidden,
         .icon = "system-users-symbolic", .console = C::Button, .glyph = "system-users-symbolic",
         .grants = {{1, "用户管理"}}},
        {.id = "acEditPass", .caption = "修改密码", .right = 2, .tag = 2, .menu = M::FileHidden,
         .icon = "dialog-password-symbolic", .console = C::Button, .glyph = "dialog-password-symbolic",
         .grants = {{2, "修改密码"}}},
        {.id = "acFieldPermisson", .caption = "字段权限设置", .right = 10, .tag = 10, .menu = M::File,
         .separatorBefore = true, .grants = {{10, "字段权限设置"}}},
        {.id = "acSysLog", .caption = "查看系统日志", .right = 3, .tag = 3, .menu = M::File,
         .grants = {{3, "查看系统日志"}, {4, "清除日志"}}},
        {.id = "acSetWinBg", .caption = "设置窗口背景图片", .right = 9, .tag = 9, .menu = M::File,
         .icon = "preferences-desktop-wallpaper-symbolic", .grants = {{9, "设置主窗口背景图片"}}},
        {.id = "acCalc", .caption = "计算器...", .menu = M::File, .separatorBefore = true,
         .icon = "accessories-calculator-symbolic"},
        // Its tools rewrite past bills (cost prices): the same right as clearing the data.
        {.id = "acBugFix", .caption = "实用工具程序...", .right = 8, .tag = 8, .menu = M::File, .separatorBefore = true},
        {.id = "acExit", .caption = "退出系统", .menu = M::File, .separatorBefore = true, .shortcut = "Ctrl+Q",
         .icon = "application-exit-symbolic"},
        {.id = "acCloseMonth", .caption = "月末结帐", .action = false, .grants = {{7, "月末结帐"}}},

        // The exchange files: an export carries every customer, vendor, price and bill of the set out
        // of the building, as a backup does; an import overwrites and deletes base data and bills, as
        // clearing the data does. Each asks for that right.
        {.id = "acExportServer", .caption = "服务器端导出数据", .right = 5, .tag = 5, .menu = M::Remote,
         .menuText = "导出数据"},
        {.id = "acImportDataToServer", .caption = "服务器端导入数据", .right = 8, .tag = 8, .menu = M::Remote,
         .menuText = "导入数据"},
        {.id = "acExportClient", .caption = "客户端输出数据", .right = 5, .tag = 5, .menu = M::Remote},

        {.id = "WindowCascade1", .caption = "层叠窗口", .menu = M::Window},
        {.id = "WindowTile1", .caption = "平铺", .menu = M::Window},
        {.id = "WindowCloseAll1", .caption = "全部关闭", .menu = M::Window},
        {.id = "WindowTileHorizontal1", .caption = "水平平铺"},
        {.id = "WindowTileVertical1", .caption = "垂直平铺"},

        {.id = "acHelp", .caption = "帮助", .menu = M::Help, .shortcut = "F1", .icon = "help-browser-symbolic"},
        {.id = "acAbout", .caption = "关于...", .menu = M::Help, .separatorBefore = true, .icon = "help-about-symbolic"},

        // Bills: a modal window each, opened by the "bill" family with the bill kind.
        // Kept to look up the goods receipts of old sets (new goods come in on 采购入库单).
        {.id = "acInstore", .caption = "入库单", .area = A::Stock, .right = 11, .tag = 11, .console = C::Link,
         .consoleOrder = 2, .opener = "bill", .subject = 1, .grants = BillRights(11, "入库单")},
        {.id = "acPurchase", .caption = "采购入库单", .area = A::Purchase, .right = 21, .tag = 21,
         .console = C::Button, .glyph = "folder-download-symbolic", .opener = "bill", .subject = 0,
         .grants = BillRights(21, "采购入库单")},
        {.id = "acPurBack", .caption = "采购退货单", .area = A::Purchase, .right = 26, .tag = 26,
         .console = C::Button, .glyph = "edit-undo-symbolic", .opener = "bill", .subject = 2,
         .grants = BillRights(26, "采购退货单")},
        {.id = "acPay", .caption = "付款单", .area = A::Purchase, .right = 110, .action = false,
         .console = C::Button, .glyph = "¥", .opener = "finance", .subject = 8, .grants = {{110, "付款单"}}},
        {.id = "acSell", .caption = "销售单", .area = A::Sales, .right = 41, .tag = 41, .console = C::Button,
         .glyph = "document-send-symbolic", .opener = "bill", .subject = 3, .grants = BillRights(41, "销售单")},
        {.id = "acRecieve", .caption = "收款单", .area = A::Sales, .right = 111, .action = false,
         .console = C::Button, .glyph = "¥", .opener = "finance", .subject = 9, .grants = {{111, "收款单"}}},
        {.id = "acSellBack", .caption = "销售退货单", .area = A::Sales, .right = 46, .tag = 46, .console = C::Button,
         .glyph = "mail-reply-sender-symbolic", .opener = "bill", .subject = 4, .grants = BillRights(46, "销售退货单")},
        {.id = "acAdjust", .caption = "调拨单", .area = A::Stock, .right = 51, .tag = 51, .console = C::Button,
         .glyph = "mail-send-receive-symbolic", .opener = "bill", .subject = 5, .grants = BillRights(51, "调拨单")},
        {.id = "acCheckInv", .caption = "盘点单", .area = A::Stock, .right = 16, .console = C::Button,
         .glyph = "view-list-ordered-symbolic", .opener = "bill", .subject = 6,
         .grants = BillRights(16, "盘点单", QStringLiteral("浏览"))},
        {.id = "acTransfer", .caption = "银行存取款", .area = A::Finance, .right = 81, .action = false,
         .console = C::Button, .glyph = "emblem-synchronizing-symbolic", .opener = "finance", .subject = 10,
         .grants = {{81, "银行存取款"}}},
        {.id = "acExpense", .caption = "费用开支", .area = A::Finance, .right = 82, .action = false,
         .console = C::Button, .glyph = "value-decrease-symbolic", .opener = "finance", .subject = 11,
         .grants = {{82, "费用开支"}}},
        {.id = "acIncome", .caption = "其它收入", .area = A::Finance, .right = 83, .action = false,
         .console = C::Button, .glyph = "value-increase-symbolic", .opener = "finance", .subject = 12,
         .grants = {{83, "其它收入"}}},
    };

    // Reference lists and trees, in the console's order.
    all << list("acVendor", "供应商资料", MasterDataKind::Vendor)
        << list("acCustomer", "客户资料", MasterDataKind::Customer)
        << tree("acInventoryC", "货品分类资料", CodeTreeKind::InventoryC)
        << list("acInventory", "货品资料", MasterDataKind::Inventory)
        << list("acStore", "仓库（商场）资料", MasterDataKind::Store)
        << list("acDepartment", "部门资料", MasterDataKind::Department)
        << list("acEmploy", "员工（营业员）资料", MasterDataKind::Employ, C::Link, "员工资料")
        << list("acBank", "开户银行资料", MasterDataKind::Bank);
    // Bills refuse to open without a default size group, so its list must be reachable; it is
    // granted with the sizes.
    TFunction sizeGroups = list("acSizeG", "尺码组资料", MasterDataKind::SizeG);
    sizeGroups.grants.clear();
    TFunction vip = list("acVIP", "VIP客户管理", MasterDataKind::VIP);
    vip.action = false;
    all << vip << tree("acArea", "地区资料", CodeTreeKind::Area)
        << list("acBrand", "品牌资料", MasterDataKind::Brand)
        << list("acColor", "颜色资料", MasterDataKind::Color)
        << list("acSize", "尺码资料", MasterDataKind::Size)
        << list("acIEType", "常用收支项目资料", MasterDataKind::IEType)
        << sizeGroups
        // How scanned codes are read, under the items' right; the bill windows open the same
        // window from their barcode box.
        << TFunction{.id = "acBarcodeRule", .caption = "条码解析规则", .area = A::MasterData, .right = 94,
                     .action = false, .console = C::Link}
        << list("acUnit", "常用计量单位资料", MasterDataKind::Unit, C::None)
        << list("acFee", "费用资料", MasterDataKind::Fee, C::None)
        << TFunction{.id = "acCompany", .caption = "公司基本资料", .area = A::MasterData, .action = false,
                     .grants = {{101, "公司基本资料"}}};

    all << report("rpPurchaseSummary", "采购汇总表", A::Purchase) << report("rpPurchaseDetail", "采购明细表", A::Purchase)
        << report("rpPurBackSummary", "退货汇总表", A::Purchase) << report("rpPurBackDetail", "退货明细表", A::Purchase)
        << report("rpSellSummary", "销售汇总表", A::Sales) << report("rpSellDetail", "销售明细表", A::Sales)
        << report("rpSellBackSummary", "销售退货汇总表", A::Sales)
        << report("rpSellBackDetail", "销售退货明细表", A::Sales) << report("rpVIP", "VIP消费报表", A::Sales)
        << report("rpEmployPerformance", "营业员业绩报表", A::Sales) << report("rpTopSellers", "销售排行榜", A::Sales)
        << report("rpGrossProfit", "销售毛利润表", A::Sales) << report("rpSellByCustomer", "客户销售汇总表", A::Sales)
        << report("rpStockSummary", "库存汇总表", A::Stock) << report("rpStockDetail", "库存明细表", A::Stock)
        << report("rpStockLedger", "库存明细帐", A::Stock) << report("rpAdjustSummary", "调拨汇总表", A::Stock)
        << report("rpAdjustDetail", "调拨明细表", A::Stock) << report("rpCheckInvSummary", "盘点汇总表", A::Stock)
        << report("rpCheckInvDetail", "盘点明细表", A::Stock) << report("rpShortage", "仓库（商场）缺货表", A::Stock)
        << report("rpOverdueStock", "超期库存明细表", A::Stock)
        << report("rpFinanceSummary", "现金收支情况汇总表", A::Finance);

    // Functions that neither the menu nor the console places (a later version decides where).
    all << TFunction{.id = "acReportStock", .caption = "库存报表", .area = A::Stock}
        << TFunction{.id = "acReportCenter", .caption = "报表中心", .area = A::Stock}
        << TFunction{.id = "acReceiveAll", .caption = "通过互联网接收门店销售数据"}
        << TFunction{.id = "acSendAll", .caption = "通过互联网向分店传送相关数据"}
        << TFunction{.id = "acDaoru", .caption = "磁盘方式导入门店销售数据"}
        << TFunction{.id = "acDaochu", .caption = "磁盘方式导出基础数据给客户端"}
        << TFunction{.id = "acGenClient", .caption = "生成门店销售数据及软件"}
        << TFunction{.id = "acUserManager", .caption = "门店管理"}
        << TFunction{.id = "acGenDataService", .caption = "生成数据服务程序"}
        // The mailbox of the exchange and its password: for those who may manage the operators.
        << TFunction{.id = "acEMailSetup", .caption = "邮件设置", .right = 1, .tag = 1, .menu = M::Remote,
                     .separatorBefore = true, .menuText = "邮件设置..."}
        // These three have never done anything; they stay disabled.
        << TFunction{.id = "acPurOrder", .caption = "采购订单", .opener = "(none)"}
        << TFunction{.id = "acSellOrder", .caption = "销售订单", .opener = "(none)"}
        << TFunction{.id = "acDownRefer", .caption = "下载参照数据", .opener = "(none)"};
    return all;
}

} // namespace

const QList<TFunction> &ProgramFunctions()
{
    static const QList<TFunction> functions = BuildFunctions();
    return functions;
}

const TFunction *FindFunction(const QString &id)
{
    for (const TFunction &f : ProgramFunctions())
        if (f.id == id)
            return &f;
    return nullptr;
}

QList<const TFunction *> ConsoleEntries(FunctionArea page)
{
    QList<const TFunction *> entries;
    for (const TFunction &f : ProgramFunctions())
        if (f.console != ConsolePlace::None && f.area == page)
            entries << &f;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TFunction *a, const TFunction *b) { return a->consoleOrder < b->consoleOrder; });
    return entries;
}
