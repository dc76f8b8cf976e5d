#include "gui/bills/BarcodeRuleWindow.h"
#include "gui/bills/BillWindow.h"
#include "gui/exchange/ExchangeOpen.h"
#include "gui/exchange/EmailSetupWindow.h"
#include "gui/masterdata/MasterDataOpen.h"
#include "gui/shell/FunctionRunner.h"

// The families of windows the registry's rows name as their `opener`, each with the `subject`
// that picks one of them.
void RegisterSubjectOpeners(TFunctionRunner &runner)
{
    runner.registerOpener(QStringLiteral("list"), [](const TFunction &f, QWidget *owner, QMdiArea *mdi) {
        OpenMasterDataList(MasterDataKind(f.subject), owner, mdi);
    });
    // Bills: the kind is the subject; a kind whose window is not built yet stays greyed.
    runner.registerOpener(
        QStringLiteral("bill"),
        [](const TFunction &f, QWidget *owner, QMdiArea *) { OpenBillWindow(BillKind(f.subject), owner); },
        [](const TFunction &f) { return HasBillWindow(BillKind(f.subject)); });
    runner.registerOpener(QStringLiteral("tree"), [](const TFunction &f, QWidget *owner, QMdiArea *mdi) {
        OpenCodeTree(CodeTreeKind(f.subject), owner, mdi);
    });
    runner.registerOpener(QStringLiteral("acBarcodeRule"),
                          [](const TFunction &, QWidget *owner, QMdiArea *) { EditBarcodeRule(owner); });
    runner.registerOpener(QStringLiteral("acExportServer"),
                          [](const TFunction &, QWidget *owner, QMdiArea *) { OpenExportServer(owner); });
    runner.registerOpener(QStringLiteral("acImportDataToServer"),
                          [](const TFunction &, QWidget *owner, QMdiArea *) { OpenImportServer(owner); });
    runner.registerOpener(QStringLiteral("acExportClient"),
                          [](const TFunction &, QWidget *owner, QMdiArea *) { OpenExportClient(owner); });
    runner.registerOpener(QStringLiteral("acEMailSetup"),
                          [](const TFunction &, QWidget *owner, QMdiArea *) { OpenEmailSetup(owner); });
}
