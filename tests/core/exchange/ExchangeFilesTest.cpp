// The exchange files themselves: what an export writes, and every damaged, foreign or partial
// folder refused before anything is written.
#include "ExchangeFixture.h"
#include "core/data/DataSetFile.h"
#include "core/data/OpData.h"
#include "core/exchange/BillSelection.h"
#include "core/exchange/ExchangeExport.h"
#include "core/exchange/ExchangeTables.h"
#include "core/foundation/AppError.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Lists only the plain files of a folder and sorts them, so the comparison with a fixed list does
// not depend on the order the directory reports them in.
QStringList FilesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

// Makes the target path, then copies only the folder's top-level files. Each damage case copies
// into a fresh folder, so no copy meets a file that is already there.
void CopyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

// The open result is not checked, so a missing file reads as empty bytes rather than failing here.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Truncates first, so shorter content fully replaces the old file instead of leaving its tail
// behind.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// Rewrites one value of a file's first row.
void SetFirstValue(const QString &path, const QString &column, const QVariant &value)
{
    // Goes through the same loader and saver the exchange uses, so the file stays readable and
    // only the one value is damaged.
    TDataSet rows;
    LoadDataSetFile(rows, path);
    rows.first();
    rows.edit();
    rows.fieldByName(column).setValue(value);
    rows.post();
    SaveDataSetFile(rows, path);
}

} // namespace

// With nothing ticked, every bill file is still written with no rows, alongside the base tables. A
// store export of four kinds gives 12 files, three per kind: for sells these are SELL, SELLD and
// SELLDS.
TEST(ExchangeFiles, AnExportWritesEveryFileEvenWithNothingTickedAndAStoresExportOnlyItsFourKinds)
{
    ExchangeFixture f;
    const QString all = f.folder("all");
    ExportBaseTables(f.head(), all);
    // Each exchangeable kind is paired with an empty selection, so the export runs for every kind
    // and writes no bills.
    QList<TBillExport> none;
    for (const TBillKindInfo *kind : ExchangeBillKinds())
        none.append(TBillExport{kind, {}});
    ExportBills(f.head(), all, none);
    EXPECT_EQ(FilesIn(all),
              QStringList({"ADJUST.DAT",   "ADJUSTD.DAT",    "ADJUSTDS.DAT",   "AREA.DAT",       "BANK.DAT",
                           "BRAND.DAT",    "CHECKINV.DAT",   "CHECKINVD.DAT",  "CHECKINVDS.DAT", "COLOR.DAT",
                           "COLORGROUP.DAT", "CUSTOMER.DAT", "CUSTOMERC.DAT",  "DEPARTMENT.DAT", "EMPLOY.DAT",
                           "EXPENSE.DAT",  "FEE.DAT",        "IETYPE.DAT",     "INCOME.DAT",     "INVENTORY.DAT",
                           "INVENTORYC.DAT", "PAYTYPE.DAT",  "PURBACK.DAT",    "PURBACKD.DAT",   "PURBACKDS.DAT",
                           "PURCHASE.DAT", "PURCHASED.DAT",  "PURCHASEDS.DAT", "SELL.DAT",       "SELLBACK.DAT",
                           "SELLBACKD.DAT", "SELLBACKDS.DAT", "SELLD.DAT",     "SELLDS.DAT",     "SIZEG.DAT",
                           "SIZETABLE.DAT", "STORE.DAT",     "TRANSFER.DAT",   "VENDOR.DAT",     "VIP.DAT"}));
    TDataSet sells;
    LoadDataSetFile(sells, QDir(all).filePath("SELL.DAT"));
    EXPECT_EQ(sells.recordCount(), 0);

    const QString store = f.folder("store");
    f.exportBills(f.shop->op(), store, BillFixture::kShop,
                  {BillKind::Sell, BillKind::SellBack, BillKind::Adjust, BillKind::CheckInv});
    EXPECT_EQ(FilesIn(store).size(), 12);
    // Kinds missing from a folder are empty: the store's folder imports.
    EXPECT_NO_THROW(f.import(f.head(), store));
}

// One bill is saved at the warehouse and selected under kind number 3 for both the warehouse and
// the shop. A range starting on the 11th finds nothing, while the single day of the 10th finds it,
// which places the bill on the 10th.
TEST(ExchangeFiles, ATransferIsListedForBothItsStoresAndAnUnknownKindNumberIsRefused)
{
    ExchangeFixture f;
    f.saveBill(BillKind::Adjust, {{BillFixture::kS, 1}}, BillFixture::kWarehouse);
    for (int store : {BillFixture::kWarehouse, BillFixture::kShop})
        EXPECT_EQ(SelectBillsForExport(f.head(), store, 3, QDate(2024, 1, 1), QDate(2024, 1, 31))->recordCount(), 1);
    EXPECT_EQ(SelectBillsForExport(f.head(), BillFixture::kShop, 3, QDate(2024, 1, 11), QDate(2024, 1, 31))->recordCount(), 0);
    EXPECT_EQ(SelectStoreBillsForExport(f.head(), BillFixture::kShop, 3, QDate(2024, 1, 10), QDate(2024, 1, 10))->recordCount(), 1);
    // Numbers on both sides of the accepted range are refused with the same message, and neither
    // call may return normally.
    for (int number : {0, 7})
        try {
            SelectBillsForExport(f.head(), 1, number, QDate(), QDate());
            ADD_FAILURE() << number;
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), "该单据类型不存在！");
        }
    // The store-side selection refuses kind 5 by throwing. The message is not checked here.
    EXPECT_THROW(SelectStoreBillsForExport(f.head(), 1, 5, QDate(), QDate()), AppError);
}

// Surrounding spaces are trimmed, and path and wildcard characters are dropped, so "../../etc"
// comes out as "etc" and cannot climb out of its folder. A name left empty, such as ".." or a lone
// tab, falls back to a name built from the store number 7.
TEST(ExchangeFiles, StoreNamesMakeFolderNamesAFileSystemTakes)
{
    const QList<QPair<QString, QString>> cases{{"一号店", "一号店"},
                                               {" 二号店 ", "二号店"},
                                               {"南京/新街口:店*", "南京新街口店"},
                                               {"..", "分店7"},
                                               {"../../etc", "etc"},
                                               {"\t", "分店7"}};
    for (const auto &[name, folder] : cases)
        EXPECT_EQ(StoreFolderName(name, 7), folder) << name.toStdString();
}

// Every exported file is renamed to lower case. The import must still find them and add the one
// bill, which matters on file systems where case counts.
TEST(ExchangeFiles, AFolderNamesFilesWithoutRegardToLetterCase)
{
    ExchangeFixture f;
    f.saveBill(BillKind::Sell, {{BillFixture::kS, 1}}, BillFixture::kShop);
    const QString folder = f.folder("lower");
    f.exportBills(f.head(), folder, BillFixture::kShop, {BillKind::Sell});
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        QFile::rename(QDir(folder).filePath(name), QDir(folder).filePath(name.toLower()));
    EXPECT_EQ(f.import(f.shop->op(), folder).count(ExchangeOutcome::Added), 1);
}

// Each damage is made to a copy of a good folder; the import is refused naming the file, and the
// shop's set is as it was.
TEST(ExchangeFiles, ADamagedForeignOrPartialFolderIsRefusedAndChangesNothing)
{
    ExchangeFixture f;
    f.saveBill(BillKind::Sell, {{BillFixture::kS, 2}, {BillFixture::kM, 1}}, BillFixture::kShop);
    f.saveBill(BillKind::Purchase, {{BillFixture::kS, 5}}, BillFixture::kShop);
    const QString good = f.folder("good");
    ExportBaseTables(f.head(), good);
    f.exportBills(f.head(), good, BillFixture::kShop);
    const QString other = f.folder("other");
    // The other folder is exported after an extra sell, so its SELLD.DAT holds lines that belong
    // to a different SELL.DAT than the good folder's.
    f.saveBill(BillKind::Sell, {{BillFixture::kL, 9}}, BillFixture::kShop);
    f.exportBills(f.head(), other, BillFixture::kShop, {BillKind::Sell});

    // Each case pairs a way of damaging a copied folder with the one file name that the refusal
    // message must contain.
    struct Case {
        const char *name;
        std::function<void(const QString &folder)> damage;
        const char *file;       // the file the refusal names
    };
    // The damage runs from unreadable bytes, through a wrong or missing file, to well-formed files
    // whose content breaks a rule: a duplicate key, a null key, a NaN quantity or a quantity of
    // 5e6.
    const QList<Case> cases{
        {"truncated", [](const QString &d) { WriteBytes(d + "/SELL.DAT", Bytes(d + "/SELL.DAT").left(40)); }, "SELL.DAT"},
        {"empty file", [](const QString &d) { WriteBytes(d + "/SELLD.DAT", {}); }, "SELLD.DAT"},
        {"not a data file", [](const QString &d) { WriteBytes(d + "/STORE.DAT", "Standard Jet DB\0\0garbage"); }, "STORE.DAT"},
        {"another table's file", [](const QString &d) { QFile::remove(d + "/VENDOR.DAT"); QFile::copy(d + "/CUSTOMER.DAT", d + "/VENDOR.DAT"); },
         "VENDOR.DAT"},
        {"a size file missing", [](const QString &d) { QFile::remove(d + "/SELLDS.DAT"); }, "SELLDS.DAT"},
        {"a base file missing", [](const QString &d) { QFile::remove(d + "/AREA.DAT"); }, "AREA.DAT"},
        {"lines of another export",
         [&](const QString &d) { QFile::remove(d + "/SELLD.DAT"); QFile::copy(other + "/SELLD.DAT", d + "/SELLD.DAT"); }, "SELLD.DAT"},
        {"a key twice", [](const QString &d) {
             // Copies every field of the first size row and appends it as a new row, so the file
             // holds the same key twice.
             TDataSet rows;
             LoadDataSetFile(rows, d + "/SELLDS.DAT");
             rows.first();
             QVariantList values;
             for (int i = 0; i < rows.fieldCount(); ++i)
                 values << rows.field(i)->value();
             rows.appendRecord(values);
             SaveDataSetFile(rows, d + "/SELLDS.DAT");
         }, "SELLDS.DAT"},
        {"a key that is no number", [](const QString &d) { SetFirstValue(d + "/SELL.DAT", "SellID", QVariant()); }, "SELL.DAT"},
        {"a quantity that is no number", [](const QString &d) { SetFirstValue(d + "/SELLDS.DAT", "iNum", std::nan("")); },
         "SELLDS.DAT"},
        {"a quantity no shop has", [](const QString &d) { SetFirstValue(d + "/PURCHASEDS.DAT", "iNum", 5e6); }, "PURCHASEDS.DAT"},
    };
    // Taken once before any case, so each later comparison proves that a refused import left no
    // partial write behind.
    const QString before = ExchangeFixture::Dump(f.shop->op());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index in the list names its folder, so the third case uses "case-2" and no
        // case sees another's damage.
        const QString folder = f.folder(QStringLiteral("case-%1").arg(&c - cases.data()));
        CopyFolder(good, folder);
        c.damage(folder);
        try {
            f.import(f.shop->op(), folder);
            ADD_FAILURE() << "imported";
        } catch (const AppError &e) {
            // The refusal must name the damaged file, not just fail.
            EXPECT_TRUE(e.message().contains(c.file)) << e.message().toStdString();
        }
        EXPECT_EQ(ExchangeFixture::Dump(f.shop->op()), before);
    }
    // A folder that does not exist and a folder with no files are both refused.
    EXPECT_THROW(f.import(f.shop->op(), f.folder("nowhere")), AppError);
    QDir().mkpath(f.folder("empty"));
    EXPECT_THROW(f.import(f.shop->op(), f.folder("empty")), AppError);
    // The undamaged source folder imports with no refusals, showing that each refusal above came
    // from its damage alone.
    EXPECT_EQ(f.import(f.shop->op(), good).count(ExchangeOutcome::Refused), 0);
}
