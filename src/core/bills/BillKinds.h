#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The one registry of bill kinds. Everything that needs a kind's tables, key, code prefix,
// title, rights, stock effect or one of its other numberings reads it from here: the line
// dataset, the bill operations, the stock rebuild, the cost, the pickers, the reports and the
// exchange. No other file spells a kind's tables, prefix or sign.

enum class BillKind {
    Purchase = 0,   // 采购入库单
    Instore = 1,    // 入库单
    PurBack = 2,    // 采购退货单
    Sell = 3,       // 销售单
    SellBack = 4,   // 销售退货单
    Adjust = 5,     // 调拨单
    CheckInv = 6,   // 盘盈盘亏单
    Stock = 7,      // 初始库存
    Pay = 8,        // 付款单
    Recieve = 9,    // 收款单
    Transfer = 10,  // 银行存取款
    Expense = 11,   // 费用开支
    Income = 12,    // 其它收入
};

// The line dataset also serves three report views that are not bills.
enum class LineView { SalesSummary = 13, SalesReturnSummary = 14, StockView = 15 };

// Positions in the operator's rights string; 0 where the kind has no such right.
struct TBillRights {
    int browse = 0;
    int edit = 0;
    int remove = 0;
    int red = 0;
    int add = 0;
};

// One side of a bill's effect on stock: the header column naming the store and the sign.
struct TStockSide {
    QString storeColumn;
    int sign = 1;
};

// A header field the user must fill, and what is said when it is empty.
struct TRequiredHeaderField {
    QString column;
    QString message;
};

struct TBillKindInfo {
    BillKind kind;
    QString cliName;          // the command line's word for the kind
    QString headerTable;
    QString keyColumn;
    QString keyCounter;       // the TablesID row keys are drawn from
    QString prefix;           // bill-code prefix; empty: no code
    QString windowClass;
    QString title;
    TBillRights rights;

    bool stockBill = false;   // has line and size tables
    bool opening = false;     // opening stock: a month instead of a date, no audit
    bool auditable = false;
    QList<TStockSide> stockSides; // empty: no movement of its own
    QString reportText;       // the kind in the stock detail
    QString ledgerText;       // the kind in the stock ledger (transfer: in / out)
    QString ledgerTextOut;

    QString partnerColumn;    // VendorID, CustomerID or DepartmentID; empty: none
    bool salesColumns = false;        // iBMoney, iDiscount, iCPrice, iCMoney on its lines
    QStringList lineFields;           // the line fields a save stores
    QList<TRequiredHeaderField> requiredHeader;
    QString noSizeGroupMessage;       // the window's refusal without a default size group
    QString newBillRefusal;           // set: the window makes no new bill of this kind
    QString partnerFirstMessage;      // set: no line is typed before the partner is chosen

    // The moving-average cost: how the kind's lines count in quantity and amount.
    int costQuantitySign = 0;         // 0: not counted
    QString costAmountColumn;         // iMoney or iCMoney; empty: no amount
    int costAmountSign = 0;
    bool changesCost = false;         // its audit-state changes recompute the cost (price mode 2)

    QString priceColumn;              // the item's price a new line takes
    bool cashRefund = false;          // iCashMoney follows iMoney when iCash is 0 (returns)
    QString settlementTable;          // settlement lines that name bills of this kind
    QString settlementColumn;
    QString settlementRefusal;        // deleting a settled bill is refused with this

    QString shortageStoreColumn;      // size cells above this store's stock are marked red
    bool refusesShortage = false;     // a size quantity above stock is refused instead

    // Other numberings of the same kinds.
    int lineSizeIndex = 0;            // GetBillLineSizes 1–6
    int exchangeIndex = 0;            // export and import order 1–6
    int storeExchangeIndex = 0;       // the store's own export 1–4
    int printSlot = -1;               // print settings "B0".."B5"

    QString lineTable() const { return stockBill ? headerTable + QStringLiteral("D") : QString(); }
    QString sizeTable() const { return stockBill ? headerTable + QStringLiteral("DS") : QString(); }
    int code() const { return int(kind); }
    bool movesStock() const { return !stockSides.isEmpty(); }
    bool hasRed() const { return rights.red != 0; }
};

// Every kind, in code order 0–12.
const QList<TBillKindInfo> &BillKinds();
// The kind of a code 0–12; AppError "指定的单据类型不存在，无法创建数据集！" otherwise.
const TBillKindInfo &BillKindInfo(BillKind kind);
const TBillKindInfo &BillKindInfo(int code);
// The stock bills 0–7.
QList<BillKind> StockBillKinds();
// The kinds that move stock (0–6), in the order the movements are counted.
QList<BillKind> MovingBillKinds();

// Lookups by the other numberings and names; nullptr when there is none.
const TBillKindInfo *FindBillKindByCliName(const QString &name);
const TBillKindInfo *FindBillKindByTable(const QString &headerTable);
const TBillKindInfo *FindBillKindByPrefix(const QString &prefix);
const TBillKindInfo *FindBillKindByLineSizeIndex(int index);
const TBillKindInfo *FindBillKindByExchangeIndex(int index);
const TBillKindInfo *FindBillKindByStoreExchangeIndex(int index);
const TBillKindInfo *FindBillKindByPrintSlot(int slot);
// The command-line names of the kinds that have one, in code order.
QStringList BillKindCliNames();
