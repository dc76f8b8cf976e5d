/*
 * Manages operators in a dialog: a read-only grid over the operator list, with actions to add,
 * delete, grant rights and export. Adding works through TfrmUsersEdit on a freshly appended row,
 * and granting works through TfrmPurview. A double click and Enter on the grid both lead to
 * acPurviewExecute. Shortcuts are window-wide, so the actions work without tool-bar focus. Each
 * data step runs inside RunGuarded, and the grid is detached from the list before the dialog goes.
 */
#include "gui/shell/Users.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/shell/Navigation.h"
#include "gui/shell/Purview.h"
#include "gui/shell/UsersEdit.h"
#include "gui/widgets/WholeRowSelection.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GridExport.h"
#include "core/data/DbDataSet.h"
#include "gui/widgets/GridSetup.h"
#include "gui/widgets/ToolBarFrame.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/Operators.h"
#include "core/shell/UserInfo.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

TfrmUsers::TfrmUsers(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("用户管理"));
    // Logs the opening of user management under the current operator.
    RunGuarded([] { OpData().WriteSysLog(CurrentUser().userName, QStringLiteral("用户管理")); });
    // The list is created before the grid binds to it below.
    m_operators = MakeOperatorList();

    const TToolBarFrame frame = NewToolBarFrame(this);
    m_toolBar = frame.bar;
    m_new = NewToolAction(this, "acNew", QStringLiteral("新建"), "list-add-symbolic");
    m_edit = NewToolAction(this, "acEdit", QStringLiteral("编辑"), "document-edit-symbolic");
    m_delete = NewToolAction(this, "acDelete", QStringLiteral("删除"), "edit-delete-symbolic");
    m_purview = NewToolAction(this, "acPurview", QStringLiteral("授权"), "dialog-password-symbolic");
    m_print = NewToolAction(this, "acPrint", QStringLiteral("打印"), "document-print-symbolic");
    m_export = NewToolAction(this, "acExport", QStringLiteral("导出Excel"), "x-office-spreadsheet-symbolic");
    m_toolBar->addActions({m_new, m_edit, m_delete, m_purview});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_print, m_export});
    connect(m_new, &QAction::triggered, this, &TfrmUsers::acNewExecute);
    // Editing an operator and printing the list are not offered: the buttons say so instead of
    // doing nothing.
    connect(m_edit, &QAction::triggered, this, [] { ShowInfo(kLaterVersionText); });
    connect(m_delete, &QAction::triggered, this, &TfrmUsers::acDeleteExecute);
    connect(m_purview, &QAction::triggered, this, &TfrmUsers::acPurviewExecute);
    connect(m_print, &QAction::triggered, this, [] { ShowInfo(kLaterVersionText); });
    connect(m_export, &QAction::triggered, this, &TfrmUsers::acExportExecute);

    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(m_operators.get());
    m_grid->setReadOnly(true);
    UseWholeRowSelection(*m_grid);
    SetupGridColumns(*m_grid,
                     {TFieldAttrib(QStringLiteral("cUserName"), QStringLiteral("姓名"), 140),
                      TFieldAttrib(QStringLiteral("bSuper"), QStringLiteral("管理员"), 60),
                      TFieldAttrib(QStringLiteral("cType"), QStringLiteral("类型"), 120),
                      TFieldAttrib(QStringLiteral("cClass"), QStringLiteral("分类"), 100, false),
                      TFieldAttrib(QStringLiteral("cDepCode"), QStringLiteral("部门"), 100, false),
                      TFieldAttrib(QStringLiteral("cWhCode"), QStringLiteral("仓库"), 100, false)},
                     false, true);
    EnableTitleButtons(*m_grid);
    connect(m_grid, &TDBGrid::sortMarkingChanged, this,
            [this] { RunGuarded([&] { SortAdoByMarkers(*m_grid, *m_operators); }); });
    // A double click anywhere on a row grants rights for the current operator.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { acPurviewExecute(); });
    // Without the mouse: Insert, Delete, Ctrl+P, and Enter on a row grants rights as a double
    // click does.
    AddWindowKey(this, m_new, QKeySequence(Qt::Key_Insert));
    AddWindowKey(this, m_delete, QKeySequence(Qt::Key_Delete));
    AddWindowKey(this, m_print, QKeySequence(Qt::CTRL | Qt::Key_P));
    m_purview->setToolTip(QStringLiteral("授权（Enter）"));
    // The filter sees Enter before the grid does; see eventFilter.
    m_grid->installEventFilter(this);

    frame.layout->addWidget(m_grid, 1);
    // The width grows to fit the whole tool bar when it needs more than 560 pixels.
    resize(std::max(560, m_toolBar->sizeHint().width()), 420);
}

// Detaches the grid before the operator list it shows is destroyed.
TfrmUsers::~TfrmUsers() { m_grid->setDataSet(nullptr); }

bool TfrmUsers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain Enter or Return counts. The keypad flag is masked off so the keypad's Enter
        // qualifies, while Shift, Ctrl or Alt with it pass on to the grid.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            acPurviewExecute();
            // Returning true keeps the key from reaching the grid.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmUsers::acNewExecute()
{
    // The new row is appended first and the editor then fills it; if appending fails, no editor
    // opens.
    if (!RunGuarded([&] { m_operators->append(); }))
        return;
    TfrmUsersEdit editor(*m_operators, this);
    // The result is ignored because the editor cancels the row itself on any close except a
    // successful save, so no edit is left pending here.
    editor.exec();
}

void TfrmUsers::acDeleteExecute()
{
    RunGuarded([&] { DeleteOperator(*m_operators); });
}

void TfrmUsers::acPurviewExecute()
{
    RunGuarded([&] {
        // With no operators there is nothing to grant, and it returns quietly.
        if (m_operators->isEmpty())
            return;
        const QString name = m_operators->fieldByName(QStringLiteral("cUserName")).asString();
        // When RightsEditable refuses this name, no dialog opens.
        if (!RightsEditable(name))
            return;
        // The stored rights string is the dialog's starting point.
        const QString rights = m_operators->fieldByName(QStringLiteral("cRight")).asString();
        TfrmPurview dialog(name, rights, this);
        // Requeries only after a saved change, so the grid shows the new rights; a cancelled
        // dialog leaves the list as it was.
        if (dialog.exec() == QDialog::Accepted)
            m_operators->requery();
    });
}

void TfrmUsers::acExportExecute()
{
    RunGuarded([&] { ExportGridToExcel(*m_grid); });
}
