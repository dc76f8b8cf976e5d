/*
 * Builds the fixed table of bill kinds once and answers lookups on it. MakeKinds fills one
 * TBillKindInfo per BillKind through the StockKind and FinanceKind helpers. It then sets each
 * stock kind's own stock sides, texts, required fields, cost signs, settlement and numberings.
 * BillKinds keeps the result in a function-local static. BillKindInfo indexes that list by code,
 * StockBillKinds filters it, and the FindBillKindBy… functions scan it in code order for the first
 * kind matching a name, table, prefix or numbering, returning a pointer into the static list or
 * nullptr.
 */
#include "core/bills/BillKinds.h"
#include "core/foundation/AppError.h"

namespace {

// StockKind gives kNoSizeGroupShort to every stock kind; purchase, instore and sell replace it
// with kNoSizeGroupBase.
const QString kNoSizeGroupBase = QStringLiteral("未设置默认尺码组，请到“基础资料”中设置！");
const QString kNoSizeGroupShort = QStringLiteral("未设置默认尺码组，请到“资料”中设置！");
// Date and code checks shared by the kinds that append them to requiredHeader (instore, purchase
// return, sell return, transfer and count); purchase, sell and opening stock leave them out.
const TRequiredHeaderField kDate{QStringLiteral("dDate"), QStringLiteral("日期不能为空！")};
const TRequiredHeaderField kCode{QStringLiteral("cCode"), QStringLiteral("单据编号不能为空！")};

// The line fields a save stores for the non-sales stock kinds; StockKind sets them, and sell and
// sell-back swap in SalesLineFields, which adds the discount and cost columns.
QStringList PlainLineFields()
{
    return {QStringLiteral("cInvCode"), QStringLiteral("ColorID"), QStringLiteral("iNum"), QStringLiteral("iPrice"),
            QStringLiteral("iMoney")};
}

QStringList SalesLineFields()
{
    return {QStringLiteral("cInvCode"), QStringLiteral("ColorID"), QStringLiteral("iNum"),     QStringLiteral("iPrice"),
            QStringLiteral("iBMoney"),  QStringLiteral("iDiscount"), QStringLiteral("iMoney"), QStringLiteral("iCPrice"),
            QStringLiteral("iCMoney")};
}

// Fills what every stock kind shares, and the caller sets the rest. The key column is the header
// table plus "ID": table "Purchase" gives "PurchaseID", and lineTable()/sizeTable() then give
// "PurchaseD" and "PurchaseDS". stockBill and auditable are set, and the plain line fields are
// used.
TBillKindInfo StockKind(BillKind kind, const char *cli, const char *table, const char *counter, const char *prefix,
                        const char *window, const char *title, TBillRights rights)
{
    TBillKindInfo k;
    k.kind = kind;
    k.cliName = QLatin1String(cli);
    k.headerTable = QLatin1String(table);
    k.keyColumn = k.headerTable + QStringLiteral("ID");
    k.keyCounter = QLatin1String(counter);
    k.prefix = QLatin1String(prefix);
    k.windowClass = QLatin1String(window);
    k.title = QString::fromUtf8(title);
    k.rights = rights;
    k.stockBill = true;
    k.auditable = true;
    k.lineFields = PlainLineFields();
    k.noSizeGroupMessage = kNoSizeGroupShort;
    return k;
}

// One right number fills all five rights. There is no command-line name, and stockBill stays
// false, so lineTable() and sizeTable() are empty. auditable, the cost fields and every numbering
// keep their defaults (indices 0, printSlot -1), which the Find lookups exclude.
TBillKindInfo FinanceKind(BillKind kind, const char *table, const char *counter, const char *prefix,
                          const char *window, const char *title, int right)
{
    TBillKindInfo k;
    k.kind = kind;
    k.headerTable = QLatin1String(table);
    k.keyColumn = k.headerTable + QStringLiteral("ID");
    k.keyCounter = QLatin1String(counter);
    k.prefix = QLatin1String(prefix);
    k.windowClass = QLatin1String(window);
    k.title = QString::fromUtf8(title);
    k.rights = {right, right, right, right, right};
    return k;
}

// The append order must equal the BillKind values, since BillKindInfo(int) returns
// BillKinds().at(code); a kind appended out of order would hand every later code the wrong entry.
QList<TBillKindInfo> MakeKinds()
{
    QList<TBillKindInfo> kinds;

    TBillKindInfo purchase = StockKind(BillKind::Purchase, "purchase", "Purchase", "Purchase", "CR", "TfrmPurchase",
                                       "采购入库单", {21, 22, 23, 24, 25});
    // A positive sign adds the line quantities to the store named in the header's StoreID column.
    purchase.stockSides = {{QStringLiteral("StoreID"), +1}};
    purchase.reportText = purchase.ledgerText = QStringLiteral("采购入库");
    purchase.partnerColumn = QStringLiteral("VendorID");
    purchase.requiredHeader = {{QStringLiteral("VendorID"), QStringLiteral("供应商不能为空！")},
                               {QStringLiteral("StoreID"), QStringLiteral("仓库不能为空！")}};
    purchase.noSizeGroupMessage = kNoSizeGroupBase;
    purchase.costQuantitySign = +1;
    purchase.costAmountColumn = QStringLiteral("iMoney");
    purchase.costAmountSign = +1;
    purchase.changesCost = true;
    purchase.priceColumn = QStringLiteral("iInvIPrice");
    // Deleting a purchase is refused with settlementRefusal while lines of PayD name it through
    // PurchaseID, the same name as its key column.
    purchase.settlementTable = QStringLiteral("PayD");
    purchase.settlementColumn = QStringLiteral("PurchaseID");
    purchase.settlementRefusal = QStringLiteral("该单据已有付款结算，不能删除！如需取消，请使用“冲红”。");
    // The numberings are independent of each other and of the code: purchase is 1 in the line-size
    // and exchange orders, slot 0 in printing, and keeps storeExchangeIndex 0, so it has no place
    // in the store's own export.
    purchase.lineSizeIndex = 1;
    purchase.exchangeIndex = 1;
    purchase.printSlot = 0;
    kinds << purchase;

    TBillKindInfo instore = StockKind(BillKind::Instore, "receipt", "Instore", "instore", "RK", "TfrmInstore", "入库单",
                                      {11, 12, 13, 14, 15});
    instore.stockSides = {{QStringLiteral("StoreID"), +1}};
    instore.partnerColumn = QStringLiteral("DepartmentID");
    instore.requiredHeader = {{QStringLiteral("DepartmentID"), QStringLiteral("交库部门不能为空！")},
                              {QStringLiteral("StoreID"), QStringLiteral("仓库不能为空！")}, kDate, kCode};
    instore.noSizeGroupMessage = kNoSizeGroupBase;
    instore.newBillRefusal = QStringLiteral("请使用“采购管理”中的“采购入库单”输入，此单仅为与老用户的系统兼容而保留！");
    instore.priceColumn = QStringLiteral("iInvCPrice");
    instore.costQuantitySign = +1;
    instore.costAmountColumn = QStringLiteral("iMoney");
    instore.costAmountSign = +1;
    instore.changesCost = true;
    kinds << instore;

    TBillKindInfo purBack = StockKind(BillKind::PurBack, "purback", "PurBack", "PurBack", "CT", "TfrmPurBack",
                                      "采购退货单", {26, 27, 28, 29, 30});
    // A negative sign takes the returned quantity out of the store in StoreID.
    purBack.stockSides = {{QStringLiteral("StoreID"), -1}};
    purBack.reportText = purBack.ledgerText = QStringLiteral("采购退货");
    purBack.partnerColumn = QStringLiteral("VendorID");
    purBack.requiredHeader = {{QStringLiteral("VendorID"), QStringLiteral("供应商不能为空！")},
                              {QStringLiteral("StoreID"), QStringLiteral("退货仓库不能为空！")}, kDate, kCode};
    purBack.priceColumn = QStringLiteral("iInvIPrice");
    purBack.cashRefund = true;
    purBack.costQuantitySign = -1;
    purBack.costAmountColumn = QStringLiteral("iMoney");
    purBack.costAmountSign = -1;
    purBack.changesCost = true;
    // Purchase returns set both shortage fields, so a size quantity above the StoreID stock is
    // refused; sell and transfer set only shortageStoreColumn and so only mark such cells.
    purBack.shortageStoreColumn = QStringLiteral("StoreID");
    purBack.refusesShortage = true;
    purBack.lineSizeIndex = 2;
    purBack.exchangeIndex = 2;
    purBack.printSlot = 1;
    kinds << purBack;

    TBillKindInfo sell = StockKind(BillKind::Sell, "sale", "Sell", "sell", "XS", "TfrmSell", "销售单", {41, 42, 43, 44, 45});
    sell.stockSides = {{QStringLiteral("StoreID"), -1}};
    sell.reportText = QStringLiteral("销售单");
    sell.ledgerText = QStringLiteral("销售");
    sell.partnerColumn = QStringLiteral("CustomerID");
    sell.salesColumns = true;
    sell.lineFields = SalesLineFields();
    sell.requiredHeader = {{QStringLiteral("CustomerID"), QStringLiteral("客户不能为空！")},
                           {QStringLiteral("StoreID"), QStringLiteral("出货仓不能为空！")}};
    sell.noSizeGroupMessage = kNoSizeGroupBase;
    // A sale's discount comes from its customer, so the customer is chosen before the goods.
    sell.partnerFirstMessage = QStringLiteral("请先输入客户！");
    sell.priceColumn = QStringLiteral("iInvOPrice");
    sell.settlementTable = QStringLiteral("RecieveD");
    sell.settlementColumn = QStringLiteral("SellID");
    sell.settlementRefusal = QStringLiteral("该单据已有收款结算，不能删除！如需取消，请使用“冲红”。");
    // A sale counts its cost amount from iCMoney, the line's cost, with a negative sign, so it
    // lowers quantity and amount at cost; changesCost stays false for it.
    sell.costQuantitySign = -1;
    sell.costAmountColumn = QStringLiteral("iCMoney");
    sell.costAmountSign = -1;
    sell.shortageStoreColumn = QStringLiteral("StoreID");
    sell.lineSizeIndex = 3;
    // Sell is 3 in the line-size order, 5 in the exchange order, 1 in the store's own export and
    // slot 2 in printing; each lookup uses only its own numbering.
    sell.exchangeIndex = 5;
    sell.storeExchangeIndex = 1;
    sell.printSlot = 2;
    kinds << sell;

    TBillKindInfo sellBack = StockKind(BillKind::SellBack, "sellback", "SellBack", "SellBack", "XT", "TfrmSellBack",
                                       "销售退货单", {46, 47, 48, 49, 50});
    sellBack.stockSides = {{QStringLiteral("StoreID"), +1}};
    sellBack.reportText = sellBack.ledgerText = QStringLiteral("销售退货");
    sellBack.partnerColumn = QStringLiteral("CustomerID");
    sellBack.salesColumns = true;
    sellBack.lineFields = SalesLineFields();
    sellBack.requiredHeader = {{QStringLiteral("CustomerID"), QStringLiteral("客户不能为空！")},
                               {QStringLiteral("StoreID"), QStringLiteral("收货仓不能为空！")}, kDate, kCode};
    sellBack.priceColumn = QStringLiteral("iInvOPrice");
    sellBack.cashRefund = true;
    sellBack.costQuantitySign = +1;
    sellBack.costAmountColumn = QStringLiteral("iCMoney");
    sellBack.costAmountSign = +1;
    sellBack.lineSizeIndex = 4;
    sellBack.exchangeIndex = 6;
    sellBack.storeExchangeIndex = 2;
    sellBack.printSlot = 3;
    kinds << sellBack;

    TBillKindInfo adjust = StockKind(BillKind::Adjust, "transfer", "Adjust", "adjust", "DB", "TfrmAdjust", "调拨单",
                                     {51, 52, 53, 54, 55});
    // A transfer has two sides: plus into StoreIDin and minus out of StoreIDout, shown in the
    // ledger as ledgerText and ledgerTextOut. costQuantitySign stays 0, so transfer lines are not
    // counted in the moving-average cost.
    adjust.stockSides = {{QStringLiteral("StoreIDin"), +1}, {QStringLiteral("StoreIDout"), -1}};
    adjust.reportText = QStringLiteral("调拨单");
    adjust.ledgerText = QStringLiteral("调入");
    adjust.ledgerTextOut = QStringLiteral("调出");
    adjust.requiredHeader = {{QStringLiteral("StoreIDin"), QStringLiteral("收货仓不能为空！")},
                             {QStringLiteral("StoreIDout"), QStringLiteral("出货仓不能为空！")}, kDate, kCode};
    adjust.priceColumn = QStringLiteral("iInvOPrice");
    // Shortage is checked against the store the goods leave, not the one they enter.
    adjust.shortageStoreColumn = QStringLiteral("StoreIDout");
    adjust.lineSizeIndex = 5;
    adjust.exchangeIndex = 3;
    adjust.storeExchangeIndex = 3;
    adjust.printSlot = 4;
    kinds << adjust;

    TBillKindInfo checkInv = StockKind(BillKind::CheckInv, "count", "CheckInv", "checkinv", "PD", "TfrmCheckInv",
                                       "盘盈盘亏单", {16, 17, 18, 19, 20});
    checkInv.stockSides = {{QStringLiteral("StoreID"), +1}}; // the lines hold signed differences
    checkInv.reportText = QStringLiteral("盘盈盘亏单");
    checkInv.ledgerText = QStringLiteral("盘盈盘亏");
    checkInv.requiredHeader = {{QStringLiteral("StoreID"), QStringLiteral("盘点库不能为空！")}, kDate, kCode};
    checkInv.priceColumn = QStringLiteral("iInvOPrice");
    // Count lines enter the cost in quantity only; costAmountColumn stays empty, so they add no
    // amount.
    checkInv.costQuantitySign = +1;
    checkInv.changesCost = true;
    checkInv.lineSizeIndex = 6;
    checkInv.exchangeIndex = 4;
    checkInv.storeExchangeIndex = 4;
    checkInv.printSlot = 5;
    kinds << checkInv;

    // Opening stock has browse right 0 and an empty prefix, so it gets no bill code and
    // FindBillKindByPrefix never returns it. auditable is turned back off. It has no stockSides,
    // so movesStock() is false and it is left out of MovingBillKinds. Its required date column is
    // cMonth rather than dDate.
    TBillKindInfo stock = StockKind(BillKind::Stock, "opening", "Stock", "stock", "", "TfrmStock", "初始库存",
                                    {0, 37, 38, 39, 40});
    stock.opening = true;
    stock.auditable = false;
    stock.requiredHeader = {{QStringLiteral("StoreID"), QStringLiteral("仓库不能为空！")},
                            {QStringLiteral("cMonth"), QStringLiteral("日期不能为空！")}};
    stock.priceColumn = QStringLiteral("iInvIPrice");
    stock.changesCost = true;
    kinds << stock;

    // The five finance kinds take codes 8–12, appended in the same order as the enum.
    kinds << FinanceKind(BillKind::Pay, "Pay", "pay", "FK", "TfrmPay", "付款单", 110)
          << FinanceKind(BillKind::Recieve, "Recieve", "recieve", "SK", "TfrmRecieve", "收款单", 111)
          << FinanceKind(BillKind::Transfer, "Transfer", "transfer", "BK", "TfrmTransfer", "银行存取款单", 81)
          << FinanceKind(BillKind::Expense, "Expense", "Expense", "FY", "TfrmExpense", "费用开支", 82)
          << FinanceKind(BillKind::Income, "Income", "income", "QT", "TfrmIncome", "其他收入", 83);
    return kinds;
}

// Scans in code order and returns the first match; the pointer points into the static list of
// BillKinds and stays valid for the life of the program.
template <typename Pred> const TBillKindInfo *FindKind(Pred pred)
{
    for (const TBillKindInfo &k : BillKinds())
        if (pred(k))
            return &k;
    return nullptr;
}

} // namespace

const QList<TBillKindInfo> &BillKinds()
{
    // Built on the first call only; C++ makes this initialisation thread-safe, and the list is
    // const afterwards.
    static const QList<TBillKindInfo> kinds = MakeKinds();
    return kinds;
}

const TBillKindInfo &BillKindInfo(int code)
{
    // Codes outside 0–12 (the list size) throw before indexing, so BillKindInfo(13), a LineView
    // value, throws too.
    if (code < 0 || code >= BillKinds().size())
        throw AppError(QStringLiteral("指定的单据类型不存在，无法创建数据集！"));
    return BillKinds().at(code);
}

const TBillKindInfo &BillKindInfo(BillKind kind) { return BillKindInfo(int(kind)); }

// Only StockKind sets stockBill, so this returns Purchase through Stock, codes 0–7, in code order.
QList<BillKind> StockBillKinds()
{
    QList<BillKind> list;
    for (const TBillKindInfo &k : BillKinds())
        if (k.stockBill)
            list << k.kind;
    return list;
}

// A fixed list rather than a filter on movesStock(); it holds the same seven kinds, without
// opening stock.
QList<BillKind> MovingBillKinds()
{
    // The order the old statements counted them in: goods receipts first.
    return {BillKind::Instore, BillKind::Purchase, BillKind::PurBack, BillKind::Sell,
            BillKind::SellBack, BillKind::CheckInv, BillKind::Adjust};
}

const TBillKindInfo *FindBillKindByCliName(const QString &name)
{
    // The empty check keeps an empty name from matching the finance kinds, which have no
    // command-line name.
    return FindKind([&](const TBillKindInfo &k) { return !k.cliName.isEmpty() && k.cliName == name; });
}

const TBillKindInfo *FindBillKindByTable(const QString &headerTable)
{
    // Case is ignored, so "purchase" and "PURCHASE" both find Purchase.
    return FindKind([&](const TBillKindInfo &k) { return k.headerTable.compare(headerTable, Qt::CaseInsensitive) == 0; });
}

const TBillKindInfo *FindBillKindByPrefix(const QString &prefix)
{
    // The argument is upper-cased before comparing, so "cr" finds Purchase; the empty check keeps
    // an empty argument from matching opening stock, whose prefix is empty.
    return FindKind([&](const TBillKindInfo &k) { return !k.prefix.isEmpty() && k.prefix == prefix.toUpper(); });
}

const TBillKindInfo *FindBillKindByLineSizeIndex(int index)
{
    // Kinds without this numbering keep 0; without the index > 0 guard, 0 would return Instore,
    // the first kind that leaves lineSizeIndex at 0.
    return FindKind([&](const TBillKindInfo &k) { return index > 0 && k.lineSizeIndex == index; });
}

const TBillKindInfo *FindBillKindByExchangeIndex(int index)
{
    // Same guard: Instore and opening stock, like the finance kinds, keep exchangeIndex 0.
    return FindKind([&](const TBillKindInfo &k) { return index > 0 && k.exchangeIndex == index; });
}

const TBillKindInfo *FindBillKindByStoreExchangeIndex(int index)
{
    // Only sell, sell-back, transfer and count set storeExchangeIndex (1–4); every other kind
    // keeps 0, which the guard excludes.
    return FindKind([&](const TBillKindInfo &k) { return index > 0 && k.storeExchangeIndex == index; });
}

const TBillKindInfo *FindBillKindByPrintSlot(int slot)
{
    // printSlot -1 marks kinds without print settings (instore, opening stock and the finance
    // kinds); the guard keeps -1 from matching them.
    return FindKind([&](const TBillKindInfo &k) { return slot >= 0 && k.printSlot == slot; });
}

// The finance kinds are skipped, so this gives the eight stock kinds' names in code order.
QStringList BillKindCliNames()
{
    QStringList names;
    for (const TBillKindInfo &k : BillKinds())
        if (!k.cliName.isEmpty())
            names << k.cliName;
    return names;
}
