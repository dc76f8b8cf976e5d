// Scanning, importing and label planning on a benchmark-sized account set:
//   ./build/bench/barcode_bench [styles]
#include "core/bills/BarcodeDecode.h"
#include "core/bills/BarcodeLabels.h"
#include "core/data/DataModule.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/OpData.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"
#include "core/masterdata/ItemImport.h"
#include "core/shell/AccountOpen.h"
#include "core/demo/DemoSetSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

// Runs four timed stages on one generated set, in order: label planning, decoding, adding scans to
// a bill, and a text-file import. The decode and bill stages reuse the scan texts that the plan
// produced.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    TDemoOptions options;
    options.code = QStringLiteral("bench");
    options.shops = 8;
    options.years = 0;
    // The optional first argument is the number of styles, with 3000 as the default. Later it also
    // sets how many rows the import file gets.
    options.styles = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 3000;
    TDemoSetSession demo(options);
    const QString data = demo.dataNetPath();
    TOpData &op = OpData();

    TBarcodeRule rule;
    rule.scheme = TBarcodeRule::Separator;
    rule.separator = QStringLiteral("*");
    rule.sepSize = {1, 2, true};
    rule.sepColor = {3, 2, true};
    rule.sepPrice = {5, 4, true};
    // The rule is stored and then loaded back before any label is planned. The calls below still
    // take `rule` directly as an argument.
    StoreBarcodeRule(SimpleValues(), rule);
    LoadBarcodeRule();

    // Every colour and size of the first styles, as codes a scanner would send.
    QElapsedTimer timer;
    timer.start();
    QList<TLabelRequest> requests;
    // Only the first 200 style codes, in code order, become requests. The plan therefore stays the
    // same size whatever styles argument is given.
    auto styles = op.QueryData(QStringLiteral("select cInvCode from Inventory order by cInvCode limit 200"));
    for (styles->first(); !styles->eof(); styles->next())
        requests << TLabelRequest{styles->field(0)->asString(), {}, {}, 1};
    // The timer was started before the style query, so the planning time also covers that query
    // and building the requests.
    const TLabelPlan plan = PlanLabels(rule, op, requests);
    const qint64 planned = timer.elapsed();
    // The per-label figure is guarded for an empty plan: with 0 labels it prints 0 instead of
    // dividing by zero.
    out << "plan " << plan.labels.size() << " labels of " << requests.size() << " styles (compose, read back, symbol): "
        << planned << " ms, " << (plan.labels.isEmpty() ? 0.0 : double(planned) / plan.labels.size()) << " ms a label; "
        << plan.problems.size() << " refused" << (plan.problems.isEmpty() ? QString() : QStringLiteral(", e.g. ") + plan.problems.first())
        << "\n";

    QStringList codes;
    for (const TBarcodeLabel &l : plan.labels)
        codes << l.symbol.scannedText;
    // The scans cycle through the planned codes with i % codes.size(). With 400 labels, for
    // example, each code is decoded 25 times.
    const int scans = 10000;
    timer.restart();
    int ok = 0;
    for (int i = 0; i < scans; ++i)
        ok += DecodeBarcode(rule, op, codes.at(i % codes.size())).ok() ? 1 : 0;
    const qint64 decoded = timer.elapsed();
    // Multiplying the milliseconds by 1000 and dividing by the scan count gives microseconds per
    // scan: 500 ms over 10000 scans is 50 us.
    out << "decode " << scans << " scans (" << ok << " read): " << decoded << " ms, " << double(decoded) * 1000 / scans
        << " us a scan\n";

    TDataSet lines;
    // The bill's line layout follows the set's size table. It has one Float column named
    // S_<SizeID> for each size, placed between ColorID and iPrice.
    QList<FieldDef> defs{{"cInvCode", FieldType::String, 20}, {"ColorID", FieldType::Integer}};
    auto sizes = op.QueryData(QStringLiteral("select SizeID from SizeTable"));
    for (sizes->first(); !sizes->eof(); sizes->next())
        defs << FieldDef(QStringLiteral("S_%1").arg(sizes->field(0)->asInteger()), FieldType::Float);
    defs << FieldDef("iPrice", FieldType::Float);
    lines.setFieldDefs(defs);
    lines.createDataSet();
    timer.restart();
    const int added = 2000;
    for (int i = 0; i < added; ++i)
        DecodeBarcodeToLine(rule, op, lines, codes.at(i % std::min<qsizetype>(codes.size(), 300)), QString());
    out << "add " << added << " scans to a bill (" << lines.recordCount() << " lines): " << timer.elapsed() << " ms\n";

    const QString file = data + QStringLiteral("items.csv");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < options.styles; ++i)
        f.write(QStringLiteral("N%1,导入款%1,50,99,60,黑色/白色\n").arg(i, 5, 10, QLatin1Char('0')).toUtf8());
    f.close();
    timer.restart();
    const TItemImportResult imported = ImportItemFile(op, file);
    out << "import " << imported.imported << " styles with colours from a text file: " << timer.elapsed() << " ms\n";

    BindDbHelpers(QSqlDatabase());
    return 0;
}
