/*
 * Lets the administrator mark, for each bill or table, which of its columns are hidden. The upper
 * read-only grid lists the field dictionary. Each move on it (its afterScroll hook) first settles
 * any pending edit in the lower grid, then reloads that grid with the items of the selected entry.
 * In the lower grid only the hide tick box can be edited. Leaving the dialog either way posts a
 * pending edit.
 */
#include "gui/shell/FieldPermisson.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/WholeRowSelection.h"
#include "gui/widgets/DBGrid.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/DbDataSet.h"
#include "gui/widgets/GridSetup.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/shell/Operators.h"
#include "core/shell/UserInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFieldPermisson::TfrmFieldPermisson(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("字段权限设置"));
    m_dict = MakeFieldDictList();
    m_items = MakeFieldDictItems();

    m_dictGrid = new TDBGrid(this);
    m_dictGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_dictGrid->setReadOnly(true);
    UseWholeRowSelection(*m_dictGrid);
    m_dictGrid->setDataSet(m_dict.get());
    SetupGridColumns(*m_dictGrid, {TFieldAttrib(QStringLiteral("cNameCh"), QStringLiteral("单据或表格名称"), 240)}, false,
                     true);

    m_itemGrid = new TDBGrid(this);
    m_itemGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_itemGrid->setDataSet(m_items.get());

    // The hook is set before dictChanged is called by hand once, so the lower grid already shows
    // the first entry's items before any move.
    m_dict->afterScroll = [this](TDataSet &) { dictChanged(); };
    dictChanged();

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_dictGrid, 2);
    layout->addWidget(m_itemGrid, 3);
    layout->addLayout(ButtonRow({m_ok, m_exit}, NoteLabel(QStringLiteral("是否公开显示相应项目，打勾的表示不显示"), this)));
    resize(460, 480);
}

TfrmFieldPermisson::~TfrmFieldPermisson()
{
    // Both grids are child widgets, and the QWidget destructor deletes them only after the members
    // m_dict and m_items are gone, so they are detached here first. The hook is cleared so nothing
    // the dataset does while going away calls back into this dialog.
    m_dict->afterScroll = nullptr;
    m_dictGrid->setDataSet(nullptr);
    m_itemGrid->setDataSet(nullptr);
}

void TfrmFieldPermisson::Execute(QWidget *parent)
{
    // Anyone but the administrator gets neither a window nor a message here.
    if (CurrentUser().userName != kAdministratorName)
        return;
    TfrmFieldPermisson window(parent);
    window.exec();
}

void TfrmFieldPermisson::dictChanged()
{
    RunGuarded([&] {
        // An empty dictionary loads the items for an empty name.
        const QString name = m_dict->isEmpty() ? QString() : m_dict->fieldByName(QStringLiteral("cName")).asString();
        // A pending tick is posted before the load replaces the rows. When posting fails, the edit
        // is cancelled, so the reload never meets a row still in edit state.
        if (m_items->isEditing() && !PostWithMessage(*m_items))
            m_items->cancel();
        LoadFieldDictItems(*m_items, name);
        // The columns are set up again after each load, because the load replaces the item rows.
        SetupGridColumns(*m_itemGrid,
                         {TFieldAttrib(QStringLiteral("cFieldNamech"), QStringLiteral("表格式项名称"), 200),
                          TFieldAttrib(QStringLiteral("bVisable"), QStringLiteral("不显示"), 60)},
                         true, true);
        SetColumnsReadOnly(*m_itemGrid, {QStringLiteral("cFieldNamech")}, true);
    });
}

void TfrmFieldPermisson::done(int result)
{
    // Whichever way the window is left, a ticked box is kept.
    RunGuarded([&] {
        if (m_items->isEditing())
            PostWithMessage(*m_items);
    });
    QDialog::done(result);
}
