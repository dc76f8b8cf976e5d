// Exchange files between copies of the program from the command line: the same core the export
// and import windows use, for scripts that carry a folder between a shop and the head office.
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"
#include "core/bills/BillContext.h"
#include "core/data/OpData.h"
#include "core/exchange/BillSelection.h"
#include "core/exchange/ExchangeExport.h"
#include "core/exchange/ExchangeImport.h"
#include "core/exchange/ExchangeTables.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"

#include <QDir>

namespace {

// The text starts without "exchange " because every caller in this file prints "usage: exchange "
// in front of it.
const QString kUsage = QStringLiteral(
    "export-base <set> <folder> [--data <dir>]\n"
    "      writes the 22 base-table files (AREA.DAT … INVENTORY.DAT, items without purchase and cost prices)\n"
    "  exchange export-bills <set> <folder> [--kind K[,K…]] [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--store S] [--data <dir>]\n"
    "      writes the header, line and size files (SELL.DAT, SELLD.DAT, SELLDS.DAT …) of the bills of the kinds"
    " (purchase, purback, transfer, count, sale, sellback; every kind without --kind), of the store (by name or key;"
    " a transfer counts for both its stores; every store without --store) and the period (every date without"
    " --from/--to), into the folder itself\n"
    "  exchange import <set> <folder> [--dry-run] [--data <dir>]\n"
    "      imports the base files (when there) and then the bill files of the folder, all or nothing; prints what it"
    " adds, updates, skips and refuses; --dry-run prints the same and writes nothing");

// Builds the bill context under the command-line name and the application's begin month; only the
// import path uses it.
TBillContext SetContext() { return ReadBillContext(OpData(), QStringLiteral("命令行"), App().beginMonth); }

// Removes the option from args. When it is absent or empty, the result is a null QDate, which
// leaves that end of the period open. Anything that does not parse as yyyy-MM-dd throws.
QDate DateOption(QStringList &args, const QString &name)
{
    const QString text = TakeOption(args, name);
    if (text.isEmpty())
        return QDate();
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw AppError(QStringLiteral("日期应写成 yyyy-MM-dd：") + text);
    return date;
}

// The name is tried first, and the lowest StoreID wins when several stores share it. Only when
// that gives no positive key is the text read as a key that must exist. So a store named "3" is
// chosen over the store whose key is 3.
int StoreKey(TOpData &op, const QString &value)
{
    const QString v = value.trimmed();
    if (const int id = op.ScalarInt(QStringLiteral("select StoreID from Store where cStoName=? order by StoreID"), {v}); id > 0)
        return id;
    bool number = false;
    const int id = v.toInt(&number);
    if (number && op.ScalarInt(QStringLiteral("select count(*) from Store where StoreID=?"), {id}) > 0)
        return id;
    throw AppError(QStringLiteral("没有这个仓库：") + v);
}

// An empty option gives every exchange kind. A name that is unknown, or that is known but not an
// exchange kind, throws with the valid names joined by '|'. Repeated names are kept once.
QList<const TBillKindInfo *> Kinds(const QString &option)
{
    const QList<const TBillKindInfo *> all = ExchangeBillKinds();
    if (option.isEmpty())
        return all;
    QList<const TBillKindInfo *> kinds;
    for (const QString &name : option.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const TBillKindInfo *kind = FindBillKindByCliName(name.trimmed());
        if (!kind || !all.contains(kind)) {
            QStringList names;
            for (const TBillKindInfo *k : all)
                names << k->cliName;
            throw AppError(QStringLiteral("单据类型应为 %1 之一：%2").arg(names.join(QLatin1Char('|')), name));
        }
        if (!kinds.contains(kind))
            kinds << kind;
    }
    // The files always go in the exchange order, whatever order the option names them in.
    QList<const TBillKindInfo *> ordered;
    for (const TBillKindInfo *k : all)
        if (kinds.contains(k))
            ordered << k;
    return ordered;
}

// Every option is taken out of args before the positional check, so exactly the set and the folder
// must be left. The export-bills options are only removed for that action, so passing --kind or
// --store to another action leaves them in args. That makes the count wrong and prints the usage.
int Run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    if (args.isEmpty()) {
        err << "usage: exchange " << kUsage << "\n";
        return 2;
    }
    const QString action = args.takeFirst();
    const QString dataDir = TakeDataDirectory(args, err);
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    const QString kindOption = action == QLatin1String("export-bills") ? TakeOption(args, QStringLiteral("--kind")) : QString();
    const QString storeOption = action == QLatin1String("export-bills") ? TakeOption(args, QStringLiteral("--store")) : QString();
    const QDate from = action == QLatin1String("export-bills") ? DateOption(args, QStringLiteral("--from")) : QDate();
    const QDate to = action == QLatin1String("export-bills") ? DateOption(args, QStringLiteral("--to")) : QDate();
    const bool known = action == QLatin1String("export-base") || action == QLatin1String("export-bills")
                       || action == QLatin1String("import");
    if (!known || args.size() != 2 || (dryRun && action != QLatin1String("import"))) {
        err << "usage: exchange " << kUsage << "\n";
        return 2;
    }
    // Resolved before the set is opened, so a bad --kind fails without touching data; other
    // actions get the full list and never use it.
    const QList<const TBillKindInfo *> kinds = Kinds(kindOption);
    ConsoleMessages messages(out, err);
    // All OpData work below happens while this object is in scope, up to each return.
    CliAccountSet set(dataDir, args.at(0));
    const QString folder = args.at(1);
    TOpData &op = OpData();

    if (action == QLatin1String("export-base")) {
        ExportBaseTables(op, folder);
        out << QStringLiteral("已写入 %1 个基础资料文件：%2\n").arg(BaseTables().size()).arg(QDir::toNativeSeparators(folder));
        return 0;
    }
    if (action == QLatin1String("export-bills")) {
        // Key 0 means no store filter.
        const int store = storeOption.isEmpty() ? 0 : StoreKey(op, storeOption);
        QList<TBillExport> bills;
        for (const TBillKindInfo *kind : kinds) {
            auto list = SelectKindBillsForExport(op, *kind, store, from, to);
            // Each kind gets its own entry even with no bills, so the files for every selected
            // kind are written.
            bills.append({kind, TickedBillKeys(*list, *kind)});
        }
        ExportBills(op, folder, bills);
        for (const TBillExport &b : bills)
            out << QStringLiteral("%1：%2 张\n").arg(b.kind->title).arg(b.keys.size());
        // Each kind writes three files (header, line and size), so the count is always kinds × 3,
        // even for kinds with no bills.
        out << QStringLiteral("已写入 %1 个单据文件：%2\n").arg(bills.size() * 3).arg(QDir::toNativeSeparators(folder));
        return 0;
    }
    // Only "import" reaches this point, since the other two known actions have returned.
    const TExchangeReport report = ImportExchangeFolder(op, SetContext(), {folder, ExchangeContent::Any, {}, dryRun});
    // This notice is printed after the import returns, ahead of its report.
    if (dryRun)
        out << QStringLiteral("试运行：以下是导入将做的，没有写入任何数据。\n");
    for (const QString &line : report.summaryLines())
        out << line << "\n";
    for (const QString &line : report.detailLines())
        out << line << "\n";
    return 0;
}

const CliCommandRegistration exchange({QStringLiteral("exchange"), kUsage, Run});

} // namespace
