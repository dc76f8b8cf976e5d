// Listing bills as the bill picker lists them, and a VIP card's points: for scripts that look a
// bill up before showing, reversing or exporting it.
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"
#include "core/bills/BillKinds.h"
#include "core/bills/BillList.h"
#include "core/bills/StoreStock.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"

namespace {

// Tabs and newlines in the display text become spaces, so each record stays one TSV line with a
// fixed column count.
QString CellText(const TDataSet &rows, int row, int column)
{
    const TField *f = rows.field(column);
    return f->displayTextOf(rows.valueAt(row, column)).replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

int RunBills(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList rest = args;
    const QString dataDir = TakeDataDirectory(rest, err);
    const QString kindName = TakeOption(rest, QStringLiteral("--kind"));
    const QString search = TakeOption(rest, QStringLiteral("--search"));
    const bool fuzzy = rest.removeAll(QStringLiteral("--fuzzy")) > 0;
    const QString limitText = TakeOption(rest, QStringLiteral("--limit"));
    const QString offsetText = TakeOption(rest, QStringLiteral("--offset"));
    // Unlike bill add, --kind is checked for presence here, so a missing kind gets the usage text.
    if (rest.size() != 1 || kindName.isEmpty())
        throw AppError(QStringLiteral("用法：bills <帐套> --kind 单据类型 [--search 列=文字] [--fuzzy] [--limit N] [--offset N]"));
    const TBillKindInfo *kind = FindBillKindByCliName(kindName);
    if (!kind)
        throw AppError(QStringLiteral("没有这种单据：%1（可用：%2）").arg(kindName, BillKindCliNames().join(QLatin1Char(' '))));
    CliAccountSet set(dataDir, rest.at(0));
    TBillList list(OpData(), kind->code(), App().beginMonth);
    if (!search.isEmpty()) {
        // -1 (no '=') and 0 (an empty column name) are both refused; the text after '=' may be
        // empty.
        const int eq = int(search.indexOf(QLatin1Char('=')));
        if (eq <= 0)
            throw AppError(QStringLiteral("查询条件应写作 列=文字，例如 cCode=XS24010001"));
        list.setSearch({search.left(eq), search.mid(eq + 1), fuzzy});
    }
    // A mistyped number would silently list nothing; say so instead.
    bool limitOk = true, offsetOk = true;
    // toInt clears the flag for text that is not a number, for example "10x". The limit defaults
    // to 100 rows and the offset to 0.
    const int limit = limitText.isEmpty() ? 100 : limitText.toInt(&limitOk);
    const int offset = offsetText.isEmpty() ? 0 : offsetText.toInt(&offsetOk);
    if (!limitOk || !offsetOk || limit <= 0 || offset < 0)
        throw AppError(QStringLiteral("--limit 应为正整数，--offset 应为不小于 0 的整数"));
    auto rows = list.page(offset, limit);
    QStringList names;
    for (int c = 0; c < rows->fieldCount(); ++c)
        names << rows->field(c)->fieldName();
    out << names.join(QLatin1Char('\t')) << "\n";
    for (int r = 0; r < rows->recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows->fieldCount(); ++c)
            cells << CellText(*rows, r, c);
        out << cells.join(QLatin1Char('\t')) << "\n";
    }
    // Offset 20 with 15 rows prints 21–35; an empty page prints 0 as the start and the offset as
    // the end.
    out << QStringLiteral("共 %1 张，显示第 %2–%3 张\n").arg(list.count()).arg(rows->isEmpty() ? 0 : offset + 1).arg(offset + rows->recordCount());
    return 0;
}

int RunVipPoints(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Exactly two arguments are required, the set code and the card; AbortError gives exit code 1.
    return RunInDataDirectory(args, out, err, 2, 2, [&](const QString &dataDir, const QStringList &rest) {
        CliAccountSet set(dataDir, rest.at(0));
        out << GetVipPoints(OpData(), rest.at(1)) << "\n";
    });
}

const CliCommandRegistration bills(
    {QStringLiteral("bills"),
     QStringLiteral("<set> --kind K [--search column=text] [--fuzzy] [--limit N] [--offset N] [--data <dir>]  the bills of a"
                    " kind, newest first, as TSV (as the bill picker lists them)"),
     RunBills});

const CliCommandRegistration vipPoints(
    {QStringLiteral("vip-points"), QStringLiteral("<set> <card> [--data <dir>]  the points of a VIP card"), RunVipPoints});

} // namespace
