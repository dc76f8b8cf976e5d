/*
 * Provides two dialogs over the system log. TfrmSysLog lists the syslog table newest first in a
 * read-only grid, with print, export and a clear action that needs its own right. TfrmSysLogClear
 * asks for a date and clears the log through OpData. Opening either dialog first writes its own
 * log entry. However the clear dialog closes, the list is reloaded afterwards so it shows what the
 * table holds now.
 */
#include "gui/shell/SysLog.h"
#include "gui/widgets/DialogLayout.h"
#include <QFormLayout>
#include "gui/widgets/ToolBarFrame.h"
#include "gui/widgets/WholeRowSelection.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GridExport.h"
#include "gui/widgets/GridPrint.h"
#include "gui/widgets/GridSetup.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/UserInfo.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Position of "清除日志" in the rights catalogue.
constexpr int kRightClearLog = 4;
} // namespace

TfrmSysLog::TfrmSysLog(QWidget *parent) : QDialog(parent), m_log(std::make_unique<TDataSet>())
{
    setWindowTitle(QStringLiteral("系统日志"));
    // The visit is logged before the log is queried, so this very opening appears in the list.
    RunGuarded([] { OpData().WriteSysLog(CurrentUser().userName, QStringLiteral("系统日志")); });

    const TToolBarFrame frame = NewToolBarFrame(this);
    m_toolBar = frame.bar;
    m_clear = NewToolAction(this, "acClear", QStringLiteral("清除日志"), "edit-clear-symbolic");
    m_print = NewToolAction(this, "acPrint", QStringLiteral("打印"), "document-print-symbolic");
    m_export = NewToolAction(this, "acExport", QStringLiteral("导出Excel"), "x-office-spreadsheet-symbolic");
    m_toolBar->addAction(m_clear);
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_print, m_export});
    // The right's position is stored on the action before ApplyRights is called with it below.
    m_clear->setProperty("Tag", kRightClearLog);
    connect(m_clear, &QAction::triggered, this, &TfrmSysLog::acClearExecute);
    connect(m_print, &QAction::triggered, this,
            [this] { RunGuarded([&] { PrintGridSimple(*m_grid, windowTitle(), false, QString()); }); });
    connect(m_export, &QAction::triggered, this, [this] { RunGuarded([&] { ExportGridToExcel(*m_grid); }); });
    // Only the clear action is passed for rights checking; print and export are left as they are.
    ApplyRights({m_clear}, CurrentUser().rights);
    // Tool-bar buttons take no focus: keys keep the actions within the keyboard's reach.
    AddWindowKey(this, m_clear, QKeySequence(Qt::Key_Delete));
    AddWindowKey(this, m_print, QKeySequence(Qt::CTRL | Qt::Key_P));

    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    UseWholeRowSelection(*m_grid);
    // The grid is bound to the dataset before the first reload fills it.
    m_grid->setDataSet(m_log.get());
    reload();
    EnableTitleButtons(*m_grid);
    // Each change of the title sort markers re-sorts m_log through SortCdsByMarkers.
    connect(m_grid, &TDBGrid::sortMarkingChanged, this, [this] { SortCdsByMarkers(*m_grid, *m_log); });

    frame.layout->addWidget(m_grid, 1);
    resize(760, 460);
}

// Detaches the grid before m_log is destroyed with the dialog.
TfrmSysLog::~TfrmSysLog() { m_grid->setDataSet(nullptr); }

void TfrmSysLog::reload()
{
    RunGuarded([&] {
        // Replaces the dataset's contents with every log row, newest first.
        OpData().QueryInto(*m_log, QStringLiteral("select username,machinename,machineip,optime,opmodule from syslog "
                                                  "order by optime desc"));
        // The columns are set up again on every reload, after the query has run.
        SetupGridColumns(*m_grid,
                         {TFieldAttrib(QStringLiteral("UserName"), QStringLiteral("操作员"), 100),
                          TFieldAttrib(QStringLiteral("MachineName"), QStringLiteral("机器名"), 120),
                          TFieldAttrib(QStringLiteral("MachineIP"), QStringLiteral("机器IP地址"), 120),
                          TFieldAttrib(QStringLiteral("OpTime"), QStringLiteral("时间"), 150),
                          TFieldAttrib(QStringLiteral("OpModule"), QStringLiteral("功能模块"), 160)},
                         true, true);
        // Puts the cursor on the newest entry.
        m_log->first();
    });
}

void TfrmSysLog::acClearExecute()
{
    // The catalogue has its own right for clearing; reading the log does not grant it.
    if (!CurrentUser().CheckRight(kRightClearLog))
        return;
    // The dialog's result is ignored: the list is reloaded whether or not anything was cleared.
    TfrmSysLogClear cleaner(this);
    cleaner.exec();
    reload();
}

TfrmSysLogClear::TfrmSysLogClear(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("日志清除"));
    // Logged as soon as the dialog is created, before the operator picks a date or confirms.
    RunGuarded([] { OpData().WriteSysLog(CurrentUser().userName, QStringLiteral("清除日志")); });
    // Starts at today's date.
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("edtDate"));
    m_date->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    m_date->setCalendarPopup(true);
    m_clear = new QPushButton(QStringLiteral("清除"), this);
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    auto *form = NewForm();
    form->addRow(QStringLiteral("起始时间："), m_date);
    LayOutFormDialog(this, form, {m_clear, m_exit});
    setMinimumWidth(280);
    connect(m_clear, &QPushButton::clicked, this, &TfrmSysLogClear::btnClearClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSysLogClear::btnClearClick()
{
    // The default answer is Cancel, so the clear needs an explicit yes.
    if (!QuestionYesNo(QStringLiteral("您真的要清除么?"), DefaultAnswer::Cancel))
        return;
    // If clearing fails, the dialog stays open.
    if (RunGuarded([&] { OpData().ClearSysLog(m_date->date()); }))
        accept();
}
