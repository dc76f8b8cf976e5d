#pragma once
#include "core/data/DataSet.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

class TOpData;

// One exchange file read and checked, its values already in the types of the local table they
// go to. Nothing of a file reaches the database before every file of the import has been read
// this way.

// The columns of a local table, named and typed as the table declares them.
using TTableColumns = QList<FieldDef>;
TTableColumns LocalTableColumns(TOpData &op, const QString &table);

// What a file has to be to be read as the file of its table.
struct TExchangeFileRule {
    QString fileName;             // the name messages give it
    QString what;                 // what its rows are to the user ("销售单明细")
    QStringList keyColumns;       // present, never empty, together unique; empty list: no key
    QStringList requiredColumns;  // present besides the keys
    QStringList quantityColumns;  // held to what one size cell may hold
};

// The rows of a file. Columns the local table has carry its names and types (the value of a
// key column is an int); the file's other columns follow, as the file names and types them.
struct TExchangeRows {
    QString fileName;
    QStringList columns;
    QList<FieldType> types;
    int localColumnCount = 0;      // columns[0 .. localColumnCount) are the local table's
    std::vector<QVector<QVariant>> rows;

    int column(const QString &name) const;                 // -1 when the file has none
    bool has(const QString &name) const { return column(name) >= 0; }
    QVariant value(size_t row, const QString &name) const; // null when the file has no such column
    int intValue(size_t row, const QString &name) const { return value(row, name).toInt(); }
    int size() const { return int(rows.size()); }
};

// Reads the bytes of an exchange file and checks them: the dataset-file form, no nested
// tables, the columns and keys the rule asks for, and every value of a column that the local
// table has: whole numbers in whole-number columns, finite numbers within what a shop can
// have, valid dates. AppError names the file and the first fault found.
TExchangeRows ReadExchangeBytes(const QByteArray &bytes, const TExchangeFileRule &rule, const TTableColumns &local);
// The same for a file on disk (a missing or unreadable file is refused with its name).
TExchangeRows ReadExchangeFile(const QString &path, const TExchangeFileRule &rule, const TTableColumns &local);

// A value of a file or of a local row as text that tells any two different stored values apart
// (a whole number held as 3 or 3.0 is the same value): what the import compares rows by.
QString CanonicalValue(const QVariant &value);

// The bounds of numbers in imported files: one size cell, and any price or amount.
inline constexpr double kMaxCellQuantity = 999999;
inline constexpr double kMaxAmount = 9999999999.99;
