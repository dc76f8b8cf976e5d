/*
 * Runs an import of files that have already been read, as one database transaction: base tables
 * first, then each bill kind in folder order, then a closing step. The transaction is then
 * committed, or rolled back for a dry run. The folder entry points read and check the folder
 * first, so a bad file stops the import before the transaction opens.
 */
#include "core/exchange/ExchangeImport.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/exchange/BaseImport.h"

TExchangeReport ImportExchangeFiles(TOpData &op, const TBillContext &context, const TExchangeFolder &files,
                                    const TBillPicks &picks, bool dryRun)
{
    // Picks are checked for every kind before the transaction opens.
    for (const TBillKindFiles &kind : files.bills)
        TBillImporter::CheckPicks(kind, picks);
    TExchangeReport report;
    report.dryRun = dryRun;
    TTransaction transaction(op.database());
    ImportBaseTableFiles(op, files, report);
    if (!files.bills.isEmpty()) {
        TBillImporter bills(op, context, report);
        for (const TBillKindFiles &kind : files.bills) {
            // Picks are keyed by kind code; a kind without an entry is passed null.
            const auto pick = picks.constFind(kind.kind->code());
            bills.ImportKind(kind, pick == picks.constEnd() ? nullptr : &*pick);
        }
        bills.Finish();
    }
    // The report is filled either way, so a dry run returns the counts a commit would.
    if (dryRun)
        transaction.rollback();
    else
        transaction.commit();
    return report;
}

TExchangeReport ImportExchangeFolder(TOpData &op, const TBillContext &context, const TExchangeImport &request)
{
    return ImportExchangeFiles(op, context, ReadExchangeFolder(op, request.folder, request.content), request.picks,
                               request.dryRun);
}

TExchangeReport ImportBaseTables(TOpData &op, const TBillContext &context, const QString &folder, bool dryRun)
{
    return ImportExchangeFolder(op, context, {folder, ExchangeContent::Base, {}, dryRun});
}

TExchangeReport ImportSelectedBills(TOpData &op, const TBillContext &context, const QString &folder,
                                    const TBillPicks &picks, bool dryRun)
{
    return ImportExchangeFolder(op, context, {folder, ExchangeContent::Bills, picks, dryRun});
}
