/*
 * Holds the fixed description of the exchange. It lists the base tables with their key, caption,
 * name and code columns and handling flags, and picks the exchanged bill kinds from BillKinds by
 * their index members. It also builds the file names from table names, finds those files on disk
 * regardless of case, and turns a store name into a folder name. BaseTables is built once and
 * returned by reference, so pointers kept into it stay valid.
 */
#include "core/exchange/ExchangeTables.h"

#include <QDir>

namespace {

// An empty key string leaves keyColumn empty, as for Fee and ColorGroup.
TBaseTableInfo Table(const char *table, const char *key, const char *caption, const char *name, QStringList codes = {})
{
    TBaseTableInfo t;
    t.table = QString::fromLatin1(table);
    t.keyColumn = QString::fromLatin1(key);
    t.caption = QString::fromUtf8(caption);
    t.nameColumn = QString::fromLatin1(name);
    t.codeColumns = std::move(codes);
    return t;
}

QList<TBaseTableInfo> MakeTables()
{
    // The codes are the columns the reference lists keep unique (and the bill numbers of the money
    // documents): a row that would share one with a row of another key here is a clash.
    TBaseTableInfo transfer = Table("Transfer", "TransferID", "银行存取款单", "cCode", {QStringLiteral("cCode")});
    TBaseTableInfo income = Table("Income", "IncomeID", "其它收入单", "cCode", {QStringLiteral("cCode")});
    TBaseTableInfo expense = Table("Expense", "ExpenseID", "费用开支单", "cCode", {QStringLiteral("cCode")});
    TBaseTableInfo customer = Table("customer", "CustomerID", "客户", "cCusShortName", {QStringLiteral("cCusCode")});
    TBaseTableInfo vip = Table("vip", "VIPID", "VIP卡", "VIPCardID", {QStringLiteral("VIPCardID")});
    // A copy's own money documents, customers and cards mean something only here; the mirror of
    // the sender's lists must not take them away.
    for (TBaseTableInfo *t : {&transfer, &income, &expense, &customer, &vip})
        t->keepsOwnRows = true;
    // What a partner owes or is owed follows this copy's own bills, receipts and payments.
    customer.derivedColumns = {QStringLiteral("iCusFMoney"), QStringLiteral("iCusDMoney")};
    TBaseTableInfo vendor = Table("vendor", "VendorID", "供应商", "cVenShortName", {QStringLiteral("cVenCode")});
    vendor.derivedColumns = {QStringLiteral("iVenFMoney"), QStringLiteral("iVenDMoney")};
    TBaseTableInfo inventory = Table("inventory", "InventoryID", "货品", "cInvCode", {QStringLiteral("cInvCode")});
    inventory.hiddenColumns = {QStringLiteral("iInvIPrice"), QStringLiteral("iInvCPrice")};
    inventory.codeFixedOnceMade = true;

    // The order of this list is the order in which base files are checked and read and in which
    // TExchangeFolder.base keeps them.
    return {Table("area", "AreaID", "地区", "cArName", {QStringLiteral("cArCode")}),
            Table("paytype", "PayTypeID", "付款方式", "name"),
            transfer,
            income,
            expense,
            Table("IeType", "IETypeID", "收支项目", "IEType"),
            Table("Fee", "", "费用项目", "cFeeName"),
            Table("customerC", "CustomerCID", "客户分类", "cCusCName", {QStringLiteral("cCusCCode")}),
            customer,
            vendor,
            Table("color", "ColorID", "颜色", "Name", {QStringLiteral("BarCode"), QStringLiteral("Name")}),
            Table("bank", "BankID", "银行帐户", "cBankName"),
            Table("sizetable", "SizeID", "尺码", "Name", {QStringLiteral("BarCode"), QStringLiteral("Name")}),
            Table("sizeg", "SizeGID", "尺码组", "Name", {QStringLiteral("Name")}),
            Table("Department", "DepartmentID", "部门", "cDepName", {QStringLiteral("cDepName")}),
            Table("store", "StoreID", "仓库", "cStoName", {QStringLiteral("cStoName")}),
            Table("ColorGroup", "", "颜色组", "InventoryID"),
            vip,
            Table("Employ", "EmployID", "员工", "name", {QStringLiteral("employno")}),
            Table("brand", "BrandID", "品牌", "cBraName", {QStringLiteral("cBraName")}),
            Table("inventoryC", "InventoryCID", "货品分类", "cInvCName", {QStringLiteral("cInvCCode")}),
            inventory};
}

// Collects kinds by the int member the pointer names, index 1 first, up to count. A kind whose
// index is 0 or above count is left out, and kinds sharing an index all come, in BillKinds order.
QList<const TBillKindInfo *> KindsBy(int TBillKindInfo::*index, int count)
{
    QList<const TBillKindInfo *> kinds;
    for (int i = 1; i <= count; ++i)
        for (const TBillKindInfo &k : BillKinds())
            if (k.*index == i)
                kinds << &k;
    return kinds;
}

} // namespace

const QList<TBaseTableInfo> &BaseTables()
{
    // Built on the first call and never changed; being a function-local static, its elements keep
    // their addresses for the program's life.
    static const QList<TBaseTableInfo> tables = MakeTables();
    return tables;
}

const TBaseTableInfo *FindBaseTable(const QString &table)
{
    for (const TBaseTableInfo &t : BaseTables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QList<const TBillKindInfo *> ExchangeBillKinds() { return KindsBy(&TBillKindInfo::exchangeIndex, 6); }
QList<const TBillKindInfo *> StoreExchangeBillKinds() { return KindsBy(&TBillKindInfo::storeExchangeIndex, 4); }

// A file name is the table name in upper case plus .DAT: a table abc gives ABC.DAT.
QString HeaderFileName(const TBillKindInfo &kind) { return kind.headerTable.toUpper() + QStringLiteral(".DAT"); }
QString LineFileName(const TBillKindInfo &kind) { return kind.lineTable().toUpper() + QStringLiteral(".DAT"); }
QString SizeFileName(const TBillKindInfo &kind) { return kind.sizeTable().toUpper() + QStringLiteral(".DAT"); }

QString FindExchangeFile(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(fileName);
    // The exact name is tried first. Otherwise the folder's files, hidden ones included, are
    // scanned for a name equal but for case, and the first in the listing wins; the result is
    // empty when none matches.
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return QString();
}

QString StoreFolderName(const QString &storeName, int storeId)
{
    // Characters refused in file names on Windows; they are dropped along with control and format
    // characters.
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString name;
    for (const QChar c : storeName)
        if (!reserved.contains(c) && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            name += c;
    name = name.trimmed();
    // Leading and trailing dots and spaces go after trimming. For example, " .Shop*1. " loses the
    // star, trims to ".Shop1." and ends as "Shop1".
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // A name with nothing left, such as "..", falls back to the fixed prefix followed by the store
    // id.
    if (name.isEmpty())
        name = QStringLiteral("分店%1").arg(storeId);
    return name;
}
