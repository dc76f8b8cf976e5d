/*
 * Shows and edits the stock limits of one style, one row per store, and writes them back on 确定.
 * The constructor loads the limits from the item store into a dataset the dialog owns and attaches
 * it to a grid. save posts any pending edit before storing. The destructor detaches the grid
 * before that dataset goes away.
 */
#include "gui/masterdata/InvStock.h"
#include "core/masterdata/ItemStore.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GridSetup.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmInvStock::TfrmInvStock(const QString &style, QWidget *parent)
    : QDialog(parent), m_style(style), m_limits(TItemStore(OpData()).GetStockLimits(style)), m_grid(new TDBGrid)
{
    setObjectName(QStringLiteral("TfrmInvStock"));
    setWindowTitle(QStringLiteral("设置分仓库存报警数据"));
    auto *hint = new QLabel(QStringLiteral("设置“库存低限”后可从“仓库（商场）缺货表”中查询缺货情况！"));
    hint->setStyleSheet(QStringLiteral("color: #1a5fb4"));
    auto *title = new QLabel(QStringLiteral("款号：%1").arg(style));

    // The three limit columns drop trailing zeros, so 12.50 shows as 12.5 and 12.00 as 12.
    for (const char *name : {"iinvhnum", "iinvlnum", "iinvcnum"})
        m_limits->fieldByName(QLatin1String(name)).displayFormat = QStringLiteral("0.##");
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(m_limits.get());
    SetupGridColumns(*m_grid,
                     {{"cstoname", "仓库名称", 160}, {"iinvhnum", "库存高限", 80}, {"iinvlnum", "库存低限", 80},
                      {"iinvcnum", "合理库存", 80}},
                     false, false);
    // Only the store name is locked; the high, low and reasonable limits stay editable in the
    // grid.
    SetColumnsReadOnly(*m_grid, {"cstoname"}, true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmInvStock::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    resize(480, 360);
}

// Members are destroyed before the QDialog base deletes its child widgets, so m_limits is gone
// while the grid still exists; detaching first keeps the grid from pointing at a destroyed
// dataset.
TfrmInvStock::~TfrmInvStock() { m_grid->setDataSet(nullptr); }

void TfrmInvStock::save()
{
    RunGuarded([this] {
        // A cell still being edited is posted first, so the stored limits include it. accept is
        // reached only when posting and storing both return normally; otherwise the dialog stays
        // open.
        m_limits->checkBrowseMode();
        TItemStore(OpData()).SaveStockLimits(m_style, *m_limits);
        accept();
    });
}
