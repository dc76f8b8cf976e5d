/*
 * Builds extra account sets for exchange tests. Each copy is a fresh database on its own named
 * SQLite connection, seeded by exporting the head office's base tables to a folder and importing
 * them back. Bills are saved in any set through TBillDocument, exported per kind and store, and
 * read back through the exchange-folder import. Dump, StockText and RebuiltStockText turn a set
 * into text, so tests compare states by string equality.
 */
#include "ExchangeFixture.h"
#include "core/bills/StockEngine.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/exchange/BillSelection.h"
#include "core/exchange/ExchangeExport.h"
#include "core/exchange/ExchangeFile.h"
#include "core/exchange/ExchangeTables.h"
#include "core/shell/AccountSetDatabase.h"

#include <gtest/gtest.h>

ExchangeCopy::ExchangeCopy(const QString &file) : m_name(NewConnectionName(QStringLiteral("exchange_copy_")))
{
    // The file is created as an account set before a connection is opened on it under a unique
    // name.
    CreateAccountSetDatabase(file);
    m_op = std::make_unique<TOpData>(OpenSqliteConnection(m_name, file));
}

ExchangeCopy::~ExchangeCopy()
{
    // Teardown runs in reverse order: the TOpData is released before its connection is closed by
    // name.
    m_op.reset();
    CloseSqliteConnection(m_name);
}

ExchangeFixture::ExchangeFixture() { shop = newCopy(QStringLiteral("shop")); }

std::unique_ptr<ExchangeCopy> ExchangeFixture::newCopy(const QString &name)
{
    // Each copy gets its own base-for-<name> folder, so several copies never share exported files.
    auto copy = std::make_unique<ExchangeCopy>(dir.filePath(name + QStringLiteral(".mdb")));
    const QString base = folder(QStringLiteral("base-for-") + name);
    ExportBaseTables(head(), base);
    const TExchangeReport report = ImportBaseTables(copy->op(), context, base);
    // Any refused row fails the test and prints the report's detail lines.
    EXPECT_EQ(report.count(ExchangeOutcome::Refused), 0) << report.detailLines().join('\n').toStdString();
    return copy;
}

int ExchangeFixture::saveIn(TOpData &in, BillKind kind, const QList<QPair<int, double>> &sizes, int store,
                            const QString &style, const QDate &date)
{
    TBillDocument doc(in, context, kind);
    doc.newBill(date);
    TDataSet &h = doc.header();
    const TBillKindInfo &k = doc.kind();
    // Adjust bills are transfers between two stores: the stock goes out of the given store and
    // into the other one. Store 2 gives out 2 and in 1.
    if (kind == BillKind::Adjust) {
        h.fieldByName(QStringLiteral("StoreIDout")).setValue(store);
        h.fieldByName(QStringLiteral("StoreIDin")).setValue(store == kWarehouse ? kShop : kWarehouse);
    } else {
        h.fieldByName(QStringLiteral("StoreID")).setValue(store);
    }
    // The partner is chosen by the kind's partner column: vendor kinds get kVendor, customer kinds
    // get kCustomer, and others set none.
    if (k.partnerColumn == QLatin1String("VendorID"))
        h.fieldByName(QStringLiteral("VendorID")).setValue(kVendor);
    else if (k.partnerColumn == QLatin1String("CustomerID"))
        h.fieldByName(QStringLiteral("CustomerID")).setValue(kCustomer);
    h.post();
    doc.appendLine(style, kBlack, sizes);
    doc.save();
    return doc.key();
}

void ExchangeFixture::exportBills(TOpData &from, const QString &folder, int store, const QList<BillKind> &kinds)
{
    QList<TBillExport> bills;
    for (const TBillKindInfo *kind : ExchangeBillKinds()) {
        // An empty kinds list means every exchange kind. For each kind, the store's bills are
        // selected and only the ticked keys are exported.
        if (!kinds.isEmpty() && !kinds.contains(kind->kind))
            continue;
        auto list = SelectKindBillsForExport(from, *kind, store, QDate(), QDate());
        bills.append({kind, TickedBillKeys(*list, *kind)});
    }
    ExportBills(from, folder, bills);
}

TExchangeReport ExchangeFixture::import(TOpData &into, const QString &folder, bool dryRun, const TBillPicks &picks)
{
    return ImportExchangeFolder(into, context, {folder, ExchangeContent::Any, picks, dryRun});
}

QString ExchangeFixture::Dump(TOpData &op)
{
    QString text;
    // Tables are listed in name order and each table's rows are sorted as text, so the dump does
    // not depend on row order. Each value is canonicalised and followed by '|'.
    auto tables = op.QueryData(QStringLiteral("select name from sqlite_master where type='table' order by name"));
    for (tables->first(); !tables->eof(); tables->next()) {
        const QString table = tables->field(0)->asString();
        auto rows = op.QueryData(QStringLiteral("select * from [%1]").arg(table));
        QStringList lines;
        for (rows->first(); !rows->eof(); rows->next()) {
            QString line;
            for (int i = 0; i < rows->fieldCount(); ++i)
                line += CanonicalValue(rows->field(i)->value()) + QLatin1Char('|');
            lines << line;
        }
        lines.sort();
        text += table + QStringLiteral(":\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return text;
}

double ExchangeFixture::OnHand(TOpData &op, int store, const QString &style, int color, int size)
{
    return op.ScalarFloat(QStringLiteral("select iNum from OnHand where StoreID=? and cInvCode=? and ColorID=? and SizeID=?"),
                          {store, style, color, size});
}

QString ExchangeFixture::StockText(TOpData &op)
{
    auto rows = op.QueryData(QStringLiteral("select StoreID, cInvCode, ColorID, SizeID, iNum from OnHand"
                                            " order by StoreID, cInvCode, ColorID, SizeID"));
    QStringList lines;
    for (rows->first(); !rows->eof(); rows->next())
        lines << QStringLiteral("%1/%2/%3/%4=%5")
                     .arg(rows->field(0)->asString(), rows->field(1)->asString(), rows->field(2)->asString(),
                          rows->field(3)->asString(), rows->field(4)->asString());
    return lines.join(QLatin1Char(';'));
}

QString ExchangeFixture::RebuiltStockText(TOpData &op)
{
    // The rebuild runs inside a transaction that is rolled back, so the stored OnHand is left
    // untouched and only the rebuilt text is returned.
    TTransaction t(op.database());
    TStockEngine(op, context).RebuildOnHandForAll();
    const QString text = StockText(op);
    t.rollback();
    return text;
}

int ExchangeFixture::Count(TOpData &op, const QString &sql, const QVariantList &params)
{
    return op.ScalarInt(sql, params);
}
