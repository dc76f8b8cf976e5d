#include "gui/masterdata/MasterDataListWindow.h"
#include "gui/masterdata/MasterDataEditDialog.h"
#include "gui/widgets/ToolBarFrame.h"
#include "gui/widgets/DBGrid.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/FieldAttrib.h"
#include "gui/widgets/GridExport.h"
#include "gui/widgets/GridSearchBox.h"
#include "gui/widgets/PendingRow.h"
#include "gui/widgets/WholeRowSelection.h"
#include "gui/widgets/WindowSize.h"
#include "core/foundation/MessageService.h"
#include "gui/widgets/GridPrint.h"
#include "gui/widgets/GridSetup.h"
#include "core/data/OpData.h"
#include "core/masterdata/MasterDataSet.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/shell/UserInfo.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
TFieldArr ColumnTable(const QList<TListColumn> &columns)
{
    TFieldArr arr;
    for (const TListColumn &c : columns)
        arr << TFieldAttrib(c.column, c.caption, c.width);
    return arr;
}
} // namespace

TMasterDataListWindow::TMasterDataListWindow(MasterDataKind kind, QWidget *parent)
    : TMasterDataListWindow(kind, new TMasterDataEditDialog(kind), parent)
{
}

TMasterDataListWindow::TMasterDataListWindow(MasterDataKind kind, TMasterDataEditDialog *dialog, QWidget *parent)
    : QWidget(parent), m_member(MasterDataMember(kind)), m_layout(MasterDataLayout(kind)), m_dialog(dialog)
{
    setObjectName(m_layout.listClass);
    setWindowTitle(m_layout.listCaption);
    m_dialog->setParent(this, m_dialog->windowFlags());
    if (m_member.writesSysLog)
        OpData().WriteSysLog(CurrentUser().userName, m_layout.listCaption);

    const TToolBarFrame frame = NewToolBarFrame(this);
    QVBoxLayout *layout = frame.layout;
    QToolBar *bar = frame.bar;
    m_bar = bar;
    m_grid = new TDBGrid;
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    layout->addWidget(m_grid, 1);
    buildActions(bar);
    setupGrid();
    m_search = TGridSearchBox::addTo(bar, m_grid, this);
    m_rememberedSize = RememberedWindowSize(m_layout.listClass, QSize());
    RememberWindowSize(this, m_layout.listClass);

    if (m_layout.startRecord > 1 && dataSet()->recordCount() >= m_layout.startRecord)
        dataSet()->setRecNo(m_layout.startRecord);
    else if (dataSet()->recordCount() > 0)
        dataSet()->first();
}

TMasterDataListWindow::~TMasterDataListWindow()
{
    // The grid lets go of the dataset before the dialog that owns it is freed.
    m_grid->setDataSet(nullptr);
    delete m_dialog;
}

TMasterDataSet *TMasterDataListWindow::dataSet() const { return m_dialog->dataSet(); }

QSize TMasterDataListWindow::sizeHint() const
{
    if (m_rememberedSize.isValid())
        return m_rememberedSize;
    // Wide enough for the columns and the whole tool bar with its search box (an entry in its
    // overflow menu is one nobody finds), tall enough for a screenful of rows, not a sea of
    // empty grid.
    int width = 60;
    for (const TListColumn &c : m_layout.listColumns)
        width += c.width;
    width = std::clamp(width, 560, 1000);
    if (m_bar)
        width = std::max(width, m_bar->sizeHint().width());
    return {width, 540};
}

void TMasterDataListWindow::buildActions(QToolBar *bar)
{
    auto make = [this](const char *name, const QString &text, const char *icon) {
        return NewToolAction(this, name, text, icon);
    };
    acNew = make("acNew", QStringLiteral("新增"), "list-add-symbolic");
    acEdit = make("acEdit", QStringLiteral("编辑"), "document-edit-symbolic");
    acDelete = make("acDelete", QStringLiteral("删除"), "edit-delete-symbolic");
    acPrint = make("acPrint", QStringLiteral("打印"), "document-print-symbolic");
    acExpert = make("acExpert", QStringLiteral("导出为Excel"), "x-office-spreadsheet-symbolic");
    // Keys for the work done all day without the mouse (Enter edits, see eventFilter). The
    // actions belong to the window as well, so that their keys work wherever its focus is.
    const struct {
        QAction *action;
        QKeySequence key;
    } keys[] = {{acNew, QKeySequence(Qt::Key_Insert)},
                {acDelete, QKeySequence(Qt::Key_Delete)},
                {acPrint, QKeySequence(Qt::CTRL | Qt::Key_P)}};
    for (const auto &k : keys) {
        k.action->setShortcut(k.key);
        k.action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        k.action->setToolTip(QStringLiteral("%1（%2）").arg(k.action->text(), k.key.toString(QKeySequence::NativeText)));
        addAction(k.action);
    }
    acEdit->setToolTip(QStringLiteral("%1（Enter）").arg(acEdit->text()));
    bar->addAction(acNew);
    bar->addAction(acEdit);
    bar->addAction(acDelete);
    bar->addSeparator();
    bar->addAction(acPrint);
    connect(acNew, &QAction::triggered, this, &TMasterDataListWindow::newRow);
    connect(acEdit, &QAction::triggered, this, &TMasterDataListWindow::editRow);
    connect(acDelete, &QAction::triggered, this, &TMasterDataListWindow::deleteRow);
    connect(acPrint, &QAction::triggered, this, &TMasterDataListWindow::print);
    connect(acExpert, &QAction::triggered, this, &TMasterDataListWindow::exportToExcel);

    if (!m_member.kinds.isEmpty()) {
        bar->addSeparator();
        bar->addWidget(new QLabel(QStringLiteral(" 收支类别：")));
        m_kindChoice = new QComboBox;
        m_kindChoice->setObjectName(QStringLiteral("cbKind"));
        for (const TChoice &k : m_member.kinds)
            m_kindChoice->addItem(k.text, k.value);
        bar->addWidget(m_kindChoice);
        connect(m_kindChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (RunGuarded([&] { dataSet()->setChosenKind(m_kindChoice->itemData(index).toInt()); }))
                return;
            const QSignalBlocker block(m_kindChoice);
            m_kindChoice->setCurrentIndex(m_kindChoice->findData(dataSet()->chosenKind()));
        });
    }
}

void TMasterDataListWindow::setupGrid()
{
    m_grid->setReadOnly(true);
    UseWholeRowSelection(*m_grid);
    for (const TListColumn &c : m_layout.listColumns)
        if (TField *f = c.format.isEmpty() ? nullptr : dataSet()->findField(c.column))
            f->displayFormat = c.format;
    m_grid->setDataSet(dataSet());
    SetupGridColumns(*m_grid, ColumnTable(m_layout.listColumns), false, false);
    // The columns share the window's width in their proportions: no empty band beside them.
    m_grid->setAutoFitColWidths(true);
    m_grid->setSortLocal(false);
    m_grid->setTitleButtons(m_layout.sortByTitle);
    if (m_layout.sortByTitle)
        connect(m_grid, &TDBGrid::sortMarkingChanged, this,
                [this] { RunGuarded([this] { SortAdoByMarkers(*m_grid, *dataSet()); }); });
    // Columns stand in the order of the column table, also after the dataset is read again.
    applyColumnOrder();
    connect(m_grid->model(), &QAbstractItemModel::modelReset, this, &TMasterDataListWindow::applyColumnOrder);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { editRow(); });
    m_grid->installEventFilter(this); // Enter edits the row, as a double click does
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addAction(acExpert);
}

void TMasterDataListWindow::applyColumnOrder()
{
    QHeaderView *header = m_grid->horizontalHeader();
    int visual = 0;
    for (const TListColumn &c : m_layout.listColumns) {
        const int logical = m_grid->columnOf(c.column);
        if (logical < 0)
            continue;
        const int from = header->visualIndex(logical);
        if (from != visual)
            header->moveSection(from, visual);
        ++visual;
    }
}

void TMasterDataListWindow::keyPressEvent(QKeyEvent *event)
{
    // A list that stands as a window of its own is left as a dialog is; child lists stay open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && isWindow()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TMasterDataListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            editRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMasterDataListWindow::newRow()
{
    RunGuarded([this] {
        TMasterDataSet *ds = dataSet();
        // A row the database refused earlier is still pending: show it again to be mended.
        if (ds->isEditing() && !PostWithMessage(*ds)) {
            m_dialog->exec();
            return;
        }
        if (!AppendWithMessage(*ds)) {
            if (ds->state() == TDataSet::State::Insert)
                ds->cancel();
            return;
        }
        m_dialog->exec();
    });
}

void TMasterDataListWindow::editRow() { m_dialog->exec(); }

void TMasterDataListWindow::deleteRow()
{
    RunGuarded([this] {
        TMasterDataSet *ds = dataSet();
        // A vendor still owed money (or a customer who owes) is one question that names the
        // amount, defaulting to 取消, instead of the plain one.
        const QString warning = MasterDataDeleteWarning(m_member, *ds);
        if (warning.isEmpty())
            DeleteWithConfirm(*ds);
        else if (WarningOkCancel(warning, DefaultAnswer::Cancel))
            DeleteWithMessage(*ds);
    });
}

// What the screen shows is what prints: the visible columns in their order.
void TMasterDataListWindow::print()
{
    RunGuarded([this] { PrintGridSimple(*m_grid, m_layout.listCaption, false, QString()); });
}

void TMasterDataListWindow::closeEvent(QCloseEvent *event)
{
    if (!SettlePendingRow(*dataSet())) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TMasterDataListWindow::exportToExcel()
{
    RunGuarded([this] { ExportGridToExcel(*m_grid, m_layout.listCaption); });
}
