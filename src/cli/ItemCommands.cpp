// Item and barcode commands of the command-line program: importing styles from a text file and
// reading a scanned code, on the same core as the program's windows.
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"
#include "core/bills/BarcodeDecode.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/masterdata/ItemImport.h"

#include <QFileInfo>

namespace {

// "<verb> <args...>": the one verb each of these commands has so far.
bool HasVerb(const QStringList &args, const char *verb, QTextStream &err)
{
    if (!args.isEmpty() && args.first() == QLatin1String(verb))
        return true;
    err << "unknown or missing subcommand; expected: " << verb << "\n";
    return false;
}

int ItemImport(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!HasVerb(args, "import", err))
        return 2;
    return RunInDataDirectory(args.mid(1), out, err, 2, 2, [&](const QString &dataDir, const QStringList &a) {
        CliAccountSet set(dataDir, a.at(0));
        const TItemImportResult result = ImportItemFile(OpData(), QFileInfo(a.at(1)).absoluteFilePath());
        // Every line that was not imported is listed, not only the first few a message box shows.
        out << QString(result.report(int(result.problems.size()))).replace(QLatin1Char('\r'), QLatin1Char('\n')) << "\n";
        if (!result.problems.isEmpty())
            Abort();
    });
}

QString PriceText(const std::optional<double> &price) { return price ? QString::number(*price, 'f', 2) : QString(); }

int BarcodeDecode(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!HasVerb(args, "decode", err))
        return 2;
    return RunInDataDirectory(args.mid(1), out, err, 2, 2, [&](const QString &dataDir, const QStringList &a) {
        CliAccountSet set(dataDir, a.at(0));
        const TBarcodeScan scan = DecodeBarcode(CurrentBarcodeRule(), OpData(), a.at(1));
        if (!scan.ok()) {
            err << QString(scan.message).replace(QLatin1Char('\r'), QLatin1Char('\n')) << "\n";
            Abort();
        }
        out << scan.style << '\t' << scan.styleName << '\t' << scan.colorId << '\t' << scan.colorName << '\t'
            << scan.sizeId << '\t' << scan.sizeName << '\t' << PriceText(scan.price) << "\n";
    });
}

const CliCommandRegistration item({
    QStringLiteral("item"),
    QStringLiteral("import <set> <file> [--data <dir>]  imports styles from a comma-separated text file (GBK or"
                   " UTF-8), one a line: 款号,货品名称,采购价,吊牌价,成本价[,颜色/颜色...]; prints the count and every"
                   " line not imported with its reason (exit 1 when there is one)"),
    ItemImport});

const CliCommandRegistration barcode({
    QStringLiteral("barcode"),
    QStringLiteral("decode <set> <code> [--data <dir>]  reads a scanned code under the set's barcode rule and prints"
                   " style, name, colour key, colour, size key, size and price (tab-separated), or why it cannot be"
                   " read (exit 1)"),
    BarcodeDecode});

} // namespace
