#pragma once
#include "core/bills/BillContext.h"
#include "core/exchange/BillImport.h"
#include "core/exchange/ExchangeFolder.h"
#include "core/exchange/ExchangeReport.h"

class TOpData;

// An import of exchange files, all or nothing: every file of the folder is read and checked
// before anything is written, then the whole import is one transaction. A dry run goes through
// every step and rolls back, so its report tells exactly what the import would do.

struct TExchangeImport {
    QString folder;
    ExchangeContent content = ExchangeContent::Any;
    TBillPicks picks;           // bills: those ticked; a kind not named is taken whole
    bool dryRun = false;
};

// Base files first (when the folder has them), then the bill files, in one transaction.
TExchangeReport ImportExchangeFolder(TOpData &op, const TBillContext &context, const TExchangeImport &request);
// The same, on files already read.
TExchangeReport ImportExchangeFiles(TOpData &op, const TBillContext &context, const TExchangeFolder &files,
                                    const TBillPicks &picks, bool dryRun);

// The two imports of the import window.
TExchangeReport ImportBaseTables(TOpData &op, const TBillContext &context, const QString &folder, bool dryRun = false);
TExchangeReport ImportSelectedBills(TOpData &op, const TBillContext &context, const QString &folder,
                                    const TBillPicks &picks, bool dryRun = false);
