/*
 * Generates years of demo trading in an SQLite database: opening stock, monthly purchases and
 * returns to vendors, weekly transfers to shops, daily sales with some customer returns, month-end
 * counts and a few reversed sales. A StockBook tracks simulated stock per store, style, colour and
 * size, so every bill moves only stock the book holds. Store 0 is the warehouse and every other
 * store is a shop. Each bill kind has its own BillWriter, which inserts header, line and size rows
 * and needs finish() after its last bill. On-hand stock is then rebuilt from all bills.
 */
#include "core/demo/DemoBills.h"
#include "core/bills/BillKinds.h"
#include "core/bills/BillOperations.h"
#include "core/bills/StockEngine.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"
#include "core/demo/DemoData.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// These caps fix the size of each style's block in StockBook; LoadStyles trims colours and sizes
// to them, so every index fits.
constexpr int kMaxColours = 4;
constexpr int kMaxSizes = 9;

struct Style {
    QString code;
    double purchasePrice = 0, tagPrice = 0, costPrice = 0;
    QList<int> colours;   // at most kMaxColours
    QList<int> sizes;     // at most kMaxSizes, in size order
};

// All three are indexes into a Style's lists, not database ids. Quantity is negative for pieces
// lost in a count.
struct Cell {
    int style, colour, size;   // indexes into the style's lists
    double quantity;
};

// Writes bills of one kind through prepared statements, drawing keys and bill codes as the
// program would (the counters are brought up to date at the end).
class BillWriter {
public:
    // A missing counter row, or a value below 1, starts keys at 1. The header columns begin in the
    // fixed order write() binds its values in, then month or code and date, then extraColumns,
    // whose values callers pass in the same order. The writer keeps a reference to kind, which
    // must outlive it.
    BillWriter(const QSqlDatabase &db, const TBillKindInfo &kind, const QStringList &extraColumns)
        : m_db(db), m_kind(kind), m_extra(extraColumns)
    {
        SqliteStatement next(db, QStringLiteral("select NextID from TablesID where TableName=?"));
        next.bind({kind.keyCounter});
        m_nextKey = next.step() ? std::max(1, next.rawValue(0).toInt()) : 1;
        QStringList header{kind.keyColumn, QStringLiteral("cUserName"), QStringLiteral("iNum"), QStringLiteral("iMoney"),
                           QStringLiteral("iFlag"), QStringLiteral("iReferID"), QStringLiteral("iAuditing"), QStringLiteral("cMemo")};
        header << (kind.opening ? QStringList{QStringLiteral("cMonth")} : QStringList{QStringLiteral("cCode"), QStringLiteral("dDate")});
        header << extraColumns;
        m_header = std::make_unique<SqliteStatement>(db, Insert(kind.headerTable, header));
        QStringList line{kind.keyColumn, QStringLiteral("ItemNo"), QStringLiteral("cInvCode"), QStringLiteral("ColorID"),
                         QStringLiteral("iNum"), QStringLiteral("iPrice"), QStringLiteral("iMoney")};
        if (kind.salesColumns)
            line << QStringLiteral("iBMoney") << QStringLiteral("iDiscount") << QStringLiteral("iCPrice") << QStringLiteral("iCMoney");
        m_line = std::make_unique<SqliteStatement>(db, Insert(kind.lineTable(), line));
        m_size = std::make_unique<SqliteStatement>(
            db, Insert(kind.sizeTable(), {kind.keyColumn, QStringLiteral("ItemNo"), QStringLiteral("SizeID"), QStringLiteral("iNum")}));
    }

    // One bill from cells grouped by style and colour; money from the price the kind takes.
    // Returns the key and the amount (0 when there was nothing to write).
    std::pair<int, double> write(const QDate &date, const QString &user, const QList<Cell> &cells, const QList<Style> &styles,
                                 const QVariantList &extraValues, double discount = 1, const QString &memo = QString())
    {
        if (cells.isEmpty())
            return {0, 0};
        // Keys advance locally from the counter read at construction; the table counter changes
        // only in finish().
        const int key = m_nextKey++;
        QList<Cell> sorted = cells;
        // Sorting by style, colour and size lets the loop below gather each style and colour into
        // one line, with its sizes as size rows under that itemNo. A repeated cell would give a
        // second size row, so callers merge or skip repeats.
        std::sort(sorted.begin(), sorted.end(), [](const Cell &a, const Cell &b) {
            return std::tie(a.style, a.colour, a.size) < std::tie(b.style, b.colour, b.size);
        });
        double totalNum = 0, totalMoney = 0;
        int itemNo = 0;
        for (qsizetype i = 0; i < sorted.size();) {
            const Cell &first = sorted.at(i);
            const Style &s = styles.at(first.style);
            ++itemNo;
            double num = 0;
            for (; i < sorted.size() && sorted.at(i).style == first.style && sorted.at(i).colour == first.colour; ++i) {
                m_size->reset();
                m_size->bind({key, itemNo, s.sizes.at(sorted.at(i).size), sorted.at(i).quantity});
                m_size->run();
                num += sorted.at(i).quantity;
            }
            // Example: 3 pieces at 100 on a sales kind with discount 0.9 give iMoney 270, iBMoney
            // 300 and iCMoney 3 times the cost price. Other kinds take no discount.
            const double price = PriceOf(s);
            QVariantList values{key, itemNo, s.code, s.colours.at(first.colour), num, price};
            double money = num * price;
            if (m_kind.salesColumns) {
                money = num * price * discount;
                values << money << num * price << discount << s.costPrice << num * s.costPrice;
            } else {
                values << money;
            }
            m_line->reset();
            m_line->bind(values);
            m_line->run();
            totalNum += num;
            totalMoney += money;
        }
        // iFlag and iReferID start at 0. iAuditing is 0 for opening bills and 1 for every other
        // kind.
        QVariantList header{key, user, totalNum, totalMoney, 0, 0, m_kind.opening ? 0 : 1, memo};
        if (m_kind.opening) {
            header << date.toString(QStringLiteral("yyyy.MM"));
        } else {
            // Codes count per kind and yyMM month: prefix, month, then the count padded to four
            // digits, so a month's seventh bill ends in 0007.
            const QString month = date.toString(QStringLiteral("yyMM"));
            const int n = ++m_codes[month];
            header << QString(m_kind.prefix + month + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'))) << date;
        }
        // The marker "=iMoney" stands for the bill total, known only after the lines are written;
        // sales and customer returns put it in iCashMoney.
        for (const QVariant &v : extraValues)
            header << (v.toString() == QLatin1String("=iMoney") ? QVariant(totalMoney) : v);
        m_header->reset();
        m_header->bind(header);
        m_header->run();
        ++m_bills;
        return {key, totalMoney};
    }

    // The key and bill-code counters continue after the demo's bills.
    void finish()
    {
        // Stores the next unused key. For each month used, it replaces that month's NextKey row
        // with the next count, so 12 codes store 13.
        Exec(QStringLiteral("update TablesID set NextID=? where TableName=?"), {m_nextKey, m_kind.keyCounter});
        for (auto it = m_codes.cbegin(); it != m_codes.cend(); ++it) {
            Exec(QStringLiteral("delete from NextKey where cNkPrefix=? and cNkMonth=?"), {m_kind.prefix, it.key()});
            Exec(QStringLiteral("insert into NextKey(cNkPrefix,cNkMonth,iNkNextKey) values(?,?,?)"),
                 {m_kind.prefix, it.key(), it.value() + 1});
        }
    }

    int bills() const { return m_bills; }

private:
    static QString Insert(const QString &table, const QStringList &columns)
    {
        // One ? per column: two columns give values(?,?).
        return QStringLiteral("insert into %1(%2) values(%3)")
            .arg(table, columns.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    }
    double PriceOf(const Style &s) const
    {
        // Any price column other than these two takes the tag price.
        if (m_kind.priceColumn == QLatin1String("iInvIPrice"))
            return s.purchasePrice;
        if (m_kind.priceColumn == QLatin1String("iInvCPrice"))
            return s.costPrice;
        return s.tagPrice;
    }
    void Exec(const QString &sql, const QVariantList &params)
    {
        SqliteStatement st(m_db, sql);
        st.bind(params);
        st.run();
    }

    QSqlDatabase m_db;
    const TBillKindInfo &m_kind;
    QStringList m_extra;
    std::unique_ptr<SqliteStatement> m_header, m_line, m_size;
    int m_nextKey = 1;
    int m_bills = 0;
    QHash<QString, int> m_codes;
};

// Sizes are read first so each style can take its group's sizes in size-table order, or group 1's
// when its own group has none.
QList<Style> LoadStyles(const QSqlDatabase &db)
{
    QList<Style> styles;
    QHash<int, int> indexOf;   // InventoryID -> index
    SqliteStatement items(db, QStringLiteral("select InventoryID,cInvCode,iInvIPrice,iInvOPrice,iInvCPrice,SizeGID from Inventory"
                                             " order by InventoryID"));
    QHash<int, QList<int>> groupSizes;
    SqliteStatement sizes(db, QStringLiteral("select d.SizeGID,d.SizeID from SizeGD d inner join SizeTable s on s.SizeID=d.SizeID"
                                             " order by d.SizeGID,s.ItemNo"));
    while (sizes.step())
        groupSizes[sizes.rawValue(0).toInt()] << sizes.rawValue(1).toInt();
    while (items.step()) {
        Style s;
        s.code = items.rawValue(1).toString();
        s.purchasePrice = items.rawValue(2).toDouble();
        s.tagPrice = items.rawValue(3).toDouble();
        s.costPrice = items.rawValue(4).toDouble();
        s.sizes = groupSizes.value(items.rawValue(5).toInt()).mid(0, kMaxSizes);
        if (s.sizes.isEmpty())
            s.sizes = groupSizes.value(1).mid(0, kMaxSizes);
        indexOf.insert(items.rawValue(0).toInt(), int(styles.size()));
        styles << s;
    }
    SqliteStatement colours(db, QStringLiteral("select InventoryID,ColorID from ColorGroup order by InventoryID,ColorID"));
    while (colours.step()) {
        const int at = indexOf.value(colours.rawValue(0).toInt(), -1);
        if (at >= 0 && styles[at].colours.size() < kMaxColours)
            styles[at].colours << colours.rawValue(1).toInt();
    }
    // Dropping styles without a colour or size renumbers the rest; indexOf is not used after this.
    styles.erase(std::remove_if(styles.begin(), styles.end(), [](const Style &s) { return s.colours.isEmpty() || s.sizes.isEmpty(); }),
                 styles.end());
    return styles;
}

// The stock the simulation keeps for every store and cell, so that shops sell only what they
// hold and the warehouse sends only what it has.
class StockBook {
public:
    // One zeroed float per store, style, colour slot and size slot; every style gets the full
    // kMaxColours by kMaxSizes block, whatever it holds.
    StockBook(int stores, int styles) : m_styles(styles), m_cells(size_t(stores) * styles * kMaxColours * kMaxSizes, 0.f) {}
    float &at(int store, int style, int colour, int size)
    {
        // Example: with 10 styles, store 1, style 2, colour 3 and size 4 give ((1×10+2)×4+3)×9+4 =
        // 463.
        return m_cells[((size_t(store) * m_styles + style) * kMaxColours + colour) * kMaxSizes + size];
    }

private:
    int m_styles;
    std::vector<float> m_cells;
};

// The middle sizes sell best.
int PickSize(TDemoContext &c, int count)
{
    if (count <= 1)
        return 0;
    // Averaging two uniform draws, rounded up, favours middle indexes: with count 5, draws 1 and 4
    // give 3. A single size gives 0 without drawing.
    const int a = c.random(count), b = c.random(count);
    return (a + b + 1) / 2 < count ? (a + b + 1) / 2 : count - 1;
}

} // namespace

QDate DemoBillsStart(const TDemoOptions &options, const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    // Goes back whole years from the first of today's month; a negative number of years counts as
    // 0.
    return first.addYears(-std::max(0, options.years));
}

void FillDemoBills(TDemoContext &c, const QDate &today)
{
    // With a single store only the warehouse bills are written, since every shop loop starts at
    // store 1.
    if (c.options.years <= 0 || c.styleCodes.isEmpty() || c.storeIds.isEmpty())
        return;
    const QList<Style> styles = LoadStyles(c.db);
    if (styles.isEmpty())
        return;
    const QDate start = DemoBillsStart(c.options, today);
    // Bills run up to yesterday.
    const QDate end = today.addDays(-1);
    const int stores = int(c.storeIds.size());
    const int shops = stores - 1;
    const int styleCount = int(styles.size());
    const QString office = QStringLiteral("管理员");
    StockBook book(stores, styleCount);

    BillWriter opening(c.db, BillKindInfo(BillKind::Stock), {QStringLiteral("StoreID")});
    BillWriter purchases(c.db, BillKindInfo(BillKind::Purchase),
                         {QStringLiteral("StoreID"), QStringLiteral("VendorID"), QStringLiteral("iCash"), QStringLiteral("iTotalMoney"),
                          QStringLiteral("iCashMoney")});
    BillWriter purchaseReturns(c.db, BillKindInfo(BillKind::PurBack),
                               {QStringLiteral("StoreID"), QStringLiteral("VendorID"), QStringLiteral("iCash"),
                                QStringLiteral("iCashMoney")});
    BillWriter transfers(c.db, BillKindInfo(BillKind::Adjust), {QStringLiteral("StoreIDin"), QStringLiteral("StoreIDout")});
    BillWriter sales(c.db, BillKindInfo(BillKind::Sell),
                     {QStringLiteral("StoreID"), QStringLiteral("CustomerID"), QStringLiteral("EmployName"),
                      QStringLiteral("VIPCardID"), QStringLiteral("BankID"), QStringLiteral("iCash"), QStringLiteral("iTotalMoney"),
                      QStringLiteral("iCashMoney")});
    BillWriter returns(c.db, BillKindInfo(BillKind::SellBack),
                       {QStringLiteral("StoreID"), QStringLiteral("CustomerID"), QStringLiteral("EmployName"),
                        QStringLiteral("iCash"), QStringLiteral("iCashMoney")});
    BillWriter counts(c.db, BillKindInfo(BillKind::CheckInv), {QStringLiteral("StoreID")});

    // Each shop carries a part of the range; the warehouse keeps a stock level per cell that
    // covers a few weeks of the shops' sales.
    const int assortment = std::min(styleCount, 40 + styleCount / 12);
    // Each shop draws distinct random styles until it has assortment of them. The loop ends
    // because assortment never exceeds styleCount.
    QList<QList<int>> shopStyles(stores);
    for (int shop = 1; shop < stores; ++shop) {
        QList<int> chosen;
        while (chosen.size() < assortment) {
            const int s = c.random(styleCount);
            if (!chosen.contains(s))
                chosen << s;
        }
        shopStyles[shop] = chosen;
    }
    // Example: 600 styles give an assortment of min(600, 40 + 50) = 90. With 9 shops, 2 × 9 × 90 /
    // 600 = 2 in integer division; 2 + 8 = 10, so the floor of 12 applies.
    const float warehouseLevel = float(std::max(12, 2 * shops * assortment / styleCount + 8));
    const float shopLevel = 2;

    // Tops each cell of the given styles up to level, and middle sizes to one and a half times
    // level, in whole pieces. Example: shop level 2 and a middle size holding 1 want 2 + 1 − 1 =
    // 2. From the warehouse it takes no more than store 0 holds, and store 0 loses what it gives.
    // The book changes at once, before the bill is written.
    auto refill = [&](int store, float level, QList<Cell> &cells, bool fromWarehouse, const QList<int> &styleIndexes) {
        for (int s : styleIndexes)
            for (int col = 0; col < styles.at(s).colours.size(); ++col)
                for (int z = 0; z < styles.at(s).sizes.size(); ++z) {
                    float &held = book.at(store, s, col, z);
                    // Shops keep more of the middle sizes.
                    const float want = level + ((z > 0 && z + 1 < styles.at(s).sizes.size()) ? level / 2 : 0) - held;
                    if (want < 1)
                        continue;
                    float q = std::floor(want);
                    if (fromWarehouse) {
                        float &source = book.at(0, s, col, z);
                        q = std::min(q, std::floor(source));
                        if (q < 1)
                            continue;
                        source -= q;
                    }
                    held += q;
                    cells.append({s, col, z, double(q)});
                }
    };

    // Opening stock of the warehouse, one bill per two hundred styles.
    QList<int> all(styleCount);
    std::iota(all.begin(), all.end(), 0);
    // Opening stock is dated the start, one bill per 200 styles.
    for (int from = 0; from < styleCount; from += 200) {
        QList<Cell> cells;
        refill(0, warehouseLevel, cells, false, all.mid(from, 200));
        opening.write(start, office, cells, styles, {c.storeIds.at(0)}, 1, QStringLiteral("期初库存"));
    }

    struct PendingReturn {
        QDate date;
        int shop;
        Cell cell;
        QString clerk;
    };
    QList<PendingReturn> pendingReturns;
    const int vendors = std::max(1, int(c.vendorIds.size()));
    const int clerks = std::min(2 * shops, 120);
    const int retailCustomer = c.customerIds.value(0, 1);
    // Each day runs purchases, transfers, sales, due returns and counts in that order. A shop
    // restocked on a Monday can therefore sell that stock the same day.
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        // Monthly purchases: each vendor delivers the styles it makes that the warehouse runs short of.
        if (day.day() == 1 && day != start) {
            QList<QList<int>> byVendor(vendors);
            // Styles are dealt to vendors by index modulo the vendor count, the same split every
            // month.
            for (int s = 0; s < styleCount; ++s)
                byVendor[s % vendors] << s;
            for (int v = 0; v < vendors; ++v) {
                QList<Cell> cells;
                refill(0, warehouseLevel, cells, false, byVendor.at(v));
                purchases.write(day, office, cells, styles, {c.storeIds.at(0), c.vendorIds.value(v, 1), 1, 0, 0});
            }
            // Faulty pieces go back to two of the vendors.
            for (int r = 0; r < 2; ++r) {
                // Each return takes single pieces of the vendor's styles from warehouse stock,
                // skipping empty or repeated cells. An empty list writes no bill.
                const int v = c.random(vendors);
                QList<Cell> cells;
                for (int k = 0; k < 3 + c.random(6) && !byVendor.at(v).isEmpty(); ++k) {
                    const int s = byVendor.at(v).at(c.random(int(byVendor.at(v).size())));
                    const int col = c.random(int(styles.at(s).colours.size()));
                    const int z = c.random(int(styles.at(s).sizes.size()));
                    float &held = book.at(0, s, col, z);
                    if (held < 1 || std::any_of(cells.begin(), cells.end(),
                                                [&](const Cell &x) { return x.style == s && x.colour == col && x.size == z; }))
                        continue;
                    held -= 1;
                    cells.append({s, col, z, 1.0});
                }
                purchaseReturns.write(day, office, cells, styles, {c.storeIds.at(0), c.vendorIds.value(v, 1), 1, 0}, 1,
                                      QStringLiteral("质量问题退货"));
            }
        }
        // Weekly transfers restock each shop with what it sold.
        if (day.dayOfWeek() == 1 || day == start)
            for (int shop = 1; shop < stores; ++shop) {
                QList<Cell> cells;
                // Stock leaves the warehouse and enters the shop, in the book and on the bill
                // (StoreIDin the shop, StoreIDout the warehouse).
                refill(shop, shopLevel, cells, true, shopStyles.at(shop));
                transfers.write(day, office, cells, styles, {c.storeIds.at(shop), c.storeIds.at(0)});
            }
        // Daily sales: more at weekends and in the winter months.
        const double season = 1.0 + 0.25 * std::cos((day.month() - 1) * M_PI / 6.0);
        const double weekend = day.dayOfWeek() >= 6 ? 1.5 : 1.0;
        for (int shop = 1; shop < stores; ++shop) {
            const int tickets = int(std::lround((4 + c.random(5)) * season * weekend));
            for (int t = 0; t < tickets; ++t) {
                QList<Cell> cells;
                const int wanted = 4 + c.random(6);
                for (int l = 0; l < wanted; ++l) {
                    // Some styles of a shop sell far better than others.
                    const int pick = int(std::pow(double(c.random(1000)) / 1000.0, 2.0) * assortment);
                    const int s = shopStyles.at(shop).at(std::min(pick, assortment - 1));
                    const int col = c.random(int(styles.at(s).colours.size()));
                    const int sizesOnLine = 1 + c.random(3);
                    for (int k = 0; k < sizesOnLine; ++k) {
                        const int z = PickSize(c, int(styles.at(s).sizes.size()));
                        float &held = book.at(shop, s, col, z);
                        // One piece eight times in ten, else two, never more than the shop holds;
                        // a cell with less than one piece is skipped.
                        const float q = std::min(held, float(c.random(10) < 8 ? 1 : 2));
                        if (q < 1)
                            continue;
                        bool merged = false;
                        for (Cell &cell : cells)
                            if (cell.style == s && cell.colour == col && cell.size == z) {
                                cell.quantity += q;
                                merged = true;
                            }
                        if (!merged)
                            cells.append({s, col, z, double(q)});
                        held -= q;
                    }
                }
                const bool vip = !c.vipCards.isEmpty() && c.random(4) == 0;
                // Each shop has two clerk names, at index 2 × (shop − 1) or the next, wrapped at
                // clerks.
                const QString clerk = c.employeeNames.value((2 * (shop - 1) + c.random(2)) % std::max(1, clerks));
                const int bank = QList<int>{1, 5, 6}.at(c.random(3));
                // A VIP sale takes a 0.9 discount.
                sales.write(day, clerk, cells, styles,
                            {c.storeIds.at(shop), retailCustomer, clerk, vip ? c.vipCards.at(c.random(int(c.vipCards.size()))) : QString(),
                             c.bankIds.value(bank - 1, 1), 0, 0, QStringLiteral("=iMoney")},
                            vip ? 0.9 : 1.0);
                // About one ticket in fifty comes back within a week.
                if (!cells.isEmpty() && c.random(50) == 0) {
                    Cell back = cells.at(c.random(int(cells.size())));
                    back.quantity = 1;
                    pendingReturns.append({day.addDays(1 + c.random(6)), shop, back, clerk});
                }
            }
        }
        // Returns due today go back into the shop's stock and are written as one-piece bills.
        // Returns drawn for a day after the last are never written.
        for (qsizetype i = 0; i < pendingReturns.size();) {
            const PendingReturn r = pendingReturns.at(i);
            if (r.date != day) {
                ++i;
                continue;
            }
            pendingReturns.removeAt(i);
            book.at(r.shop, r.cell.style, r.cell.colour, r.cell.size) += 1;
            returns.write(day, r.clerk, {r.cell}, styles, {c.storeIds.at(r.shop), retailCustomer, r.clerk, 0, QStringLiteral("=iMoney")},
                          1, QStringLiteral("顾客退货"));
        }
        // Month-end counts: a few pieces lost, now and then one found.
        if (day.addDays(1).day() == 1)
            for (int shop = 1; shop < stores; ++shop) {
                // Runs on a month's last day. A difference is +1 one time in four, else −1, and is
                // skipped when it would make stock negative or the cell is already listed.
                QList<Cell> cells;
                const int checked = 5 + c.random(10);
                for (int k = 0; k < checked; ++k) {
                    const int s = shopStyles.at(shop).at(c.random(assortment));
                    const int col = c.random(int(styles.at(s).colours.size()));
                    const int z = c.random(int(styles.at(s).sizes.size()));
                    float &held = book.at(shop, s, col, z);
                    const float diff = c.random(4) == 0 ? 1.f : -1.f;
                    if (held + diff < 0)
                        continue;
                    if (std::any_of(cells.begin(), cells.end(), [&](const Cell &x) { return x.style == s && x.colour == col && x.size == z; }))
                        continue;
                    held += diff;
                    cells.append({s, col, z, double(diff)});
                }
                counts.write(day, office, cells, styles, {c.storeIds.at(shop)}, 1, QStringLiteral("月末盘点"));
            }
    }
    // Stores each writer's counters, so keys and codes made after the demo continue past its
    // bills.
    for (BillWriter *w : {&opening, &purchases, &purchaseReturns, &transfers, &sales, &returns, &counts})
        w->finish();

    TOpData op(c.db);
    TBillContext context;
    context.userName = office;
    context.beginMonth = start.toString(QStringLiteral("yyyy.MM"));
    // A few sales were entered wrongly and reversed by a red bill on the same day.
    const TBillKindInfo &sell = BillKindInfo(BillKind::Sell);
    // One sale in 500 is tried for reversal, at most 200: 30,000 sales give 60 tries.
    const int reversals = std::min(sales.bills() / 500, 200);
    TBillOperations operations(op, context);
    for (int i = 0; i < reversals; ++i) {
        const int key = 1 + c.random(sales.bills());
        // Only a sale that exists and still has iFlag 0 is reversed, so a repeated draw or an
        // already reversed sale is skipped.
        if (op.ScalarInt(QStringLiteral("select count(*) from Sell where SellID=? and iFlag=0"), {key}) != 1)
            continue;
        const QDate date = op.QueryDataParams(QStringLiteral("select dDate from Sell where SellID=?"), {key})->field(0)->asDate();
        operations.MakeRedBill(sell, key, date);
    }
    // The writers only insert bill rows, so on-hand stock is rebuilt from all bills at the end.
    TStockEngine(op, context).RebuildOnHandForAll();
}
