/*
 * Shows bills from TBillList one page at a time in a read-only grid and lets the user search,
 * sort, export and pick one. m_list does the database work: count() gives the number of matching
 * rows and page(offset, n) returns rows starting at an offset. reload() replaces the rows with the
 * first page after each search or sort, and fetchMore() appends the next page when the grid is
 * scrolled near its end. m_fetching keeps these two from re-entering each other. Accepting needs a
 * current row with a nonzero key, which PickBill returns.
 */
#include "gui/bills/SelBillNo.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/GridExport.h"
#include "gui/widgets/GridSetup.h"
#include "gui/widgets/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QColor kUnaudited(0xC0, 0xDC, 0xC0);

} // namespace

TfrmSelBillNo::TfrmSelBillNo(int kindCode, const QString &keyColumn, const QString &title, const TFieldArr &columns,
                             QWidget *parent)
    : QDialog(parent), m_kindCode(kindCode), m_keyColumn(keyColumn), m_columns(columns),
      m_list(OpData(), kindCode, App().beginMonth), m_rows(std::make_unique<TDataSet>())
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("frmSelBillNo"));

    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("cbColumn"));
    // Only visible columns that the list has are offered; each item's data is the field name that
    // search() sends.
    for (const TFieldAttrib &c : m_columns)
        if (c.visible && m_list.hasColumn(c.fieldName))
            m_column->addItem(c.caption, c.fieldName);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edtText"));
    m_text->setClearButtonEnabled(true);
    m_fuzzy = new QCheckBox(QStringLiteral("模糊"), this);
    m_fuzzy->setObjectName(QStringLiteral("cbFuzzy"));
    auto *find = new QPushButton(QStringLiteral("查询"), this);
    find->setObjectName(QStringLiteral("btnSearch"));
    find->setAutoDefault(false);
    auto *exportButton = new QPushButton(QStringLiteral("导出为Excel"), this);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setAutoDefault(false);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询条件"), this));
    filters->addWidget(m_column);
    filters->addWidget(m_text, 1);
    filters->addWidget(m_fuzzy);
    filters->addWidget(find);
    filters->addSpacing(12);
    filters->addWidget(exportButton);

    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    // An iAuditing of 1 shows as 已审核 and 0 shows as blank.
    m_grid->dataModel()->setLookup(QStringLiteral("iAuditing"), {{QStringLiteral("已审核"), 1}, {QString(), 0}});
    m_grid->setStripeColor(QColor());
    m_grid->setCellStyleHook([this](int row, const TField &, TCellStyle &style) {
        // The current row gets the selection colours and skips the flag and audit colouring below.
        if (row == m_grid->currentIndex().row()) {
            style.background = TDBGrid::selectedCellColor();
            style.foreground = Qt::white;
            return;
        }
        // fieldIndex is negative when the page lacks the column. A missing iFlag counts as 0, and
        // a missing iAuditing leaves the background as it is.
        const int flagIndex = m_rows->fieldIndex(QStringLiteral("iFlag"));
        const int flag = flagIndex < 0 ? 0 : m_rows->valueAt(row, flagIndex).toInt();
        if (flag == 2)
            style.foreground = Qt::red;
        else if (flag == 1)
            style.foreground = Qt::blue;
        const int audited = m_rows->fieldIndex(QStringLiteral("iAuditing"));
        if (audited >= 0 && m_rows->valueAt(row, audited).toInt() != 1)
            style.background = kUnaudited;
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    connect(m_grid, &QAbstractItemView::activated, this, [this] { accept(); });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Fetches once the scroll position is within two row heights of the bottom, so the next
        // page arrives before the user reaches the last row.
        if (value >= m_grid->verticalScrollBar()->maximum() - 2 * m_grid->verticalHeader()->defaultSectionSize())
            fetchMore();
    });
    connect(m_grid, &TDBGrid::sortMarkingChanged, this, [this] { RunGuarded([&] { applySortMarkers(); }); });

    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("lblCounter"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // What the row colours mean, in the colours themselves.
    auto *legend = new QLabel(QStringLiteral("<span style='color:red'>红字</span>：红单　"
                                             "<span style='color:blue'>蓝字</span>：已冲红　"
                                             "<span style='background:#c0dcc0'>&nbsp;绿底&nbsp;</span>：未审核"),
                              this);
    legend->setObjectName(QStringLiteral("lblLegend"));
    auto *status = new QWidget(this);
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(m_counter);
    statusRow->addSpacing(24);
    statusRow->addWidget(legend);
    statusRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(ButtonRow({ok, cancel}, status));

    connect(find, &QPushButton::clicked, this, [this] { RunGuarded([&] { search(); }); });
    // Enter searches; when the search leaves one bill, that bill is the one wanted.
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        // m_total == 1 means exactly one bill matched, and after reload it is the current row, so
        // accepting opens it.
        if (RunGuarded([&] { search(); }) && m_total == 1)
            accept();
    });
    m_text->installEventFilter(this);
    connect(exportButton, &QPushButton::clicked, this, [this] { RunGuarded([&] { exportList(); }); });
    connect(m_rows.get(), &TDataSet::currentChanged, this, [this] { updateCounter(); });

    reload();
    int width = 40;
    for (const TFieldAttrib &c : m_columns)
        width += c.visible ? c.width + 24 : 0;
    // Example: two visible columns of 100 and 200 give 40 + 124 + 224 = 388, so the width stays at
    // the 720 minimum.
    resize(std::max(720, width), 520);
    // The cursor waits where a clerk types the number from the receipt.
    m_text->setFocus();
}

bool TfrmSelBillNo::eventFilter(QObject *watched, QEvent *event)
{
    // Down from the search box goes into the list.
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only when there are rows to move to; otherwise the key goes on to the line edit.
        if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && !m_rows->isEmpty()) {
            m_grid->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmSelBillNo::~TfrmSelBillNo() = default;

void TfrmSelBillNo::reload()
{
    // Replacing the rows resets the grid, whose scroll bar would ask for a page of the closed list.
    QScopedValueRollback<bool> fetching(m_fetching, true);
    TWaitCursor wait;
    // The total is counted before the first page is read, and fetchMore and exportList stop when
    // the rows reach it.
    m_total = m_list.count();
    auto page = m_list.page(0, kPageRows);
    m_rows->copyFrom(*page);
    // Columns are set up only the first time; later reloads just replace the rows.
    if (m_grid->dataSet() != m_rows.get()) {
        m_grid->setDataSet(m_rows.get());
        SetupGridColumns(*m_grid, m_columns, false, true);
        // Sorting reads the database: the list holds only the pages read so far.
        m_grid->setSortLocal(false);
    }
    m_rows->first();
    updateCounter();
}

void TfrmSelBillNo::appendPage(const TDataSet &page)
{
    // Appending moves the current record, so restoring its number keeps the user's row in place.
    const int at = m_rows->recNo();
    QVariantList values;
    for (int r = 0; r < page.recordCount(); ++r) {
        values.clear();
        // Values are copied by position, so each page must have the same fields as the first page
        // that reload() copied in.
        for (int f = 0; f < page.fieldCount(); ++f)
            values << page.valueAt(r, f);
        m_rows->appendRecord(values);
    }
    m_rows->mergeChangeLog();
    m_rows->setRecNo(at);
}

void TfrmSelBillNo::fetchMore()
{
    // Each appended row moves the grid, whose scrolling asks for the next page again while
    // this one is still being appended (or the list is being replaced).
    if (m_fetching || m_rows->recordCount() >= m_total)
        return;
    QScopedValueRollback<bool> fetching(m_fetching, true);
    TWaitCursor wait;
    // Example with 750 matching bills: pages start at 0, 300 and 600, and the last one holds 150.
    // At that point 750 rows reach the total and fetching stops.
    appendPage(*m_list.page(m_rows->recordCount(), kPageRows));
    updateCounter();
}

void TfrmSelBillNo::search()
{
    TBillListSearch s;
    s.column = m_column->currentData().toString();
    s.text = m_text->text();
    s.fuzzy = m_fuzzy->isChecked();
    m_list.setSearch(s);
    reload();
}

void TfrmSelBillNo::applySortMarkers()
{
    QList<TBillListOrder> order;
    for (const TSortMarkerEntry &m : m_grid->sortMarkers())
        if (m.marker != SortMarker::None && m_list.hasColumn(m.fieldName))
            order << TBillListOrder{m.fieldName, m.marker == SortMarker::Down};
    m_list.setOrder(order);
    // The new order is applied in the database, and the list starts again from its first page.
    reload();
}

void TfrmSelBillNo::exportList()
{
    {
        QScopedValueRollback<bool> fetching(m_fetching, true);
        TWaitCursor wait;
        // Reads the rest in pages of 5000 while m_fetching is set, so scroll-triggered fetches add
        // nothing meanwhile. For example, 12000 bills with 300 loaded take reads starting at 300,
        // 5300 and 10300.
        while (m_rows->recordCount() < m_total)
            appendPage(*m_list.page(m_rows->recordCount(), 5000));
    }
    // The block has ended, so the flag and the wait cursor are released before the export runs.
    ExportGridToExcel(*m_grid, windowTitle());
}

void TfrmSelBillNo::updateCounter()
{
    if (m_total == 0) {
        m_counter->setText(QStringLiteral("记录:0 条"));
        return;
    }
    // Shows the current row's number against the database total, not against the rows read so far.
    const int n = m_rows->isEmpty() ? 0 : m_rows->recNo();
    m_counter->setText(QStringLiteral("记录:第%1行，共%2行").arg(n).arg(m_total));
}

int TfrmSelBillNo::chosenKey() const
{
    if (m_rows->isEmpty())
        return 0;
    return m_rows->fieldByName(m_keyColumn).asInteger();
}

void TfrmSelBillNo::accept()
{
    // Keeps the dialog open when there is no row or its key is 0, so an accepted picker has a key
    // to return.
    if (chosenKey() == 0)
        return;
    QDialog::accept();
}

std::optional<int> PickBill(int kindCode, const QString &keyColumn, const QString &title, const TFieldArr &columns,
                            QWidget *parent)
{
    TfrmSelBillNo picker(kindCode, keyColumn, title, columns, parent);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosenKey();
}
