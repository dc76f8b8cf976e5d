/*
 * Reads bill lines from tab-separated text. DecodeBillLineText turns file bytes into text.
 * ParseBillLineText then checks each row: it resolves the style through InventoryExists and colour
 * and size through FindKeyByName, and reads quantity and price with ReadNumber. Rows are merged
 * into lines keyed by style, colour and price, and every refusal goes through BillLineError so it
 * names the 1-based file row.
 */
#include "core/bills/BillLineText.h"
#include "core/bills/BillLines.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"
#include "core/foundation/NumberLimits.h"

#include <QHash>
#include <QStringDecoder>

QString BillLineError(int line, const QString &text) { return QStringLiteral("第%1行：%2").arg(line).arg(text); }

QString DecodeBillLineText(const QByteArray &bytes)
{
    // Stateless means an incomplete sequence at the end counts as an error too; any invalid UTF-8
    // sets hasError, and the whole input is decoded again as GBK.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QStringDecoder("GBK")(bytes);
    // A leading byte-order mark left after decoding is dropped, so it does not become part of the
    // first style.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

int FindKeyByName(TOpData &op, const QString &table, const QString &key, const QStringList &names, const QString &value,
                  const QString &what)
{
    const QString v = value.trimmed();
    // Columns are tried in the given order, and within one column the smallest key wins, so a
    // colour whose Name is "3" is found before the colour whose key is 3.
    for (const QString &column : names) {
        const int id = op.ScalarInt(QStringLiteral("select %1 from %2 where %3=? order by %1").arg(key, table, column), {v});
        if (id > 0)
            return id;
    }
    // Only when no name column matches is the value read as a key, and only a key present in the
    // table is accepted.
    bool number = false;
    const int id = v.toInt(&number);
    if (number && op.ScalarInt(QStringLiteral("select count(*) from %1 where %2=?").arg(table, key), {id}) > 0)
        return id;
    throw AppError(QStringLiteral("没有这个%1：%2").arg(what, v));
}

QList<TBillInputLine> ParseBillLineText(TOpData &op, const QString &text)
{
    const QString shape = QStringLiteral("每行应为 款号<TAB>颜色<TAB>尺码<TAB>数量<TAB>单价");
    QList<TBillInputLine> lines;
    QHash<QString, int> indexOf;
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size(); ++i) {
        QString row = rows.at(i);
        row.remove(QLatin1Char('\r'));
        if (row.trimmed().isEmpty() || row.trimmed().startsWith(QLatin1Char('#')))
            continue;
        // n counts every row, blank and comment rows included, so an error points at the row as it
        // stands in the file.
        const int n = i + 1;
        const QStringList cells = row.split(QLatin1Char('\t'));
        // Four cells means no price, five means a price; a trailing tab after the quantity makes
        // an empty fifth cell, which also reads as no price.
        if (cells.size() < 4 || cells.size() > 5)
            throw AppError(BillLineError(n, QStringLiteral("格式不对，") + shape));
        const QString style = cells.at(0).trimmed();
        if (style.isEmpty() || !InventoryExists(op, style))
            throw AppError(BillLineError(n, QStringLiteral("没有这个款号：") + style));
        int color = 0, size = 0;
        try {
            color = FindKeyByName(op, QStringLiteral("Color"), QStringLiteral("ColorID"),
                                  {QStringLiteral("Name"), QStringLiteral("BarCode")}, cells.at(1), QStringLiteral("颜色"));
            size = FindKeyByName(op, QStringLiteral("SizeTable"), QStringLiteral("SizeID"),
                                 {QStringLiteral("Name"), QStringLiteral("BarCode")}, cells.at(2), QStringLiteral("尺码"));
        } catch (const AppError &e) {
            throw AppError(BillLineError(n, e.message()));
        }
        QString problem;
        const std::optional<double> quantity = ReadNumber(cells.at(3), TNumberKind::Quantity, QStringLiteral("数量"), problem);
        if (!quantity)
            throw AppError(BillLineError(n, problem));
        std::optional<double> price;
        if (cells.size() == 5 && !cells.at(4).trimmed().isEmpty()) {
            price = ReadNumber(cells.at(4), TNumberKind::Money, QStringLiteral("单价"), problem);
            if (!price)
                throw AppError(BillLineError(n, problem));
        }
        // Rows with the same style (case ignored), colour and price join one line. The price is
        // written with 17 significant digits, so distinct doubles never share a key. A row without
        // a price never joins a priced one. Example: "A1 红 S 2" then "a1 红 M 3" give one line,
        // style "A1", sizes (S,2),(M,3).
        const QString key = style.toUpper() + QLatin1Char('\t') + QString::number(color) + QLatin1Char('\t')
                            + (price ? QString::number(*price, 'g', 17) : QString());
        if (!indexOf.contains(key)) {
            indexOf.insert(key, int(lines.size()));
            lines.append(TBillInputLine{n, style, color, price, {}, {}});
        }
        // A size repeated within one line is appended again as its own entry, not added to the
        // earlier one.
        lines[indexOf.value(key)].sizes.append({size, *quantity});
        lines[indexOf.value(key)].sizeLines.append(n);
    }
    if (lines.isEmpty())
        throw AppError(QStringLiteral("没有单据行：") + shape);
    return lines;
}
