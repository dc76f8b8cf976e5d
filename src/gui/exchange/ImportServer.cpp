/*
 * Implements the import window on top of the shared bill-tab dialog. openBills reads and checks a
 * folder's bill files, fills each tab from its kind's header file, or with an empty list when the
 * folder has none for that kind, and remembers the folder. importBills refuses until a folder has
 * been opened, then passes that folder and, per kind, both the listed and the ticked bill keys to
 * the import. importBase asks for its own folder and a confirmation before updating the base
 * tables. Both imports end in a message that ReportText builds from the returned report.
 */
#include "gui/exchange/ImportServer.h"
#include "core/bills/BillContext.h"
#include "core/data/OpData.h"
#include "core/exchange/BillSelection.h"
#include "core/exchange/ExchangeImport.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/UserInfo.h"
#include "gui/widgets/ToolBarFrame.h"
#include "gui/widgets/WaitCursor.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// At most this many lines of the report go into the message box; the counts above them cover all.
constexpr int kShownDetails = 30;

// Starts with the headline, then adds a blank line and the summary when there is one. After that,
// under 请留意, it adds one line per entry that was refused, kept or removed.
QString ReportText(const QString &done, const TExchangeReport &report)
{
    QStringList lines{done};
    const QStringList summary = report.summaryLines();
    if (!summary.isEmpty())
        lines << QString() << summary;
    QStringList notes;
    for (const TExchangeEntry &e : report.entries())
        if (e.outcome == ExchangeOutcome::Refused || e.outcome == ExchangeOutcome::Kept || e.outcome == ExchangeOutcome::Removed)
            notes << ExchangeOutcomeText(e.outcome) + QLatin1Char(' ') + e.group + QLatin1Char(' ') + e.subject
                         + (e.detail.isEmpty() ? QString() : QStringLiteral("：") + e.detail);
    if (!notes.isEmpty()) {
        lines << QString() << QStringLiteral("请留意：");
        // For example, with 45 notes the first 30 are shown and a last line counts the other 15.
        lines << notes.mid(0, kShownDetails);
        if (notes.size() > kShownDetails)
            lines << QStringLiteral("……另有 %1 条").arg(notes.size() - kShownDetails);
    }
    // The lines are joined with carriage returns, the same break the other messages here use.
    return lines.join(QLatin1Char('\r'));
}

} // namespace

TfrmImportServer::TfrmImportServer(QWidget *parent) : TfrmExchangeBills(ExchangeWindowLayout(ExchangeWindow::ImportServer), parent)
{
    m_open = NewToolAction(this, "sbtnOpen", QStringLiteral("打开单据"), "document-open-symbolic");
    m_open->setToolTip(QStringLiteral("选择放有单据文件的目录，列出其中的单据"));
    m_import = NewToolAction(this, "btnImportAll", QStringLiteral("导入单据"), "folder-download-symbolic");
    m_import->setToolTip(QStringLiteral("导入打勾的单据"));
    m_importBase = NewToolAction(this, "btnImportBase", QStringLiteral("导入基础数据"), "x-office-address-book-symbolic");
    m_importBase->setToolTip(QStringLiteral("选择目录，用其中的基础资料更新本帐套"));
    toolBar()->addAction(m_open);
    toolBar()->addAction(m_import);
    toolBar()->addSeparator();
    toolBar()->addAction(m_importBase);
    finishToolBar();

    m_folderLabel = new QLabel(QStringLiteral("尚未打开单据目录"), this);
    m_folderLabel->setObjectName(QStringLiteral("lblFolder"));
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fieldsLayout()->addWidget(m_folderLabel);

    connect(m_open, &QAction::triggered, this, [this] { RunGuarded([&] { openBills(); }); });
    connect(m_import, &QAction::triggered, this, [this] { RunGuarded([&] { importBills(); }); });
    connect(m_importBase, &QAction::triggered, this, [this] { RunGuarded([&] { importBase(); }); });
    RunGuarded([&] { OpData().WriteSysLog(CurrentUser().userName, windowLayout().caption); });
}

void TfrmImportServer::openBills()
{
    // The picker starts at the last opened folder, which is empty before the first open.
    const std::optional<QString> chosen = Messages().existingDirectory(QStringLiteral("请选择单据所在的目录"), m_folder);
    if (!chosen || chosen->isEmpty())
        return;
    TWaitCursor wait;
    // Every file is read and checked now: a damaged folder is refused before anything is shown.
    const TExchangeFolder files = ReadExchangeFolder(OpData(), *chosen, ExchangeContent::Bills);
    // A kind with no files in the new folder gets an empty list instead of keeping the previous
    // folder's bills.
    for (int tab = 0; tab < kindCount(); ++tab) {
        const TBillKindInfo &kind = *windowLayout().kinds.at(tab);
        const TBillKindFiles *found = files.kindFiles(kind);
        setList(tab, found ? SelectionFromHeaderFile(OpData(), kind, found->headers) : nullptr);
    }
    // m_folder and m_opened change only after reading and filling succeed, so a failure leaves
    // them as they were.
    m_folder = *chosen;
    m_opened = true;
    m_folderLabel->setText(QStringLiteral("单据目录：%1").arg(QDir::toNativeSeparators(m_folder)));
}

void TfrmImportServer::importBills()
{
    // m_opened is only ever set to true, so after one successful open each import uses m_folder.
    if (!m_opened) {
        ShowInfo(QStringLiteral("没有可导入数据！请先打开并选择要导入的数据！"));
        return;
    }
    TBillPicks picks;
    for (int tab = 0; tab < kindCount(); ++tab) {
        const TBillKindInfo &kind = *windowLayout().kinds.at(tab);
        const QList<int> listed = ListedBillKeys(list(tab), kind);
        const QList<int> ticked = TickedBillKeys(list(tab), kind);
        // Listed and ticked keys are passed separately for each kind code, so the import gets both
        // which bills were shown and which of them are ticked.
        picks.insert(kind.code(), {QSet<int>(listed.begin(), listed.end()), QSet<int>(ticked.begin(), ticked.end())});
    }
    TExchangeReport report;
    {
        TWaitCursor wait;
        // The wait cursor ends with this block, before the report is shown.
        report = ImportSelectedBills(OpData(), CurrentBillContext(), m_folder, picks);
    }
    ShowInfo(ReportText(QStringLiteral("单据数据导入成功！"), report));
}

void TfrmImportServer::importBase()
{
    // Base data may come from a folder other than the opened bills; the picker only starts at
    // m_folder.
    const std::optional<QString> chosen = Messages().existingDirectory(QStringLiteral("请选择基础资料所在的目录"), m_folder);
    if (!chosen || chosen->isEmpty())
        return;
    // Cancel is the default answer, so just accepting the box does not start the import.
    if (!ConfirmOkCancel(QStringLiteral("导入基础数据将用所选目录中的资料更新本帐套的基础资料：发送方没有的资料将被删除，"
                                        "本帐套的单据仍在使用的资料和本帐套自己的客户、VIP卡、收支单据保留。\r\r确实要导入吗？"),
                         DefaultAnswer::Cancel))
        return;
    TExchangeReport report;
    {
        TWaitCursor wait;
        report = ImportBaseTables(OpData(), CurrentBillContext(), *chosen);
    }
    ShowInfo(ReportText(QStringLiteral("基础数据导入成功！"), report));
}
