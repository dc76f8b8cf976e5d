#include "core/bills/StockCount.h"
#include "core/bills/BillDocument.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"
#include "core/foundation/AppError.h"

#include <QHash>
#include <QMap>
#include <cmath>

namespace {

// Quantities are kept in hundredths, as the size rows hold them.
qint64 Cents(double quantity) { return std::llround(quantity * 100); }

struct CellKey {
    QString style; // in capitals: codes compare without regard to case
    int colorId;
    int sizeId;
    bool operator<(const CellKey &o) const
    {
        return std::tie(style, colorId, sizeId) < std::tie(o.style, o.colorId, o.sizeId);
    }
};

// The item list's spelling of each style code given, keyed by the code in capitals.
QHash<QString, QString> ItemCodes(TOpData &op, const QList<TCountedCell> &cells)
{
    QHash<QString, QString> codes;
    for (const TCountedCell &cell : cells) {
        const QString key = cell.style.trimmed().toUpper();
        if (codes.contains(key))
            continue;
        const QString code = op.ScalarText(QStringLiteral("select cInvCode from Inventory where cInvCode=?"), {cell.style.trimmed()});
        if (code.isEmpty())
            throw AppError(QStringLiteral("“货品资料”中无此货号：") + cell.style.trimmed());
        codes.insert(key, code);
    }
    return codes;
}

// The store's stock of the given styles, in hundredths.
QMap<CellKey, qint64> StockOf(TOpData &op, int storeId, const QStringList &styles)
{
    QMap<CellKey, qint64> stock;
    constexpr int kStylesPerStatement = 400;
    for (qsizetype at = 0; at < styles.size(); at += kStylesPerStatement) {
        const QStringList slice = styles.mid(at, kStylesPerStatement);
        QVariantList params{storeId};
        for (const QString &s : slice)
            params << s;
        SqliteStatement st(op.database(),
                           QStringLiteral("select cInvCode, ColorID, SizeID, iNum from OnHand where StoreID=? and cInvCode in (%1)")
                               .arg(QStringList(slice.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        st.bind(params);
        while (st.step())
            stock[{st.rawValue(0).toString().toUpper(), st.rawValue(1).toInt(), st.rawValue(2).toInt()}] +=
                Cents(st.rawValue(3).toDouble());
    }
    return stock;
}

} // namespace

QString CountBillOfDay(TOpData &op, int storeId, const QDate &date)
{
    return op.ScalarText(QStringLiteral("select cCode from CheckInv where StoreID=? and dDate=? order by CheckInvID"), {storeId, date});
}

TCountSaved SaveCountedStock(TOpData &op, const TBillContext &context, int storeId, const QDate &date,
                             const QList<TCountedCell> &cells, const QString &memo)
{
    // Taking the write lock first makes the stock read below the stock the bill is added to.
    TTransaction transaction(op.database());
    if (op.ScalarInt(QStringLiteral("select count(*) from Store where StoreID=?"), {storeId}) == 0)
        throw AppError(QStringLiteral("没有这个仓库！"));
    const QHash<QString, QString> codes = ItemCodes(op, cells);

    QMap<CellKey, qint64> counted;
    for (const TCountedCell &cell : cells) {
        // What was found on a shelf cannot be less than nothing; a difference is the bill's business.
        if (Cents(cell.counted) < 0)
            throw AppError(QStringLiteral("实盘数量不能是负数：%1").arg(cell.style.trimmed()));
        counted[{cell.style.trimmed().toUpper(), cell.colorId, cell.sizeId}] += Cents(cell.counted);
    }
    const QMap<CellKey, qint64> stock = StockOf(op, storeId, codes.values());

    // One line per style and colour, holding the sizes whose count differs from the stock.
    QMap<QPair<QString, int>, QList<QPair<int, double>>> lines;
    int changed = 0;
    for (auto it = counted.cbegin(); it != counted.cend(); ++it) {
        const qint64 difference = it.value() - stock.value(it.key());
        if (difference == 0)
            continue;
        lines[{it.key().style, it.key().colorId}] << qMakePair(it.key().sizeId, difference / 100.0);
        ++changed;
    }
    TCountSaved saved;
    if (lines.isEmpty()) {
        transaction.commit();
        return saved;
    }

    TBillDocument doc(op, context, BillKind::CheckInv);
    doc.newBill(date);
    doc.header().fieldByName(QStringLiteral("StoreID")).setValue(storeId);
    if (!memo.isEmpty())
        doc.header().fieldByName(QStringLiteral("cMemo")).setValue(memo);
    doc.header().post();
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        doc.appendLine(codes.value(it.key().first), it.key().second, it.value());
    doc.save();
    transaction.commit();
    saved.key = doc.key();
    saved.code = doc.header().fieldByName(QStringLiteral("cCode")).asString();
    saved.changedCells = changed;
    return saved;
}
