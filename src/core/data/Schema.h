#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <QStringList>

// The two kinds of database file: the account-set list (spsys.mdb) and an account set
// (spData.mdb). Both are SQLite files made by the program itself.

// The schema version that the upgrade chain brings every account set to.
constexpr int kCurrentSchemaVersion = 17;

// Creates a new account-set list file with its one table. Fails when the file exists.
void CreateAccountListDatabase(const QString &file);
// Creates every table, index and seed row on an open, empty connection. The rights catalogue
// is the program's (core/shell/AccountSetDatabase.h makes a whole new set).
void CreateAccountSetSchema(const QSqlDatabase &db);
// Makes a new database file through `build`, in one transaction on a file of its own that only
// takes the name when complete; fails when the file exists.
void CreateDatabaseFile(const QString &file, const std::function<void(const QSqlDatabase &)> &build);

// The indexes that bills, stock and their reports read through, as statements that leave an
// index already there alone: the upgrade chain runs them so that sets of every age have them.
QStringList StockIndexStatements();
