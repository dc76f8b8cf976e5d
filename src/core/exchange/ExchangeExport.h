#pragma once
#include "core/bills/BillKinds.h"
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;
class TOpData;

// The export side of the exchange files: the base tables and the chosen bills of an account set
// written into a folder, one dataset file per table. Each file is written whole or not at all,
// and the files an export writes are first taken away, so that a folder never mixes the files
// of two exports.

// The bills of one kind to write (their local keys).
struct TBillExport {
    const TBillKindInfo *kind = nullptr;
    QList<int> keys;
};

// Makes the folder with every missing level; "创建输出目录失败！" when it cannot be made.
void MakeExportFolder(const QString &folder);

// The 22 base-table files, every row in key order; the items without purchase and cost prices.
void ExportBaseTables(TOpData &op, const QString &folder);
// The header, line and size files of each kind given (all files are written, empty ones too).
// Header rows carry the copy each bill was made in and its key there.
void ExportBills(TOpData &op, const QString &folder, const QList<TBillExport> &bills);
// The windows' form: the ticked rows of each selection list, the lists named by their header
// tables in the same order.
void ExportSelectedBills(TOpData &op, const QList<const TDataSet *> &lists, const QString &folder,
                         const QStringList &headerTables);
