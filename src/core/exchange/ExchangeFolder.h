#pragma once
#include "core/exchange/ExchangeFile.h"
#include "core/exchange/ExchangeTables.h"
#include <QList>
#include <QString>

class TOpData;

// Every exchange file of a folder, read and checked as a whole before an import writes anything:
// a base import needs all 22 table files; a bill kind is there when its header file is, and then
// needs its line and size files too, whose rows must belong to the header file's bills. A kind
// without files counts as empty (a store's export carries four kinds only).

struct TBaseTableFile {
    const TBaseTableInfo *table = nullptr;
    TExchangeRows rows;
};

struct TBillKindFiles {
    const TBillKindInfo *kind = nullptr;
    TExchangeRows headers;
    TExchangeRows lines;
    TExchangeRows sizes;
};

struct TExchangeFolder {
    QString folder;
    QList<TBaseTableFile> base;     // all 22 in order, or none
    QList<TBillKindFiles> bills;    // the kinds found, in exchange order

    const TBillKindFiles *kindFiles(const TBillKindInfo &kind) const;
    const TBaseTableFile *baseFile(const QString &table) const;
};

enum class ExchangeContent {
    Base,        // the base files, all of them
    Bills,       // the bill files, at least one kind
    Any,         // whatever is there: the base files (all or none) and the bill files
};

// Reads and checks the folder's files of that content against the local tables. AppError names
// the folder or the file and what is wrong with it; nothing is written either way.
TExchangeFolder ReadExchangeFolder(TOpData &op, const QString &folder, ExchangeContent content);

// The rules the files of a table or of a bill kind are read by.
TExchangeFileRule BaseFileRule(const TBaseTableInfo &table);
TExchangeFileRule HeaderFileRule(const TBillKindInfo &kind);
TExchangeFileRule LineFileRule(const TBillKindInfo &kind);
TExchangeFileRule SizeFileRule(const TBillKindInfo &kind);
