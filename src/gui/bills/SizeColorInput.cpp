/*
 * Builds a dialog over one style's colour-by-size matrix, which CreateQuickEntryMatrix creates;
 * that call also fills the column list the grid is set up from. accept posts any pending cell edit
 * before it closes. QuickEntryByColour runs the dialog for the current line and hands the matrix
 * to ApplyQuickEntry.
 */
#include "gui/bills/SizeColorInput.h"
#include "core/bills/QuickEntry.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/GridSetup.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TfrmSizeColorInput::TfrmSizeColorInput(const QString &style, const QString &styleName, QWidget *parent)
    : QDialog(parent), m_matrix(CreateQuickEntryMatrix(OpData(), style, m_columns))
{
    setWindowTitle(QStringLiteral("快捷录入窗口"));
    setObjectName(QStringLiteral("frmSizeColorInput"));

    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(m_matrix.get());
    SetupGridColumns(*m_grid, m_columns, false, true);
    m_grid->setSortLocal(false);
    m_grid->setTitleButtons(false);
    // The footer totals every column except the colour id.
    SumFooterExcept(*m_grid, {QStringLiteral("colorid")});
    m_grid->setStripeColor(QColor(0xC0, 0xDC, 0xC0));
    // No colours in the group: nothing to type.
    m_grid->setReadOnly(m_matrix->isEmpty());

    auto *styleLabel = new QLabel(QStringLiteral("款号：%1    名称：%2    在尺码格中输入数量，Enter 到下一格").arg(style, styleName), this);
    styleLabel->setObjectName(QStringLiteral("lblStyle"));
    auto *ok = new QPushButton(QStringLiteral("确定 (Ctrl+Enter)"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAutoDefault(false);
    ok->setToolTip(QStringLiteral("Ctrl+Enter"));
    // Ctrl+Enter accepts at once (a button's own shortcut clicks it only after its press is drawn).
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &QDialog::accept);
    }
    auto *cancel = new QPushButton(QStringLiteral("取消 (Esc)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(ButtonRow({ok, cancel}, styleLabel));

    // Wide enough for every size column, as high as the colours need (within reason).
    const int width = 24 + 60 + 50 * (m_grid->visibleColumns().size() - 1) + 40;
    // With 2 colours the height still allows 3 rows, and with 20 it stops at 12 and the grid
    // scrolls.
    const int rows = std::clamp(int(m_matrix->recordCount()), 3, 12);
    resize(std::clamp(width, 520, 1200), 160 + rows * m_grid->verticalHeader()->defaultSectionSize());
    m_grid->setFocus();
    const QList<int> visible = m_grid->visibleColumns();
    // Starts in the second visible column of the first row, skipping the leading column. This only
    // happens when there is a row and such a column.
    if (!m_matrix->isEmpty() && visible.size() > 1)
        m_grid->setCurrentIndex(m_grid->model()->index(0, visible.at(1)));
}

TfrmSizeColorInput::~TfrmSizeColorInput() = default;

void TfrmSizeColorInput::accept()
{
    // checkBrowseMode ends a cell still being edited. If RunGuarded reports failure, the dialog
    // stays open and keeps the typed quantities.
    if (!RunGuarded([&] { m_matrix->checkBrowseMode(); }))
        return;
    QDialog::accept();
}

int QuickEntryByColour(TDataSet &lines, QWidget *parent)
{
    // A line that cannot be quick-entered returns 0 without opening the dialog.
    if (!CanQuickEnter(lines))
        return 0;
    const QString style = lines.fieldByName(QStringLiteral("cInvCode")).asString().trimmed();
    const TField *name = lines.findField(QStringLiteral("cInvName"));
    // If the dataset has no name field, the label shows an empty name.
    TfrmSizeColorInput dialog(style, name ? name->asString() : QString(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Returns ApplyQuickEntry's count of lines made; a cancelled dialog returned 0 above.
    return ApplyQuickEntry(lines, style, dialog.matrix());
}
