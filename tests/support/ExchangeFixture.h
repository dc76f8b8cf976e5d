#pragma once
#include "BillFixture.h"
#include "core/exchange/ExchangeImport.h"

#include <QTemporaryDir>
#include <memory>

// Another copy of the program's data: an account set of its own on a connection of its own.
class ExchangeCopy {
public:
    explicit ExchangeCopy(const QString &file);
    ~ExchangeCopy();
    ExchangeCopy(const ExchangeCopy &) = delete;
    ExchangeCopy &operator=(const ExchangeCopy &) = delete;
    TOpData &op() { return *m_op; }

private:
    QString m_name;
    std::unique_ptr<TOpData> m_op;
};

// The head office (BillFixture's small shop, the process's open set) and the shop's own copy,
// which took the head office's base data through the exchange files. Copies write their bills
// with the same context (January 2024, begin month 2024.01).
struct ExchangeFixture : BillFixture {
    QTemporaryDir dir;
    std::unique_ptr<ExchangeCopy> shop;

    ExchangeFixture();
    TOpData &head() { return op(); }
    // A new copy with the head office's base data.
    std::unique_ptr<ExchangeCopy> newCopy(const QString &name);
    QString folder(const QString &name) const { return dir.filePath(name); }

    // A saved (so audited) bill in a copy: one line of the style in black.
    int saveIn(TOpData &in, BillKind kind, const QList<QPair<int, double>> &sizes, int store = kShop,
               const QString &style = QStringLiteral("A100"), const QDate &date = QDate(2024, 1, 10));
    // Writes the bills of a copy for a store (0: every store), of every exchange kind or those given.
    void exportBills(TOpData &from, const QString &folder, int store = 0, const QList<BillKind> &kinds = {});
    TExchangeReport import(TOpData &into, const QString &folder, bool dryRun = false, const TBillPicks &picks = {});

    // Every table's rows as text, sorted: two equal dumps are two sets holding the same.
    static QString Dump(TOpData &op);
    static double OnHand(TOpData &op, int store, const QString &style, int color, int size);
    // The stock as stored, and as a full rebuild from the bills makes it.
    static QString StockText(TOpData &op);
    QString RebuiltStockText(TOpData &op);
    static int Count(TOpData &op, const QString &sql, const QVariantList &params = {});
};
