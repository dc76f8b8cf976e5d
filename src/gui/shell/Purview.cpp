/*
 * Edits one operator's rights in a dialog. It builds a purview dataset from the operator's rights
 * string and shows it in a grid where only the right flag can be edited. The group chosen on the
 * left filters the grid. On 确认 the dataset is turned back into a rights string and saved under the
 * user name. Loading, filtering, printing, exporting and saving each run inside RunGuarded, and
 * the dialog accepts only when saving succeeded.
 */
#include "gui/shell/Purview.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GridExport.h"
#include "gui/widgets/GridPrint.h"
#include "gui/widgets/GridSetup.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/shell/Operators.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPurview::TfrmPurview(const QString &userName, const QString &rights, QWidget *parent)
    : QDialog(parent), m_userName(userName), m_rights(rights)
{
    setWindowTitle(QStringLiteral("权限设置[") + userName + QLatin1Char(']'));
    // The grid binds to this dataset below, so it must exist before setDataSet.
    m_purview = MakePurviewSet(rights);

    m_groups = new QListWidget(this);
    m_groups->setObjectName(QStringLiteral("lstGroups"));
    // Row 0 stands for all groups; the group names from the database follow it.
    m_groups->addItem(QStringLiteral("全部"));
    RunGuarded([&] {
        QStringList names;
        OpData().LoadPurviewGroupNames(names);
        m_groups->addItems(names);
    });
    // The row is selected before currentRowChanged is connected, so no filter is applied while the
    // dialog is built.
    m_groups->setCurrentRow(0);
    m_groups->setFixedWidth(130);
    connect(m_groups, &QListWidget::currentRowChanged, this, &TfrmPurview::groupChanged);

    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(m_purview.get());
    SetupGridColumns(*m_grid,
                     {TFieldAttrib(QStringLiteral("PurviewID"), QStringLiteral("编码"), 50, false),
                      TFieldAttrib(QStringLiteral("cPurviewName"), QStringLiteral("名称"), 200),
                      TFieldAttrib(QStringLiteral("cGroupName"), QStringLiteral("组别"), 100, false),
                      TFieldAttrib(QStringLiteral("bRight"), QStringLiteral("权限"), 60)},
                     false, true);
    // Only bRight stays editable.
    SetColumnsReadOnly(*m_grid, {QStringLiteral("PurviewID"), QStringLiteral("cPurviewName"), QStringLiteral("cGroupName")},
                       true);

    m_popup = new QMenu(this);
    m_popup->addAction(QStringLiteral("打印"), this,
                       [this] { RunGuarded([&] { PrintGridSimple(*m_grid, windowTitle(), false, QString()); }); });
    m_popup->addAction(QStringLiteral("导出到Excel"), this,
                       [this] { RunGuarded([&] { ExportGridToExcel(*m_grid); }); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in the grid's viewport coordinates, so it is mapped from the
    // viewport to place the menu at the click.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_grid->viewport()->mapToGlobal(at)); });

    m_ok = new QPushButton(QStringLiteral("确认"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(m_ok, &QPushButton::clicked, this, &TfrmPurview::btnOkClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("权限分组："), this));
    left->addWidget(m_groups, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(m_grid, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(ButtonRow({m_ok, m_cancel}));
    resize(520, 460);
}

// Detaches the grid before the member that owns the dataset is destroyed, so the grid never points
// at a dataset that is gone.
TfrmPurview::~TfrmPurview() { m_grid->setDataSet(nullptr); }

void TfrmPurview::groupChanged()
{
    RunGuarded([&] {
        const QListWidgetItem *item = m_groups->currentItem();
        // With no current item, an empty group name is passed.
        FilterPurviewByGroup(*m_purview, item ? item->text() : QString());
    });
}

void TfrmPurview::btnOkClick()
{
    const bool saved = RunGuarded([&] {
        // The string the dialog opened with is passed along with the edited dataset to build the
        // new rights string.
        const QString rights = RightsFromPurview(*m_purview, m_rights);
        SaveOperatorRights(m_userName, rights);
    });
    // A failed save keeps the dialog open for another try or 取消.
    if (saved)
        accept();
}
