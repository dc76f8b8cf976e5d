/*
 * Implements the export windows on top of the shared bill-tab dialog. The constructor adds the
 * query and export actions before finishToolBar, fills a row with two date edits and a store combo
 * loaded from the Store table, and logs the opening. query refills every tab from the database for
 * the chosen store and dates. exportAll writes the base tables when the layout asks for them, then
 * the ticked bills of all tabs, into a folder named after the store. Changing the store empties
 * every tab, so lists queried for one store are never exported under another's folder.
 */
#include "gui/exchange/ExportBills.h"
#include "core/data/OpData.h"
#include "core/exchange/BillSelection.h"
#include "core/exchange/ExchangeExport.h"
#include "core/exchange/ExchangeTables.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/UserInfo.h"
#include "gui/widgets/ToolBarFrame.h"
#include "gui/widgets/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QDateEdit *NewDateEdit(QWidget *parent, const char *name)
{
    // Both edits start at yesterday's date.
    auto *edit = new QDateEdit(QDate::currentDate().addDays(-1), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    edit->setMinimumWidth(120);
    return edit;
}

} // namespace

TfrmExportBills::TfrmExportBills(ExchangeWindow window, QWidget *parent)
    : TfrmExchangeBills(ExchangeWindowLayout(window), parent)
{
    m_query = NewToolAction(this, "sbtnQuery", QStringLiteral("查询"), "edit-find-symbolic");
    m_query->setToolTip(QStringLiteral("列出所选分店在这段日期内的单据"));
    m_export = NewToolAction(this, "btnExportAll", QStringLiteral("导出数据"), "document-send-symbolic");
    m_export->setToolTip(QStringLiteral("把打勾的单据写入所选目录下以分店命名的文件夹"));
    toolBar()->addAction(m_query);
    toolBar()->addAction(m_export);
    finishToolBar();

    m_begin = NewDateEdit(this, "dtpBegin");
    m_end = NewDateEdit(this, "dtpEnd");
    m_store = new QComboBox(this);
    m_store->setObjectName(QStringLiteral("cmbStore"));
    m_store->setMinimumWidth(220);
    // If the store query fails, RunGuarded reports it and the combo stays empty or partly filled;
    // the window still opens.
    RunGuarded([&] {
        auto stores = OpData().QueryData(QStringLiteral("select StoreID, cStoName from Store order by StoreID"));
        for (stores->first(); !stores->eof(); stores->next())
            m_store->addItem(stores->field(1)->asString(), stores->field(0)->asInteger());
    });
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("起日期"), this));
    row->addWidget(m_begin);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("止日期"), this));
    row->addWidget(m_end);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("分店"), this));
    row->addWidget(m_store);
    row->addStretch(1);
    fieldsLayout()->addLayout(row);

    // The lists belong to the store they were queried for.
    connect(m_store, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([&] { clearLists(); }); });
    connect(m_query, &QAction::triggered, this, [this] { RunGuarded([&] { query(); }); });
    connect(m_export, &QAction::triggered, this, [this] { RunGuarded([&] { exportAll(); }); });
    // The log write is guarded, so a failed write does not stop the window from opening.
    RunGuarded([&] { OpData().WriteSysLog(CurrentUser().userName, windowLayout().caption); });
}

// Gives 0 both when the combo is empty and when the chosen item's data is 0.
int TfrmExportBills::storeId() const { return m_store->currentIndex() < 0 ? 0 : m_store->currentData().toInt(); }

void TfrmExportBills::query()
{
    // Both actions refuse before doing any work when storeId() gives 0.
    if (storeId() == 0) {
        ShowInfo(QStringLiteral("请先选择分店！"));
        return;
    }
    TWaitCursor wait;
    // Every kind is queried with the same store and dates, and setList frees each tab's previous
    // list.
    for (int tab = 0; tab < kindCount(); ++tab)
        setList(tab, SelectKindBillsForExport(OpData(), *windowLayout().kinds.at(tab), storeId(), m_begin->date(),
                                              m_end->date()));
}

void TfrmExportBills::exportAll()
{
    if (storeId() == 0) {
        ShowInfo(QStringLiteral("请先选择分店！"));
        return;
    }
    const std::optional<QString> chosen = Messages().existingDirectory(QStringLiteral("请选择导出目录"));
    // Cancelling, or an empty answer, leaves everything untouched.
    if (!chosen || chosen->isEmpty())
        return;
    // The store's own folder sits inside the picked one, named from the combo text and the store
    // id.
    const QString folder = QDir(*chosen).filePath(StoreFolderName(m_store->currentText(), storeId()));
    {
        // The wait cursor lives only for this block, so it is gone before the message box shows.
        TWaitCursor wait;
        MakeExportFolder(folder);
        if (windowLayout().writesBaseTables)
            ExportBaseTables(OpData(), folder);
        QStringList tables;
        // The tables follow the layout's kind order, the same order in which lists() returns the
        // tabs.
        for (const TBillKindInfo *kind : windowLayout().kinds)
            tables << kind->headerTable;
        ExportSelectedBills(OpData(), lists(), folder, tables);
    }
    // Not reached when a step above throws; the error then goes to the caller's RunGuarded.
    ShowInfo(QStringLiteral("导出数据成功！\r文件在：%1").arg(QDir::toNativeSeparators(folder)));
}
