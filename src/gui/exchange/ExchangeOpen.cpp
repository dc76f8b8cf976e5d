/*
 * Each function opens its exchange window as a modal dialog on the stack and returns once it
 * closes.
 */
#include "gui/exchange/ExchangeOpen.h"
#include "gui/exchange/ExportBills.h"
#include "gui/exchange/ImportServer.h"

void OpenExportServer(QWidget *owner) { TfrmExportServer(owner).exec(); }
void OpenImportServer(QWidget *owner) { TfrmImportServer(owner).exec(); }
void OpenExportClient(QWidget *owner) { TfrmExportClient(owner).exec(); }
