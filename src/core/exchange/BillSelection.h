#pragma once
#include "core/bills/BillKinds.h"
#include "core/data/DataSet.h"
#include "core/exchange/ExchangeFile.h"

#include <QDate>
#include <QList>
#include <memory>

class TOpData;

// The selection lists of the exchange windows: the bills of one kind, each with a tick box
// ("选择" Selected), its code, date, operator, the names of its partner and stores, quantity,
// amount, audit state ("审核", as text) and its key (hidden), newest first. The export windows
// list the bills of a store and a period; the import window the bills of a folder's files.

// The bills of the kind whose date lies within the two days (both included; a null day leaves
// that end open) for the store (a transfer counts for its receiving and its issuing store; 0:
// every store), every row ticked.
std::unique_ptr<TDataSet> SelectKindBillsForExport(TOpData &op, const TBillKindInfo &kind, int storeId, const QDate &begin,
                                                  const QDate &end);
// The same by the numbers of the export window (1 purchase receipts … 6 sales returns) and of a
// store's own export (1 sales, 2 sales returns, 3 transfers, 4 stock counts); another number is
// refused with "该单据类型不存在！".
std::unique_ptr<TDataSet> SelectBillsForExport(TOpData &op, int storeId, int kindNumber, const QDate &begin, const QDate &end);
std::unique_ptr<TDataSet> SelectStoreBillsForExport(TOpData &op, int storeId, int kindNumber, const QDate &begin,
                                                    const QDate &end);

// A selection list of the kind without rows (a tab before its query).
std::unique_ptr<TDataSet> EmptyBillSelection(const TBillKindInfo &kind);
// The bills of a header file as a selection list, every row ticked; names are looked up here.
std::unique_ptr<TDataSet> SelectionFromHeaderFile(TOpData &op, const TBillKindInfo &kind, const TExchangeRows &headers);

// The keys of a list's rows, and of its ticked rows, in list order.
QList<int> ListedBillKeys(const TDataSet &list, const TBillKindInfo &kind);
QList<int> TickedBillKeys(const TDataSet &list, const TBillKindInfo &kind);
// Ticks or clears every row.
void TickAllBills(TDataSet &list, bool ticked);
