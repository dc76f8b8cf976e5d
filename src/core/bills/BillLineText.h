#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class TOpData;

// Bill lines as a text file gives them, one size cell a row: 款号<TAB>颜色<TAB>尺码<TAB>数量[<TAB>单价]
// (the lines of `qelvo-cli bill add` and the counted cells of `bill count`). Colours and sizes
// are named by name, barcode part or key; `#` starts a comment row.

// A bill line: one per style, colour and price, in the order they first appear, remembering the
// file row it started on and the row of each of its sizes.
struct TBillInputLine {
    int fileLine = 0;
    QString style;
    int colorId = 0;
    std::optional<double> price;
    QList<QPair<int, double>> sizes;
    QList<int> sizeLines;
};

// "第N行：text", the form every refusal of a row takes.
QString BillLineError(int line, const QString &text);

// File bytes as text: UTF-8 with or without a byte-order mark, else GBK.
QString DecodeBillLineText(const QByteArray &bytes);

// The lines of the text; the first row that cannot be read (its shape, an unknown style,
// colour or size, a quantity or price that is no number or beyond the number limits) raises
// AppError naming its row. A text with no row raises too.
QList<TBillInputLine> ParseBillLineText(TOpData &op, const QString &text);

// A key of `table` by one of the row's names or codes in `names` (or the key itself, given as a
// number); "没有这个<what>：value" otherwise. Table and column names are the program's own.
int FindKeyByName(TOpData &op, const QString &table, const QString &key, const QStringList &names, const QString &value,
                  const QString &what);
