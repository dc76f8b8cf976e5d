/*
 * Builds the dialog that the exchange windows share: a tool-bar frame, a fields row that
 * subclasses fill, one grid tab per bill kind of the layout, and a status row with a ticked-count
 * label. Each tab owns its selection list in m_lists, which stays parallel by index to m_grids and
 * to the layout's kinds. setList swaps a list in, binds it to the grid, builds its columns and
 * footer sums, and wires its change signals to updateCount. Subclasses add their own actions to
 * the tool bar before calling finishToolBar, so the common actions come after them. The count
 * label always describes the current tab and is refreshed on a tab switch, on a list change and on
 * tick-all.
 */
#include "gui/exchange/ExchangeBillsWindow.h"
#include "core/data/DataSet.h"
#include "core/exchange/BillSelection.h"
#include "core/foundation/AppError.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GridSetup.h"
#include "gui/widgets/ToolBarFrame.h"
#include "gui/widgets/WindowSize.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace {

// The columns of a selection list as its fields name them, with widths that show a bill code,
// a date and a shop's name whole.
TFieldArr ListColumns(const TDataSet &list)
{
    TFieldArr columns;
    for (int i = 0; i < list.fieldCount(); ++i) {
        const TField *f = list.field(i);
        const QString name = f->fieldName();
        // Any field not matched below keeps 120, and the checks run in order, so a numeric field
        // named cCode gets 110, not 80.
        int width = 120;
        if (name == QLatin1String("Selected"))
            width = 44;
        else if (name == QLatin1String("cCode"))
            width = 110;
        else if (name == QLatin1String("dDate"))
            width = 92;
        else if (name == QLatin1String("cUserName") || name == QLatin1String("iAuditing"))
            width = 70;
        else if (f->isNumeric())
            width = 80;
        // The field's own label and visible flag are passed along unchanged.
        columns << TFieldAttrib(name, f->label(), width, f->visible);
    }
    return columns;
}

} // namespace

TfrmExchangeBills::TfrmExchangeBills(const TExchangeWindowLayout &layout, QWidget *parent)
    : QDialog(parent), m_layout(layout)
{
    setObjectName(layout.objectName);
    setWindowTitle(layout.caption);
    const TToolBarFrame frame = NewToolBarFrame(this);
    m_bar = frame.bar;

    m_fields = new QVBoxLayout;
    m_fields->setContentsMargins(10, 8, 10, 4);
    frame.layout->addLayout(m_fields);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pcBills"));
    m_tabs->setDocumentMode(true);
    for (const TBillKindInfo *kind : layout.kinds) {
        auto *grid = new TDBGrid(m_tabs);
        grid->setObjectName(QStringLiteral("DBGrid_") + kind->headerTable);
        grid->verticalHeader()->hide();
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Only the tick box takes input, so the other columns are not painted as read-only ones;
        // a bill left out is greyed, so what goes is plain to see.
        const int tab = int(m_grids.size());
        // tab is taken before the push_back below, so it names this grid's own slot in m_lists.
        // list(tab) is read on every paint, so the hook follows whatever list setList swaps in
        // later.
        grid->setCellStyleHook([this, grid, tab](int row, const TField &, TCellStyle &style) {
            // The current row takes precedence over both the stripe and the unticked grey, so it
            // returns early.
            if (row == grid->currentIndex().row()) {
                style.background = QColor(0x2f, 0x80, 0xed);
                style.foreground = Qt::white;
                return;
            }
            // The stripe goes on odd row indexes (row 1 gives (1+1)%2 == 0), so the second, fourth
            // and later rows are striped when the grid has a valid stripe color. Other rows take
            // the palette's base color.
            style.background = (row + 1) % 2 == 0 && grid->stripeColor().isValid() ? grid->stripeColor()
                                                                                     : grid->palette().color(QPalette::Base);
            const TDataSet &shown = list(tab);
            const int ticked = shown.fieldIndex(QStringLiteral("Selected"));
            // A row is greyed only when the list has a Selected field and the row exists in it. A
            // row past recordCount, or a list without that field, keeps the normal foreground.
            if (ticked >= 0 && row < shown.recordCount() && !shown.valueAt(row, ticked).toBool())
                style.foreground = QColor(0x8a, 0x8a, 0x8a);
        });
        m_grids.push_back(grid);
        // A null placeholder keeps m_lists as long as m_grids until setList fills each slot below.
        m_lists.push_back(nullptr);
        m_tabs->addTab(grid, ExchangeTabCaption(*kind));
    }
    auto *tabsBox = new QVBoxLayout;
    tabsBox->setContentsMargins(10, 0, 10, 0);
    tabsBox->addWidget(m_tabs);
    frame.layout->addLayout(tabsBox, 1);

    auto *statusRow = new QFrame(this);
    statusRow->setFrameShape(QFrame::StyledPanel);
    auto *statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(6, 3, 6, 3);
    m_status = new QLabel(layout.status, statusRow);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_count = new QLabel(statusRow);
    m_count->setObjectName(QStringLiteral("lblCount"));
    statusLayout->addWidget(m_status, 1);
    statusLayout->addWidget(m_count);
    frame.layout->addWidget(statusRow);

    // Every tab starts with its kind's empty selection list, so list(tab) has a data set behind it
    // once construction ends.
    for (int tab = 0; tab < kindCount(); ++tab)
        setList(tab, nullptr);
    // Switching tabs moves the count label over to the newly shown tab.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { updateCount(); });

    // Opens at the size last remembered under the window's object name, or 900 by 560 when none is
    // remembered, and keeps recording it from then on.
    resize(RememberedWindowSize(layout.objectName, QSize(900, 560)));
    RememberWindowSize(this, layout.objectName);
}

TfrmExchangeBills::~TfrmExchangeBills()
{
    // Members are destroyed before the base QDialog deletes its child grids, so each grid is
    // detached here first and never holds a freed list.
    for (TDBGrid *grid : m_grids)
        grid->setDataSet(nullptr);
}

void TfrmExchangeBills::finishToolBar()
{
    m_bar->addSeparator();
    m_selectAll = NewToolAction(this, "acSelectAll", QStringLiteral("全选"), "object-select-symbolic");
    m_selectAll->setToolTip(QStringLiteral("当前页的单据全部打勾"));
    m_selectNone = NewToolAction(this, "acSelectNone", QStringLiteral("全部不选"), "edit-clear-symbolic");
    m_selectNone->setToolTip(QStringLiteral("当前页的单据全部不打勾"));
    m_bar->addAction(m_selectAll);
    m_bar->addAction(m_selectNone);
    m_bar->addSeparator();
    m_close = NewToolAction(this, "acClose", QStringLiteral("关闭"), "application-exit-symbolic");
    m_bar->addAction(m_close);
    // Both tick actions work on the current tab only, and RunGuarded reports any error they raise.
    connect(m_selectAll, &QAction::triggered, this, [this] { RunGuarded([&] { tickAll(true); }); });
    connect(m_selectNone, &QAction::triggered, this, [this] { RunGuarded([&] { tickAll(false); }); });
    // Close rejects the dialog, so exec() returns as rejected.
    connect(m_close, &QAction::triggered, this, &QDialog::reject);
}

void TfrmExchangeBills::setList(int tab, std::unique_ptr<TDataSet> list)
{
    // A null list means no data yet, and the kind's empty selection takes its place, so the lines
    // below always have a data set to work on.
    if (!list)
        list = EmptyBillSelection(*m_layout.kinds.at(tab));
    // Applied to every list, empty ones included; for example, 12.5 shows as 12.50.
    list->fieldByName(QStringLiteral("iMoney")).displayFormat = QStringLiteral("0.00");
    TDataSet *shown = list.get();
    // The list the grid shows until now goes only after the grid has let go of it.
    const std::unique_ptr<TDataSet> previous = std::exchange(m_lists.at(size_t(tab)), std::move(list));
    TDBGrid *grid = m_grids.at(size_t(tab));
    grid->setDataSet(shown);
    // The columns are rebuilt from the new list's own fields each time.
    SetupGridColumns(*grid, ListColumns(*shown), false, true);
    SumFooterFields(*grid, {QStringLiteral("iNum"), QStringLiteral("iMoney")});
    // These connections end when the list is destroyed, so a replaced list stops updating the
    // label.
    connect(shown, &TDataSet::rowChanged, this, [this] { updateCount(); });
    connect(shown, &TDataSet::dataReset, this, [this] { updateCount(); });
    // Refreshes the label at once; it shows the current tab, which need not be this one.
    updateCount();
}

void TfrmExchangeBills::clearLists()
{
    for (int tab = 0; tab < kindCount(); ++tab)
        setList(tab, nullptr);
}

// Hands out read-only pointers in tab order, one per kind; the window keeps ownership.
QList<const TDataSet *> TfrmExchangeBills::lists() const
{
    QList<const TDataSet *> all;
    for (const auto &list : m_lists)
        all << list.get();
    return all;
}

void TfrmExchangeBills::tickAll(bool ticked)
{
    const int tab = m_tabs->currentIndex();
    // currentIndex is -1 only when there are no tabs, and then only the label is refreshed.
    if (tab >= 0)
        TickAllBills(list(tab), ticked);
    updateCount();
}

void TfrmExchangeBills::updateCount()
{
    const int tab = m_tabs->currentIndex();
    // Returns when no tab is current or its slot has no list yet, as during construction.
    if (tab < 0 || size_t(tab) >= m_lists.size() || !m_lists.at(size_t(tab)))
        return;
    const TBillKindInfo &kind = *m_layout.kinds.at(tab);
    const TDataSet &shown = *m_lists.at(size_t(tab));
    // For example, a tab with 12 bills of which 5 are ticked reads its caption, then 已选 5 张，共 12
    // 张. The ticked count comes from TickedBillKeys and the total from recordCount.
    m_count->setText(QStringLiteral("%1：已选 %2 张，共 %3 张")
                         .arg(ExchangeTabCaption(kind))
                         .arg(TickedBillKeys(shown, kind).size())
                         .arg(shown.recordCount()));
}
