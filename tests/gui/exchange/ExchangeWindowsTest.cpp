// The three exchange windows driven as a user would: query, tick, export, open, import.
#include "ExchangeFixture.h"
#include "ScriptedMessages.h"
#include "core/data/DataSetFile.h"
#include "core/data/OpData.h"
#include "core/exchange/ExchangeExport.h"
#include "core/foundation/AppContext.h"
#include "core/shell/UserInfo.h"
#include "gui/exchange/ExportBills.h"
#include "gui/exchange/ImportServer.h"
#include "gui/shell/FunctionRunner.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/DataSetModel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Collects the tab captions in tab order, so tests fix which bill kinds a window offers and in
// what order.
QStringList TabCaptions(const TfrmExchangeBills &w)
{
    QStringList captions;
    for (int i = 0; i < w.tabs()->count(); ++i)
        captions << w.tabs()->tabText(i);
    return captions;
}

// QStringList::indexOf gives -1 when no tab has the caption.
int TabOf(const TfrmExchangeBills &w, const QString &caption) { return int(TabCaptions(w).indexOf(caption)); }

// Unticks a bill as a click on its tick box does.
void Untick(TfrmExchangeBills &w, int tab, int row)
{
    TDBGrid *grid = w.grid(tab);
    const QModelIndex cell = grid->dataModel()->index(row, grid->columnOf(QStringLiteral("Selected")));
    // Sets the Selected cell's check state through the grid's model as a click does; a failed
    // ASSERT here returns only from this helper, not from the test.
    ASSERT_TRUE(grid->dataModel()->setData(cell, Qt::Unchecked, Qt::CheckStateRole));
}

// Loads a saved data-set file and returns its record count, so each exported file can be checked
// for how many rows it holds.
int Rows(const QString &file)
{
    TDataSet rows;
    LoadDataSetFile(rows, file);
    return rows.recordCount();
}

// findData gives -1 for an unknown store id, which leaves the box with no current item.
void Choose(QComboBox *stores, int storeId) { stores->setCurrentIndex(stores->findData(storeId)); }

} // namespace

TEST(ExchangeWindows, TheHeadOfficeExportsAShopsTickedBillsAndEveryBaseTableIntoAFolderNamedAfterIt)
{
    ExchangeFixture f;
    ScriptedMessages messages;
    f.saveBill(BillKind::Adjust, {{BillFixture::kS, 3}}, BillFixture::kWarehouse);
    f.saveBill(BillKind::Sell, {{BillFixture::kS, 1}}, BillFixture::kShop);
    f.saveBill(BillKind::Sell, {{BillFixture::kM, 2}}, BillFixture::kShop);
    // The slash in the renamed shop is dropped from the export folder's name, giving 一号店南门.
    f.head().ExecCommand("update Store set cStoName='一号店/南门' where StoreID=2");

    TfrmExportServer w;
    EXPECT_EQ(w.windowTitle(), "导出数据给各分店");
    EXPECT_EQ(w.statusLine()->text(), " 选择栏打勾表示传输此单据，基础资料总是导出的。");
    EXPECT_EQ(TabCaptions(w), QStringList({"采购入库", "采购退货", "调拨单", "盘盈盘亏单", "销售单", "销售退货单"}));
    // The window starts with its range beginning yesterday.
    EXPECT_EQ(w.dtpBegin()->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(w.cmbStore()->itemText(0), "总仓库");

    w.dtpBegin()->setDate(QDate(2024, 1, 1));
    w.dtpEnd()->setDate(QDate(2024, 1, 31));
    Choose(w.cmbStore(), BillFixture::kShop);
    w.sbtnQuery()->trigger();
    const int sales = TabOf(w, "销售单");
    EXPECT_EQ(w.list(sales).recordCount(), 2);
    EXPECT_EQ(w.list(TabOf(w, "调拨单")).recordCount(), 1);    // a transfer counts for both its stores
    EXPECT_EQ(w.list(TabOf(w, "采购入库")).recordCount(), 0);
    w.tabs()->setCurrentIndex(sales);
    // Unticking the first of the two sales leaves 1 of 2 chosen, as the count line says.
    Untick(w, sales, 0);
    EXPECT_EQ(w.countLine()->text(), "销售单：已选 1 张，共 2 张");

    // A cancelled folder choice does nothing.
    messages.files.enqueue(std::nullopt);
    w.btnExportAll()->trigger();
    EXPECT_TRUE(messages.shown.isEmpty());

    messages.files.enqueue(f.folder("usb"));
    w.btnExportAll()->trigger();
    const QString target = f.folder("usb") + "/一号店南门";
    ASSERT_TRUE(messages.last().startsWith("导出数据成功！")) << messages.last().toStdString();
    // The shop's folder gets exactly 40 files; SELL.DAT holds only the ticked sale and STORE.DAT
    // two store rows.
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 40);
    EXPECT_EQ(Rows(target + "/SELL.DAT"), 1);
    EXPECT_EQ(Rows(target + "/ADJUST.DAT"), 1);
    EXPECT_EQ(Rows(target + "/STORE.DAT"), 2);

    // The lists belong to the store they were queried for.
    Choose(w.cmbStore(), BillFixture::kWarehouse);
    EXPECT_EQ(w.list(sales).recordCount(), 0);
}

TEST(ExchangeWindows, AShopSendsItsFourKindsToTheHeadOfficeWithoutBaseTables)
{
    ExchangeFixture f;
    ScriptedMessages messages;
    // The sale is dated yesterday so that the window's starting range finds it without setting
    // dates.
    f.saveBill(BillKind::Sell, {{BillFixture::kS, 1}}, BillFixture::kShop, "A100", QDate::currentDate().addDays(-1));
    TfrmExportClient w;
    EXPECT_EQ(w.windowTitle(), "向总部传递数据");
    EXPECT_EQ(w.statusLine()->text(), " 选择栏打勾表示传输此单据");
    EXPECT_EQ(TabCaptions(w), QStringList({"销售单", "销售退货单", "调拨单", "盘盈盘亏单"}));
    Choose(w.cmbStore(), BillFixture::kShop);
    w.sbtnQuery()->trigger();   // yesterday, as the window starts
    EXPECT_EQ(w.list(0).recordCount(), 1);
    messages.files.enqueue(f.folder("up"));
    w.btnExportAll()->trigger();
    const QStringList files = QDir(f.folder("up") + "/一号店").entryList(QDir::Files);
    // Only the sent kinds' files are written, three per kind; no base table appears in a shop's
    // upload.
    EXPECT_EQ(files, QStringList({"ADJUST.DAT", "ADJUSTD.DAT", "ADJUSTDS.DAT", "CHECKINV.DAT", "CHECKINVD.DAT", "CHECKINVDS.DAT",
                                  "SELL.DAT", "SELLBACK.DAT", "SELLBACKD.DAT", "SELLBACKDS.DAT", "SELLD.DAT", "SELLDS.DAT"}));
}

TEST(ExchangeWindows, TheImportWindowTakesTheTickedBillsAndTheBaseDataAndSaysWhatItDid)
{
    ExchangeFixture f;
    ScriptedMessages messages;
    TOpData &shop = f.shop->op();
    f.saveIn(shop, BillKind::Sell, {{BillFixture::kS, 1}});
    f.saveIn(shop, BillKind::Sell, {{BillFixture::kM, 2}});
    f.exportBills(shop, f.folder("up"), BillFixture::kShop, {BillKind::Sell, BillKind::SellBack, BillKind::Adjust, BillKind::CheckInv});

    TfrmImportServer w;
    EXPECT_EQ(w.windowTitle(), "导入数据");
    EXPECT_EQ(w.statusLine()->text(), " 选择栏打勾表示传输此单据");
    // Before any folder is opened, importing is refused with a message.
    w.btnImportAll()->trigger();
    EXPECT_EQ(messages.last(), "没有可导入数据！请先打开并选择要导入的数据！");

    // A folder with a damaged file is refused when it is opened, naming the file.
    const QString damaged = f.folder("damaged");
    f.exportBills(shop, damaged, BillFixture::kShop, {BillKind::Sell});
    // Cutting SELLD.DAT to 10 bytes damages it; opening then names that file and opened() stays
    // false.
    QFile::resize(damaged + "/SELLD.DAT", 10);
    messages.files.enqueue(damaged);
    w.sbtnOpen()->trigger();
    EXPECT_TRUE(messages.last().contains("SELLD.DAT")) << messages.last().toStdString();
    EXPECT_FALSE(w.opened());

    // The shop's folder lacks the purchase files: those tabs stay empty.
    messages.files.enqueue(f.folder("up"));
    w.sbtnOpen()->trigger();
    ASSERT_TRUE(w.opened());
    const int sales = TabOf(w, "销售单");
    ASSERT_EQ(w.list(sales).recordCount(), 2);
    EXPECT_EQ(w.list(TabOf(w, "采购入库")).recordCount(), 0);
    // The first sale's row shows the customer's short name.
    EXPECT_EQ(w.list(sales).fieldByName("cCusShortName").asString(), "乙");
    // With the second sale unticked, only one new sale reaches the head office.
    Untick(w, sales, 1);
    w.btnImportAll()->trigger();
    EXPECT_TRUE(messages.last().startsWith("单据数据导入成功！")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("销售单：新增 1")) << messages.last().toStdString();
    EXPECT_EQ(ExchangeFixture::Count(f.head(), "select count(*) from Sell"), 1);

    // Base data: asked first, with 取消 the default; a refusal leaves the set as it was.
    ExportBaseTables(shop, f.folder("base"));
    f.shop->op().ExecCommand("insert into Brand(BrandID,cBraName) values(5,'店里的品牌')");
    // Exporting into the same folder again puts the shop's new brand into the base files.
    ExportBaseTables(shop, f.folder("base"));
    messages.clear();
    messages.files.enqueue(f.folder("base"));
    // Declining the single confirmation leaves the head office with no brand.
    messages.answers.enqueue(false);
    w.btnImportBase()->trigger();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().answer, DefaultAnswer::Cancel);
    EXPECT_EQ(ExchangeFixture::Count(f.head(), "select count(*) from Brand"), 0);
    messages.files.enqueue(f.folder("base"));
    // Run again without a declining answer, the import goes through and adds the shop's brand.
    w.btnImportBase()->trigger();
    EXPECT_TRUE(messages.last().startsWith("基础数据导入成功！")) << messages.last().toStdString();
    EXPECT_EQ(ExchangeFixture::Count(f.head(), "select count(*) from Brand"), 1);
}

// The exchange changes or carries out a whole set's data: an operator needs the administrator's
// rights for it (8 to import, 5 to export).
TEST(ExchangeWindows, TheWindowsAskForTheRightsOfClearingAndBackingUp)
{
    TestAccountSet set;
    ScriptedMessages messages;
    TFunctionRunner runner;
    QStringList opened;
    // Each opener only records its id, so a run that passes the rights check shows up in opened
    // without opening a window.
    for (const char *id : {"acExportServer", "acImportDataToServer", "acExportClient"})
        runner.registerOpener(QLatin1String(id), [&opened, id](const TFunction &, QWidget *, QMdiArea *) { opened << id; });
    CurrentUser().userName = "店员";
    QString rights(180, QLatin1Char('1'));
    // Indexes 4 and 7 hold rights 5 and 8, counting from one.
    rights[4] = QLatin1Char('0');
    rights[7] = QLatin1Char('0');
    CurrentUser().rights = rights;
    for (const char *id : {"acExportServer", "acImportDataToServer", "acExportClient"})
        runner.run(QLatin1String(id), nullptr);
    EXPECT_TRUE(opened.isEmpty());
    // Each of the three runs is refused with its own message.
    EXPECT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(messages.last(), "对不起，您没有操作此功能的权限，请与系统管理员联系！");
    CurrentUser().rights = QString(180, QLatin1Char('1'));
    for (const char *id : {"acExportServer", "acImportDataToServer", "acExportClient"})
        runner.run(QLatin1String(id), nullptr);
    EXPECT_EQ(opened.size(), 3);
    // The current user is shared, so it is reset for the tests that follow.
    CurrentUser() = TUserInfo();
}
