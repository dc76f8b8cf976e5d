#include "gui/bills/BillWindow.h"
#include "core/bills/BillLines.h"
#include "gui/widgets/DBGrid.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

// How the bill window looks: columns as wide as what they show, the red cells' tool tip, and a
// window that opens at a size and place where all of it can be read.

namespace {

constexpr int kCellPadding = 16;     // the grid's margins around a cell's text
constexpr int kSizePadding = 10;     // size cells hold short numbers: many of them fit side by side
constexpr int kRowsMeasured = 300;   // a long bill is measured by its first rows
constexpr int kTitleBar = 32;        // what a window manager adds above a window

} // namespace

void TfrmBill::fitLineColumns() { FitLineColumns(*DBGridEh1); }

void FitLineColumns(TDBGrid &grid)
{
    TDBGrid *g = &grid;
    const QFontMetrics cell(g->font());
    const QFontMetrics title(g->horizontalHeader()->font());
    const int rows = std::min(g->model()->rowCount(), kRowsMeasured);
    bool changed = false;
    for (int c : g->visibleColumns()) {
        const QString name = g->columnFieldName(c);
        const int padding = IsSizeField(name) ? kSizePadding : kCellPadding;
        int width = title.horizontalAdvance(TDBGrid::lowerTitle(g->columnTitle(c))) + padding;
        // The name takes what the others leave (its whole text in the tool tip when cut).
        if (name.compare(QLatin1String("cInvName"), Qt::CaseInsensitive) == 0) {
            width = std::max(width, cell.horizontalAdvance(QStringLiteral("名称名称")) + padding);
        } else {
            // Room for a few digits in every number column, as typed quantities and sums grow.
            if (const TField *f = g->columnField(c); f && f->isNumeric() && name.compare(QLatin1String("ColorID"), Qt::CaseInsensitive) != 0)
                width = std::max(width, cell.horizontalAdvance(IsSizeField(name) ? QStringLiteral("999") : QStringLiteral("99999"))
                                            + padding);
            for (int r = 0; r < rows; ++r)
                width = std::max(width, cell.horizontalAdvance(g->model()->index(r, c).data().toString()) + padding);
            width = std::max(width, cell.horizontalAdvance(g->footerText(c)) + padding);
        }
        // Columns only grow: a bill of short names does not narrow what the user widened.
        if (width > g->column(c).width) {
            g->column(c).width = width;
            changed = true;
        }
    }
    if (changed) {
        g->refreshColumns();
        g->fitColumnsToWidth();
    }
}

QString TfrmBill::shortageTip(int row, const TField &field) const
{
    const THasList &marks = m_doc->shortages();
    if (marks.count() == 0 || !IsSizeField(field.fieldName()))
        return QString();
    const TDataSet &lines = m_doc->lines();
    const QString style = lines.valueAt(row, lines.fieldIndex(QStringLiteral("cInvCode"))).toString();
    const int colour = lines.valueAt(row, lines.fieldIndex(QStringLiteral("ColorID"))).toInt();
    const int size = SizeIdOfField(field.fieldName());
    if (!marks.Has(style, colour, size))
        return QString();
    const int store = m_doc->header().fieldByName(m_doc->kind().shortageStoreColumn).asInteger();
    const double onHand = m_doc->availableStock(style, colour, size, store);
    return QStringLiteral("库存不足，现有 %1").arg(QLocale::c().toString(onHand, 'g', 12));
}

void PlaceBillWindow(TfrmBill &window, QWidget *owner)
{
    if (window.layout().maximised) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        return;
    }
    // Where the window may stand: the owner's frame above its status bar, or the screen.
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (owner) {
        QWidget *main = owner->window();
        area = main->frameGeometry().intersected(area);
        if (auto *frame = qobject_cast<QMainWindow *>(main); frame && frame->statusBar() && frame->statusBar()->isVisible())
            area.setBottom(std::min(area.bottom(), frame->statusBar()->mapToGlobal(QPoint(0, 0)).y() - 1));
    }
    // Wide enough for the tool bar and the lines' columns, as the area allows.
    int needed = window.toolBar()->sizeHint().width() + 24;
    int columns = 0;
    for (int c : window.grid()->visibleColumns())
        columns += window.grid()->column(c).width;
    needed = std::max({needed, columns + 60, window.width()});
    const QSize size(std::min(needed, area.width() - 16), std::min(window.height(), area.height() - kTitleBar - 8));
    window.resize(size);
    // A window is placed by its frame, title bar included.
    QPoint at = area.center() - QPoint(size.width() / 2, (size.height() + kTitleBar) / 2);
    at.setY(std::max(at.y(), area.top()));
    at.setX(std::max(at.x(), area.left()));
    window.move(at);
}
