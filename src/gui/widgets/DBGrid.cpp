/*
 * Shows a dataset as an editable table: the model's current row follows the dataset's current
 * record and moving the current cell moves the record, with per-field column settings, two-level
 * titles, a footer of sums or fixed text, sort markers, cell colours and keyboard rules for
 * appending, inserting and deleting records. Column settings live in m_columns, keyed by field
 * name; applyColumnSettings pushes them to the header, and the header's resize signal writes user
 * widths back unless m_fitting is set. The two directions of row syncing are guarded:
 * currentChanged moves the dataset under m_moving, and followDataSet moves the view under
 * m_following, so neither echoes the other. Footer sums are cached per row and patched from the
 * model's row signals until m_sumsDirty forces a full recompute on the next read. Column widths
 * can be saved to and restored from an INI file named by GridLayoutFile.
 */
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/DBGridParts.h"
#include "core/foundation/AppError.h"
#include "core/shell/Config.h"
#include "core/foundation/MessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScrollBar>
#include <QSettings>
#include <QToolTip>
#include <cmath>

namespace {
// The function-local static holds the path set by SetGridLayoutFile and is returned by reference
// so the setter can assign to it; while it is empty the default file is used.
QString &LayoutFileOverride()
{
    static QString path;
    return path;
}

// Smallest width in pixels the fitting code gives any visible column, in both the stretch and the
// proportional mode.
constexpr int kMinFitWidth = 12;

// A numeric field with a display format formats the sum itself. Otherwise a value within 1e-9 of a
// whole number prints with no decimals, e.g. 12.0000000001 gives "12", and other values print with
// four decimals and the trailing zeros trimmed, e.g. 3.25 gives "3.2500" and then "3.25". The 1e15
// bound keeps the rounded value well inside what a 64-bit integer holds.
QString FormatSum(const TField *field, double value)
{
    if (field && !field->displayFormat.isEmpty() && field->isNumeric())
        return field->displayTextOf(value);
    if (std::fabs(value - std::round(value)) < 1e-9 && std::fabs(value) < 1e15)
        return QString::number(qint64(std::llround(value)));
    QString text = QString::number(value, 'f', 4);
    // Each pass drops one trailing zero, so "2.5000" becomes "2.5".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    // A whole value of 1e15 or more also takes this path and is left as digits and a bare dot once
    // its zeros are gone, so the dot goes as well.
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
} // namespace

QString GridLayoutFile()
{
    if (!LayoutFileOverride().isEmpty())
        return LayoutFileOverride();
    // A per-machine file like EFCONFIG.TXT: beside the program, or in the user's folder when the
    // program folder is not writable.
    return AppDataPath() + QStringLiteral("vexafz.ini");
}

// Setting an empty path makes GridLayoutFile fall back to the default file again.
void SetGridLayoutFile(const QString &path) { LayoutFileOverride() = path; }

// ---------------------------------------------------------------------------------------------

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent), m_model(new TDataSetModel(this)), m_header(new TGridTitleHeader(this)),
      m_indicator(new TGridIndicator(this)), m_footer(new TGridFooter(this)), m_delegate(new TGridDelegate(this)),
      m_stripeColor(235, 243, 250)
{
    // The custom headers are installed before setModel, so setModel hands them the model's rows
    // and columns along with the view.
    setHorizontalHeader(m_header);
    setVerticalHeader(m_indicator);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // One cell at a time is selected, so the selection and the current cell are the same cell.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // No editing on a click into the current cell: its delay would swallow the keys typed
    // right after the click.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    // Pixel scrolling lets the grid size its own viewport (the footer lies under it).
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The row height is the font height plus 6 pixels; updateGeometries also uses this default
    // section size as the vertical scroll step.
    m_indicator->setDefaultSectionSize(fontMetrics().height() + 6);
    // The footer stays hidden until setFooterVisible(true), which setFooter calls for every footer
    // kind except None.
    m_footer->hide();
    // The table view's own corner button is never placed by our geometry code and would sit
    // over the first titles as a stray white block; our corner takes its place.
    for (QAbstractButton *button : findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        button->hide();
    // updateGeometries looks this widget up by its object name to place it over the gap between
    // the indicator and the titles.
    auto *corner = new TGridCorner(this);
    corner->setObjectName(QStringLiteral("gridCorner"));

    // A reset reapplies every column setting and marks the footer sums dirty (see onModelReset).
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBGrid::onModelReset);
    connect(m_model, &TDataSetModel::currentRowChanged, this, &TDBGrid::onDataSetCurrent);
    connect(m_model, &TDataSetModel::contentsChanged, this, &TDBGrid::onContentsChanged);
    // These three connections patch the cached footer sums row by row instead of summing the whole
    // column again.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &tl, const QModelIndex &br) { sumRowsChanged(tl.row(), br.row()); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { sumRowsInserted(first, last); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { sumRowsRemoved(first, last); });
    connect(m_model, &TDataSetModel::editStateChanged, this, [this] { m_indicator->viewport()->update(); });
    // A resize is taken as the column's new design width only when it does not come from the
    // grid's own fitting (m_fitting), is not zero as a hidden section reports, and names a real
    // column.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!m_fitting && size > 0 && !isColumnHidden(logical) && logical < columnCount())
            column(logical).width = size;
        m_footer->update();
    });
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::setDataSet(TDataSet *ds)
{
    // Only the current dataset's rowChanged may mark an appended record as typed into, so the
    // connection to the previous dataset is dropped first.
    disconnect(m_touchConnection);
    if (ds)
        m_touchConnection = connect(ds, &TDataSet::rowChanged, this, [this, ds](int) {
            if (ds == dataSet() && m_gridAppended && ds->state() == TDataSet::State::Insert)
                m_appendedTouched = true;
        });
    // A new dataset never starts on a grid-appended record.
    m_gridAppended = false;
    m_model->setDataSet(ds);
    // An already open dataset puts the current cell on its current record at once.
    if (ds && ds->active())
        followDataSet();
}

TDataSet *TDBGrid::dataSet() const { return m_model->dataSet(); }

// ---------------------------------------------------------------------------------------------
// columns

int TDBGrid::columnCount() const { return m_model->columnCount(); }

// Returns -1 when there is no dataset or the field's index lies past the model's columns.
int TDBGrid::columnOf(const QString &fieldName) const
{
    const TDataSet *ds = dataSet();
    if (!ds)
        return -1;
    const int index = ds->fieldIndex(fieldName);
    return index < columnCount() ? index : -1;
}

QString TDBGrid::columnFieldName(int column) const
{
    const TField *f = m_model->fieldAt(column);
    return f ? f->fieldName() : QString();
}

TField *TDBGrid::columnField(int column) const { return m_model->fieldAt(column); }

// Settings are created on first request, taking the field's visible flag and a default width; a
// name with no matching field gets a default TGridColumn.
TGridColumn &TDBGrid::column(const QString &fieldName)
{
    auto it = m_columns.find(key(fieldName));
    if (it == m_columns.end()) {
        TGridColumn settings;
        if (const TDataSet *ds = dataSet())
            if (const TField *f = ds->findField(fieldName)) {
                settings.visible = f->visible;
                settings.width = defaultWidth(*f);
            }
        it = m_columns.insert(key(fieldName), settings);
    }
    return *it;
}

// Throws AppError when the index has no field, e.g. past the last column; the message counts
// columns from 1.
TGridColumn &TDBGrid::column(int index)
{
    const QString name = columnFieldName(index);
    if (name.isEmpty())
        throw AppError(QStringLiteral("表格没有第%1列！").arg(index + 1));
    return column(name);
}

// Unlike column(), this never creates settings, so it returns nullptr for a column whose settings
// were never requested.
const TGridColumn *TDBGrid::findColumn(int index) const
{
    auto it = m_columns.constFind(key(columnFieldName(index)));
    return it == m_columns.constEnd() ? nullptr : &*it;
}

// A field's own display width wins. Otherwise the wider of the title and a template for the data
// type is used. For a two-level title such as "Group|Name", only "Name" is measured, since the
// upper part spans several columns.
int TDBGrid::defaultWidth(const TField &f) const
{
    if (f.displayWidth > 0)
        return f.displayWidth;
    const QFontMetrics fm = fontMetrics();
    const QString title = f.label();
    const int titleWidth = fm.horizontalAdvance(upperTitle(title).isEmpty() ? title : lowerTitle(title)) + 16;
    int typeWidth = 0;
    switch (f.dataType()) {
    case FieldType::String:
        // Strings take one digit width per character of the field size, clamped to 4..24
        // characters, with a size of zero or less counting as 10; e.g. a size of 50 is measured as
        // 24 digits plus 8 pixels.
        typeWidth = fm.horizontalAdvance(QLatin1Char('0')) * std::clamp(f.size() > 0 ? f.size() : 10, 4, 24) + 8;
        break;
    case FieldType::Boolean: typeWidth = 40; break;
    case FieldType::Date: typeWidth = fm.horizontalAdvance(QStringLiteral("2000.00.00")) + 12; break;
    case FieldType::DateTime: typeWidth = fm.horizontalAdvance(QStringLiteral("2000.00.00 00:00:00")) + 12; break;
    default: typeWidth = fm.horizontalAdvance(QStringLiteral("0000000.00")) + 8; break;
    }
    return std::max(titleWidth, typeWidth);
}

// Creates settings for every model column so that later findColumn lookups find them.
void TDBGrid::ensureColumnSettings()
{
    for (int c = 0; c < columnCount(); ++c)
        column(c);
}

// Pushes visibility and design widths to the header under m_fitting, so the sectionResized handler
// does not store these widths back. With auto-fit on, widths are left to fitColumnsToWidth
// instead. The header gets two title levels as soon as one visible title contains '|'. Sums are
// marked dirty because the set of columns may have changed.
void TDBGrid::applyColumnSettings()
{
    ensureColumnSettings();
    int levels = 1;
    m_fitting = true;
    for (int c = 0; c < columnCount(); ++c) {
        const TGridColumn &settings = column(c);
        setColumnHidden(c, !settings.visible);
        if (settings.visible) {
            if (!m_autoFit)
                m_header->resizeSection(c, std::max(settings.width, 4));
            if (columnTitle(c).contains(QLatin1Char('|')))
                levels = 2;
        }
    }
    m_fitting = false;
    m_header->setLevels(levels);
    if (m_autoFit)
        fitColumnsToWidth();
    m_sumsDirty = true;
    m_header->viewport()->update();
    m_footer->update();
    updateGeometries();
}

void TDBGrid::refreshColumns() { applyColumnSettings(); }

// A title set on the column replaces the field's label; an empty title falls back to the label.
QString TDBGrid::columnTitle(int index) const
{
    const TGridColumn *settings = findColumn(index);
    if (settings && !settings->title.isEmpty())
        return settings->title;
    const TField *f = columnField(index);
    return f ? f->label() : QString();
}

void TDBGrid::setColumnTitle(int index, const QString &title)
{
    column(index).title = title;
    applyColumnSettings();
}

// Reads the view's hidden state, which applyColumnSettings keeps in step with the settings.
bool TDBGrid::columnVisible(int index) const
{
    return index >= 0 && index < columnCount() && !isColumnHidden(index);
}

void TDBGrid::setColumnVisible(int index, bool visible)
{
    column(index).visible = visible;
    applyColumnSettings();
}

void TDBGrid::setColumnDesignWidth(int index, int width)
{
    column(index).width = width;
    applyColumnSettings();
}

// A column counts as read-only when either its settings or its field say so.
bool TDBGrid::columnReadOnly(int index) const
{
    const TGridColumn *settings = findColumn(index);
    const TField *f = columnField(index);
    return (settings && settings->readOnly) || (f && f->readOnly);
}

// Only a repaint is needed: cellBackground reads the flag when painting, and edit checks it
// through cellEditable.
void TDBGrid::setColumnReadOnly(int index, bool readOnly)
{
    column(index).readOnly = readOnly;
    viewport()->update();
}

void TDBGrid::setColumnHighlight(int index, bool on)
{
    column(index).highlight = on;
    viewport()->update();
}

void TDBGrid::setColumnButton(int index, bool on) { column(index).button = on; }

void TDBGrid::setColumnPickList(int index, const QStringList &values) { column(index).pickList = values; }

// Returns logical column indexes in on-screen order, so a column the user dragged to the front
// comes first, and skips hidden ones.
QList<int> TDBGrid::visibleColumns() const
{
    QList<int> list;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (logical >= 0 && !m_header->isSectionHidden(logical))
            list << logical;
    }
    return list;
}

int TDBGrid::firstVisibleColumn() const
{
    const QList<int> list = visibleColumns();
    return list.isEmpty() ? -1 : list.first();
}

// Returns the text before the first '|', or an empty string without one: "Amount|Tax" gives
// "Amount", "Tax" gives "".
QString TDBGrid::upperTitle(const QString &title)
{
    const int bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : title.left(bar);
}

// Returns the text after the first '|', or the whole title: "Amount|Tax" and "Tax" both give
// "Tax".
QString TDBGrid::lowerTitle(const QString &title)
{
    const int bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? title : title.mid(bar + 1);
}

// Returns the visual range of the neighbouring columns that share this column's upper title, so
// the header can draw that title once across them. Hidden columns are skipped without ending the
// band. E.g. for visual titles "A|x", "B", "A|y", "A|z" and index at visual 3, the result is 2..3.
// A one-level title gives just the column's own position.
QPair<int, int> TDBGrid::bandRange(int index) const
{
    const int visual = m_header->visualIndex(index);
    const QString upper = upperTitle(columnTitle(index));
    if (upper.isEmpty() || visual < 0)
        return {visual, visual};
    auto sameBand = [&](int v) {
        const int logical = m_header->logicalIndex(v);
        return upperTitle(columnTitle(logical)) == upper;
    };
    int first = visual, last = visual;
    for (int v = visual - 1; v >= 0; --v) {
        if (m_header->isSectionHidden(m_header->logicalIndex(v)))
            continue;
        if (!sameBand(v))
            break;
        first = v;
    }
    for (int v = visual + 1; v < m_header->count(); ++v) {
        if (m_header->isSectionHidden(m_header->logicalIndex(v)))
            continue;
        if (!sameBand(v))
            break;
        last = v;
    }
    return {first, last};
}

// ---------------------------------------------------------------------------------------------
// footer

void TDBGrid::setFooter(int index, FooterKind kind, const QString &text)
{
    TGridColumn &settings = column(index);
    settings.footerKind = kind;
    // Fixed text is kept only for the Text kind; a Sum column's text comes from footerText.
    settings.footerText = kind == FooterKind::Text ? text : QString();
    // Any footer kind shows the footer, but None does not hide it again.
    if (kind != FooterKind::None)
        setFooterVisible(true);
    m_sumsDirty = true;
    m_footer->update();
    Q_EMIT footerChanged();
}

// Clears every column's footer but leaves the footer strip visible.
void TDBGrid::clearFooters()
{
    for (TGridColumn &settings : m_columns) {
        settings.footerKind = FooterKind::None;
        settings.footerText.clear();
    }
    m_sumsDirty = true;
    m_footer->update();
    Q_EMIT footerChanged();
}

bool TDBGrid::footerVisible() const { return m_footerVisible; }

// The early return spares a geometry pass; updateGeometries recomputes the viewport's bottom
// margin from m_footerVisible.
void TDBGrid::setFooterVisible(bool on)
{
    if (m_footerVisible == on)
        return;
    m_footerVisible = on;
    m_footer->setVisible(on);
    updateGeometries();
}

double TDBGrid::cellNumber(int row, int column) const
{
    const QVariant v = dataSet()->valueAt(row, column);
    return v.isNull() ? 0.0 : v.toDouble();
}

// Runs only when dirty. Only Sum columns get a per-row cache; the other columns keep empty
// vectors, which the incremental updaters use to skip them. A missing or closed dataset leaves all
// sums at zero and still clears the dirty flag.
void TDBGrid::recomputeSums() const
{
    if (!m_sumsDirty)
        return;
    const int columns = columnCount();
    m_sums.fill(0.0, columns);
    m_sumCache.clear();
    m_sumCache.resize(columns);
    const TDataSet *ds = dataSet();
    if (ds && ds->active()) {
        const int rows = ds->recordCount();
        for (int c = 0; c < columns; ++c) {
            const TGridColumn *settings = findColumn(c);
            if (!settings || settings->footerKind != FooterKind::Sum)
                continue;
            QVector<double> &cache = m_sumCache[c];
            cache.resize(rows);
            double sum = 0.0;
            for (int r = 0; r < rows; ++r) {
                cache[r] = cellNumber(r, c);
                sum += cache[r];
            }
            m_sums[c] = sum;
        }
    }
    m_sumsDirty = false;
}

// Adds the difference between each row's new value and its cached one, e.g. cached 5, now 8 and
// sum 100 gives 103. Nothing is done while dirty, because the next read recomputes everything, and
// rows past the cache are ignored.
void TDBGrid::sumRowsChanged(int first, int last)
{
    if (m_sumsDirty)
        return;
    for (int c = 0; c < m_sumCache.size(); ++c) {
        QVector<double> &cache = m_sumCache[c];
        if (cache.isEmpty())
            continue;
        for (int r = first; r <= last && r < cache.size(); ++r) {
            const double v = cellNumber(r, c);
            m_sums[c] += v - cache[r];
            cache[r] = v;
        }
    }
}

// Sum columns are found through their settings, not their cache, so a Sum column whose cache is
// empty because it had no rows still grows. Inserting at r shifts the later cached values down to
// match the model's rows.
void TDBGrid::sumRowsInserted(int first, int last)
{
    if (m_sumsDirty)
        return;
    for (int c = 0; c < m_sumCache.size(); ++c) {
        QVector<double> &cache = m_sumCache[c];
        const TGridColumn *settings = findColumn(c);
        if (!settings || settings->footerKind != FooterKind::Sum)
            continue;
        for (int r = first; r <= last; ++r) {
            const double v = cellNumber(r, c);
            cache.insert(r, v);
            m_sums[c] += v;
        }
    }
}

// Subtracts the cached values of the removed rows, then drops them so later cache positions line
// up with the model again. A column whose cache does not reach last is left as it is.
void TDBGrid::sumRowsRemoved(int first, int last)
{
    if (m_sumsDirty)
        return;
    for (int c = 0; c < m_sumCache.size(); ++c) {
        QVector<double> &cache = m_sumCache[c];
        if (cache.isEmpty() || last >= cache.size())
            continue;
        for (int r = first; r <= last; ++r)
            m_sums[c] -= cache.at(r);
        cache.remove(first, last - first + 1);
    }
}

// Recomputes lazily when dirty; an index outside the computed columns gives 0.
double TDBGrid::footerSum(int index) const
{
    recomputeSums();
    return index >= 0 && index < m_sums.size() ? m_sums.at(index) : 0.0;
}

QString TDBGrid::footerText(int index) const
{
    const TGridColumn *settings = findColumn(index);
    if (!settings)
        return QString();
    switch (settings->footerKind) {
    case FooterKind::Sum:
        return FormatSum(columnField(index), footerSum(index));
    case FooterKind::Text:
        return settings->footerText;
    case FooterKind::None:
        break;
    }
    return QString();
}

// Only repaints: the sums themselves follow the model's row signals.
void TDBGrid::onContentsChanged()
{
    if (m_footerVisible)
        m_footer->update();
    m_indicator->viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// sort markers

void TDBGrid::setTitleButtons(bool on) { m_titleButtons = on; }

SortMarker TDBGrid::sortMarker(int index) const
{
    const TGridColumn *settings = findColumn(index);
    return settings ? settings->sortMarker : SortMarker::None;
}

// m_markOrder keeps the keys of the marked columns in the order they were marked, and that order
// is the sort priority. Without keepOthers, every other column's marker is cleared first, leaving
// at most this one. A None marker removes the column from the order, and a column that is already
// marked keeps its place. E.g. marking A, then B with keepOthers, gives [A, B]; marking C without
// it gives [C].
void TDBGrid::setSortMarker(int index, SortMarker marker, bool keepOthers)
{
    const QString k = key(columnFieldName(index));
    if (k.isEmpty())
        return;
    if (!keepOthers) {
        for (const QString &other : std::as_const(m_markOrder))
            if (other != k)
                m_columns[other].sortMarker = SortMarker::None;
        m_markOrder.removeIf([&](const QString &o) { return o != k; });
    }
    column(index).sortMarker = marker;
    if (marker == SortMarker::None)
        m_markOrder.removeAll(k);
    else if (!m_markOrder.contains(k))
        m_markOrder << k;
    markersChanged();
}

void TDBGrid::clearSortMarkers()
{
    for (const QString &k : std::as_const(m_markOrder))
        m_columns[k].sortMarker = SortMarker::None;
    m_markOrder.clear();
    markersChanged();
}

// Keys are turned back into the field's own spelling of its name, falling back to the stored key
// when the dataset has no such field.
TSortMarkers TDBGrid::sortMarkers() const
{
    TSortMarkers list;
    const TDataSet *ds = dataSet();
    for (const QString &k : m_markOrder) {
        const TField *f = ds ? ds->findField(k) : nullptr;
        TSortMarkerEntry entry;
        entry.fieldName = f ? f->fieldName() : k;
        entry.marker = m_columns.value(k).sortMarker;
        list << entry;
    }
    return list;
}

// 1-based sort priority; a column that is not marked gives indexOf's -1 plus 1, that is 0.
int TDBGrid::sortMarkerOrder(int index) const
{
    return int(m_markOrder.indexOf(key(columnFieldName(index)))) + 1;
}

// Ctrl+click cycles this column None, Up, Down, None and keeps the others, building a sort on
// several columns. A plain click makes this the only marked column, ascending, or descending when
// it was already the only column and ascending, so repeated clicks alternate Up and Down.
void TDBGrid::titleClicked(int index, Qt::KeyboardModifiers modifiers)
{
    if (!m_titleButtons || index < 0 || index >= columnCount())
        return;
    const SortMarker current = sortMarker(index);
    if (modifiers & Qt::ControlModifier) {
        const SortMarker next = current == SortMarker::None ? SortMarker::Up
                                : current == SortMarker::Up ? SortMarker::Down
                                                            : SortMarker::None;
        setSortMarker(index, next, true);
    } else {
        const bool alone = m_markOrder.size() == 1 && m_markOrder.first() == key(columnFieldName(index));
        setSortMarker(index, alone && current == SortMarker::Up ? SortMarker::Down : SortMarker::Up, false);
    }
}

void TDBGrid::markersChanged()
{
    m_header->viewport()->update();
    // A window that handles the markers sorts by its own reading of them; sorting here as well
    // would only sort twice.
    static const QMetaMethod handled = QMetaMethod::fromSignal(&TDBGrid::sortMarkingChanged);
    if (m_sortLocal && !isSignalConnected(handled) && dataSet() && dataSet()->active()) {
        TDataSet *ds = dataSet();
        RunGuarded([&] { SortAdoByMarkers(sortMarkers(), *ds); });
    }
    Q_EMIT sortMarkingChanged();
}

// ---------------------------------------------------------------------------------------------
// appearance

void TDBGrid::setStripeColor(const QColor &color)
{
    m_stripeColor = color;
    viewport()->update();
}

QColor TDBGrid::highlightColor() const { return palette().color(QPalette::ToolTipBase); }

void TDBGrid::setCellStyleHook(TDataSetModel::CellStyleHook hook) { m_model->setCellStyleHook(std::move(hook)); }

// Colours are chosen in this order: the current cell, the hook's colour, read-only or highlighted
// columns, the stripe, then the palette base.
QColor TDBGrid::cellBackground(const QModelIndex &index) const
{
    // A list that marks the whole current row paints its current cell as the rest of the row.
    if (index == currentIndex() && selectionBehavior() != SelectRows)
        return selectedCellColor();
    const QVariant hooked = index.data(Qt::BackgroundRole);
    if (hooked.isValid())
        return hooked.value<QColor>();
    const TGridColumn *settings = findColumn(index.column());
    if (columnReadOnly(index.column()) || (settings && settings->highlight))
        return highlightColor();
    // Record numbers count from 1: the 2nd, 4th ... records carry the stripe.
    if (m_stripeColor.isValid() && (index.row() + 1) % 2 == 0)
        return m_stripeColor;
    return palette().color(QPalette::Base);
}

QColor TDBGrid::cellForeground(const QModelIndex &index) const
{
    // The current cell's text is white even in a list that selects whole rows.
    if (index == currentIndex())
        return Qt::white;
    const QVariant hooked = index.data(Qt::ForegroundRole);
    if (hooked.isValid())
        return hooked.value<QColor>();
    return palette().color(QPalette::Text);
}

// ---------------------------------------------------------------------------------------------
// behaviour

void TDBGrid::setReadOnly(bool on)
{
    // Turning read-only on closes an open editor and throws away its pending value.
    m_readOnly = on;
    if (on && state() == QAbstractItemView::EditingState)
        if (QWidget *editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Refuses an invalid index, a read-only grid, a missing, closed or unmodifiable dataset, a column
// without a field, a read-only column, and blob or nested dataset fields.
bool TDBGrid::cellEditable(const QModelIndex &index) const
{
    const TDataSet *ds = dataSet();
    const TField *f = columnField(index.column());
    if (!index.isValid() || m_readOnly || !ds || !ds->active() || !ds->canModify || !f)
        return false;
    if (columnReadOnly(index.column()) || f->dataType() == FieldType::Blob || f->dataType() == FieldType::DataSet)
        return false;
    return true;
}

bool TDBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The NoEditTriggers and CurrentChanged triggers go to the base class without the cellEditable
    // check; every other trigger needs an editable cell.
    if (trigger != QAbstractItemView::NoEditTriggers && trigger != QAbstractItemView::CurrentChanged
        && !cellEditable(index))
        return false;
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::onModelReset()
{
    m_sumsDirty = true;
    // After a reset the appended flag survives only while the dataset is still inserting, since
    // otherwise that blank record is no longer pending.
    if (m_gridAppended && (!dataSet() || dataSet()->state() != TDataSet::State::Insert))
        m_gridAppended = false;
    applyColumnSettings();
}

// Puts the current cell on the dataset's 1-based current record, keeping the current column, or
// the first visible column when that one is hidden, or column 0. m_following stops currentChanged
// from moving the dataset back, and restoring its old value allows nested calls.
void TDBGrid::followDataSet()
{
    const TDataSet *ds = dataSet();
    if (!ds || !ds->active())
        return;
    const int row = ds->recNo() - 1;
    const QModelIndex current = currentIndex();
    // A record outside the model's rows leaves the current cell where it is; only the indicator
    // repaints.
    if (row < 0 || row >= m_model->rowCount()) {
        m_indicator->viewport()->update();
        return;
    }
    if (current.isValid() && current.row() == row)
        return;
    int col = current.isValid() ? current.column() : -1;
    if (col < 0 || isColumnHidden(col))
        col = firstVisibleColumn();
    if (col < 0)
        col = 0;
    const bool was = m_following;
    m_following = true;
    selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::ClearAndSelect);
    m_following = was;
    m_indicator->viewport()->update();
}

void TDBGrid::onDataSetCurrent(int)
{
    // While the grid itself moves the dataset, currentChanged calls followDataSet once the move is
    // done.
    if (m_moving)
        return;
    followDataSet();
}

// Returns true when there is nothing to move, otherwise RunGuarded's result. An untouched blank
// record is cancelled first. Because that removes its row, a target below it moves up one: with a
// blank inserted at row 3 and a click on row 6, the old row 6 is row 5 after the cancel.
bool TDBGrid::moveToRow(int row)
{
    TDataSet *ds = dataSet();
    if (!ds || !ds->active())
        return true;
    const int dsRow = ds->recNo() - 1;
    if (row == dsRow)
        return true;
    return RunGuarded([&] {
        // A blank record the grid appended and nobody typed into goes away again when left.
        if (ds->state() == TDataSet::State::Insert && m_gridAppended && !m_appendedTouched) {
            m_gridAppended = false;
            ds->cancel();
            if (row > dsRow)
                --row;
        }
        // Leaving the row always ends the grid's claim on an appended record, whether or not it
        // was typed into.
        m_gridAppended = false;
        if (row >= 0 && row < ds->recordCount())
            ds->setRecNo(row + 1); // posts the record being left
    });
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    m_indicator->viewport()->update();
    // Changes the grid makes while following or moving, and an invalid index, do not move the
    // dataset.
    if (m_following || m_moving || !current.isValid())
        return;
    m_moving = true;
    moveToRow(current.row());
    m_moving = false;
    // Lines the view up with wherever the dataset actually landed, e.g. still on the old record
    // when posting failed, or one row up after a cancel.
    followDataSet();
}

// Does not add a second blank line while an untouched one is current. The column is remembered
// before the append moves the current cell.
void TDBGrid::appendRecordAndEdit()
{
    TDataSet *ds = dataSet();
    if (!ds || !ds->active())
        return;
    if (ds->state() == TDataSet::State::Insert && m_gridAppended && !m_appendedTouched)
        return; // already on a fresh line
    const int col = currentIndex().isValid() ? currentIndex().column() : firstVisibleColumn();
    const bool ok = RunGuarded([&] {
        ds->checkBrowseMode();
        ds->append();
    });
    if (!ok)
        return;
    m_gridAppended = true;
    m_appendedTouched = false;
    followDataSet();
    // Start the new line in its first editable column.
    for (int c : visibleColumns()) {
        const QModelIndex idx = m_model->index(ds->recNo() - 1, c);
        if (cellEditable(idx)) {
            setCurrentIndex(idx);
            return;
        }
    }
    if (col >= 0)
        setCurrentIndex(m_model->index(ds->recNo() - 1, col));
}

// Walks up from the focused widget to the grid looking for a widget whose "gridEditor" property is
// true, then falls back to a visible direct child of the viewport that has that property.
static QWidget *OpenEditorOf(const TDBGrid *grid)
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w->property("gridEditor").toBool())
            return w;
        if (w == grid)
            break;
    }
    // The editor may not hold the focus (the window's tool bar was used).
    for (QWidget *w : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->property("gridEditor").toBool() && w->isVisible())
            return w;
    return nullptr;
}

// Returns true when no editor is open. Otherwise it writes the editor's value into the model, and
// a non-empty lastError means the value was refused: the editor then stays open so the user can
// correct it.
bool TDBGrid::commitOpenEditor()
{
    if (!editorOpen())
        return true;
    QWidget *editor = OpenEditorOf(this);
    if (!editor)
        return true;
    commitData(editor);
    const bool ok = m_model->lastError().isEmpty();
    if (ok)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    return ok;
}

// Closes an open editor and throws away its value.
void TDBGrid::closeOpenEditor()
{
    if (!editorOpen())
        return;
    if (QWidget *editor = OpenEditorOf(this))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Moves the current cell for Enter and Tab. When some cell in the current row is editable, only
// editable cells are targets; otherwise any visible cell is. E.g. with visible columns 0, 2 and 3,
// column 2 read-only and the current cell in column 0, Enter goes to column 3.
void TDBGrid::moveToNextColumn(bool forward)
{
    const QList<int> columns = visibleColumns();
    if (columns.isEmpty() || m_model->rowCount() == 0)
        return;
    QModelIndex current = currentIndex();
    if (!current.isValid()) {
        setCurrentIndex(m_model->index(0, columns.first()));
        return;
    }
    bool anyEditable = false;
    for (int c : columns)
        anyEditable = anyEditable || cellEditable(m_model->index(current.row(), c));
    auto target = [&](int row, int c) { return !anyEditable || cellEditable(m_model->index(row, c)); };

    const int pos = int(columns.indexOf(current.column()));
    const int row = current.row();
    if (forward) {
        for (int i = pos + 1; i < columns.size(); ++i)
            if (target(row, columns.at(i))) {
                setCurrentIndex(m_model->index(row, columns.at(i)));
                return;
            }
        // Past the last target the cell moves to the first target of the next row; when that row
        // has none, the cell stays where it is.
        if (row + 1 < m_model->rowCount()) {
            for (int c : columns)
                if (target(row + 1, c)) {
                    setCurrentIndex(m_model->index(row + 1, c));
                    return;
                }
            return;
        }
        // On the last row the grid may grow a record, but only when the current row had something
        // to edit.
        if (m_autoAppend && anyEditable)
            appendRecordAndEdit();
        return;
    }
    for (int i = pos - 1; i >= 0; --i)
        if (target(row, columns.at(i))) {
            setCurrentIndex(m_model->index(row, columns.at(i)));
            return;
        }
    // Going back past the first target moves to the last target of the previous row.
    if (row > 0)
        for (int i = int(columns.size()) - 1; i >= 0; --i)
            if (target(row - 1, columns.at(i))) {
                setCurrentIndex(m_model->index(row - 1, columns.at(i)));
                return;
            }
}

// With m_tabLeavesRow set, Tab on the last editable column, or Backtab on the first, passes focus
// to the next or previous widget. The forward loop keeps the last editable column it sees; the
// backward loop stops at the first. A row with no editable cell returns false.
bool TDBGrid::tabOutOfRow(bool forward)
{
    const QModelIndex current = currentIndex();
    if (!m_tabLeavesRow || !current.isValid())
        return false;
    const QList<int> columns = visibleColumns();
    int edge = -1;
    for (int c : columns)
        if (cellEditable(m_model->index(current.row(), c))) {
            if (edge < 0 || forward)
                edge = c;
            if (!forward)
                break;
        }
    if (edge < 0 || current.column() != edge)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(forward);
}

void TDBGrid::afterEditorKey(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveToNextColumn(true);
        break;
    case Qt::Key_Tab:
        if (!tabOutOfRow(true))
            moveToNextColumn(true);
        break;
    case Qt::Key_Backtab:
        if (!tabOutOfRow(false))
            moveToNextColumn(false);
        break;
    // The key is replayed without modifiers, so for example Ctrl+Down acts like a plain Down.
    default: {
        // Up, Down and the page keys leave the cell as they would in browsing.
        QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier);
        keyPressEvent(&again);
        break;
    }
    }
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    TDataSet *ds = dataSet();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const QModelIndex current = currentIndex();
    // Growing the grid needs auto-append, a writable grid and an open, modifiable dataset.
    const bool canAppend = m_autoAppend && !m_readOnly && ds && ds->active() && ds->canModify;
    // A list that selects whole rows is for picking a record, as in a dialog's list: Enter
    // acts on the row (the dialog's default button) and Tab moves on to the other controls.
    if (selectionBehavior() == SelectRows && !editorOpen()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (current.isValid())
                Q_EMIT activated(current);
            // Ignoring the event passes it to the parent, e.g. a dialog's default button.
            event->ignore();
            return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            event->ignore();
            return;
        default:
            break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter on a column with a button asks for the button's action instead of moving on.
        if (ctrl && current.isValid()) {
            const TGridColumn *settings = findColumn(current.column());
            if (settings && settings->button) {
                Q_EMIT editButtonClicked(current.row(), columnFieldName(current.column()));
                return;
            }
        }
        moveToNextColumn(true);
        return;
    case Qt::Key_Tab:
        if (ctrl) {
            // Tab moves from cell to cell; Ctrl+Tab is the way out to the window's buttons.
            QAbstractScrollArea::focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
            return;
        }
        if (!tabOutOfRow(true))
            moveToNextColumn(true);
        return;
    case Qt::Key_C:
    case Qt::Key_Insert:
        // Ctrl+C and Ctrl+Insert copy the current cell's display text; a plain C goes on to the
        // base class, which may start an edit.
        if (ctrl && current.isValid()) {
            QGuiApplication::clipboard()->setText(current.data().toString());
            return;
        }
        if (event->key() == Qt::Key_C)
            break;
        // A plain Insert inserts a record at the current position and treats it like an appended
        // one, so leaving it untouched cancels it again.
        if (m_allowInsert && !m_readOnly && ds && ds->active() && ds->canModify && event->modifiers() == Qt::NoModifier) {
            if (RunGuarded([&] {
                    ds->checkBrowseMode();
                    ds->insert();
                })) {
                m_gridAppended = true;
                m_appendedTouched = false;
                followDataSet();
            }
            return;
        }
        break;
    case Qt::Key_Backtab:
        if (ctrl) {
            QAbstractScrollArea::focusNextPrevChild(false);
            return;
        }
        if (!tabOutOfRow(false))
            moveToNextColumn(false);
        return;
    case Qt::Key_Escape:
        // Escape cancels the dataset's pending edit or insert and drops the appended flag; with
        // nothing pending it goes to the base class.
        if (ds && ds->isEditing()) {
            RunGuarded([&] { ds->cancel(); });
            m_gridAppended = false;
            followDataSet();
            return;
        }
        break;
    case Qt::Key_Down:
        // Down on the last row, or in an empty grid, appends a record instead of stopping at the
        // bottom.
        if (canAppend && !ctrl && (m_model->rowCount() == 0 || (current.isValid() && current.row() == m_model->rowCount() - 1))) {
            appendRecordAndEdit();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (ctrl && m_allowDelete && !m_readOnly && ds) {
            // followDataSet then moves the current cell to whichever record is current after the
            // delete.
            RunGuarded([&] { DeleteWithConfirm(*ds); }); // a window's before-delete may abandon it
            followDataSet();
            return;
        }
        break;
    default:
        // Typing into an empty grid that may grow starts its first record.
        if (m_model->rowCount() == 0 && canAppend && !event->text().isEmpty() && event->text().at(0).isPrint()) {
            appendRecordAndEdit();
            if (currentIndex().isValid())
                edit(currentIndex(), QAbstractItemView::AnyKeyPressed, event);
            return;
        }
        break;
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// geometry: headers, indicator, footer and the scroll ranges around a viewport that leaves
// room for the footer

void TDBGrid::updateGeometries()
{
    // Setting the margins and geometries can call back into this method, so m_inGeometry makes
    // such nested calls return at once.
    if (m_inGeometry)
        return;
    m_inGeometry = true;
    const bool vHidden = verticalHeader()->isHidden();
    const bool hHidden = horizontalHeader()->isHidden();
    const int left = vHidden ? 0 : std::clamp(verticalHeader()->sizeHint().width(), verticalHeader()->minimumWidth(),
                                              verticalHeader()->maximumWidth());
    const int top = hHidden ? 0 : std::clamp(horizontalHeader()->sizeHint().height(),
                                             horizontalHeader()->minimumHeight(), horizontalHeader()->maximumHeight());
    const int bottom = m_footerVisible ? m_footer->footerHeight() : 0;
    // The viewport leaves room for the indicator on the left, the titles on top and the footer
    // below.
    setViewportMargins(left, top, 0, bottom);

    const QRect vg = viewport()->geometry();
    verticalHeader()->setGeometry(vg.left() - left, vg.top(), left, vg.height());
    horizontalHeader()->setGeometry(vg.left(), vg.top() - top, vg.width(), top);
    if (auto *corner = findChild<TGridCorner *>(QStringLiteral("gridCorner"), Qt::FindDirectChildrenOnly)) {
        corner->setGeometry(vg.left() - left, vg.top() - top, left, top);
        corner->setVisible(left > 0 && top > 0);
    }
    if (m_footerVisible) {
        // The footer spans the indicator's width plus the viewport, directly under the viewport.
        m_footer->setGeometry(vg.left() - left, vg.bottom() + 1, vg.width() + left, bottom);
        m_footer->raise();
    }

    QSize size = viewport()->size();
    const QSize max = maximumViewportSize();
    const int hLength = horizontalHeader()->length();
    const int vLength = verticalHeader()->length();
    // When the whole content fits in the viewport's size without scroll bars, that larger size is
    // used so the ranges come out zero and the bars can go.
    if (max.width() >= hLength && max.height() >= vLength)
        size = max;
    const int rowStep = std::max(1, verticalHeader()->defaultSectionSize());
    verticalScrollBar()->setSingleStep(rowStep);
    // A page is the viewport height less one row, so one row stays in view: e.g. a height of 200
    // with 22-pixel rows gives a page step of 178.
    verticalScrollBar()->setPageStep(std::max(rowStep, size.height() - rowStep));
    verticalScrollBar()->setRange(0, std::max(0, vLength - size.height()));
    horizontalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setPageStep(size.width());
    horizontalScrollBar()->setRange(0, std::max(0, hLength - size.width()));

    // QAbstractItemView's version is called rather than QTableView's, which would place the
    // headers and set the scroll ranges again.
    QAbstractItemView::updateGeometries();
    m_inGeometry = false;

    // Refits only after the guard is released, and only when the viewport width differs from the
    // width last fitted.
    if (m_autoFit && !m_fitting && viewport()->width() != m_lastFitWidth)
        fitColumnsToWidth();
}

void TDBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (m_autoFit)
        fitColumnsToWidth();
}

void TDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Horizontal scrolling shifts the columns, so the footer repaints to keep its sums under them.
    if (dx != 0 && m_footerVisible)
        m_footer->update();
}

QSize TDBGrid::minimumSizeHint() const { return QSize(120, 80); }

bool TDBGrid::viewportEvent(QEvent *event)
{
    // A text cut off by its column shows whole in a tool tip.
    if (event->type() == QEvent::ToolTip) {
        // A hook's non-empty tip wins. Otherwise the cell's text is shown when it is wider than
        // the cell less 6 pixels of padding. Every tool tip event is taken here, so the base class
        // never shows its own.
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (m_toolTipHook && index.isValid())
            if (const TField *f = columnField(index.column())) {
                const QString tip = m_toolTipHook(index.row(), *f);
                if (!tip.isEmpty()) {
                    QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
                    return true;
                }
            }
        const QString text = index.data().toString();
        if (index.isValid() && fontMetrics().horizontalAdvance(text) > visualRect(index).width() - 6)
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

// ---------------------------------------------------------------------------------------------
// widths

void TDBGrid::setAutoFitColWidths(bool on)
{
    m_autoFit = on;
    // Forgetting the last fitted width makes the next fit run even at an unchanged width; turning
    // auto-fit off brings back the design widths.
    m_lastFitWidth = -1;
    if (on)
        fitColumnsToWidth();
    else
        applyColumnSettings();
}

void TDBGrid::setStretchColumn(const QString &fieldName)
{
    m_stretchColumn = fieldName;
    // A new stretch column means a new fit even when the viewport width has not changed.
    m_lastFitWidth = -1;
    if (m_autoFit)
        fitColumnsToWidth();
}

void TDBGrid::fitColumnsToWidth()
{
    const QList<int> columns = visibleColumns();
    const int available = viewport()->width();
    if (columns.isEmpty() || available <= 0)
        return;
    // With a visible stretch column, the other columns get their design widths (at least
    // kMinFitWidth) and the stretch column takes the rest, but never less than its own design
    // width, so the total may exceed the viewport and scroll.
    const int stretch = m_stretchColumn.isEmpty() ? -1 : columnOf(m_stretchColumn);
    if (stretch >= 0 && columns.contains(stretch)) {
        m_fitting = true;
        int others = 0;
        for (int c : columns)
            if (c != stretch) {
                const int width = std::max(column(c).width, kMinFitWidth);
                m_header->resizeSection(c, width);
                others += width;
            }
        m_header->resizeSection(stretch, std::max({column(stretch).width, kMinFitWidth, available - others}));
        m_fitting = false;
        m_lastFitWidth = available;
        m_footer->update();
        return;
    }
    // Otherwise every column is scaled by available / total, and the last one takes what is left
    // so rounding leaves no gap: design widths 100, 200, 100 in 800 pixels give 200, 400 and 800 -
    // 600 = 200.
    double total = 0;
    for (int c : columns)
        total += std::max(column(c).width, kMinFitWidth);
    m_fitting = true;
    int used = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const int design = std::max(column(columns.at(i)).width, kMinFitWidth);
        int width = i + 1 == columns.size() ? available - used : int(std::lround(design * available / total));
        // The minimum can push the total past the viewport, e.g. when there are many narrow
        // columns.
        width = std::max(width, kMinFitWidth);
        m_header->resizeSection(columns.at(i), width);
        used += width;
    }
    m_fitting = false;
    m_lastFitWidth = available;
    m_footer->update();
}

// Writes one entry per field name under this grid's key. A visible column that is not stretching
// saves its current header size; a hidden or stretching column saves its design width, or the
// view's width when it has no settings. sync writes the file at once.
void TDBGrid::saveColumnWidths(const QString &key) const
{
    QSettings settings(GridLayoutFile(), QSettings::IniFormat);
    settings.beginGroup(key);
    for (int c = 0; c < columnCount(); ++c) {
        const QString name = columnFieldName(c);
        const TGridColumn *col = findColumn(c);
        // The stretching column keeps its own width: what it takes from a wide window is no
        // width to insist on in a narrower one.
        const bool stretching = m_autoFit && !m_stretchColumn.isEmpty() && name.compare(m_stretchColumn, Qt::CaseInsensitive) == 0;
        const int width = !isColumnHidden(c) && !stretching ? m_header->sectionSize(c) : (col ? col->width : columnWidth(c));
        settings.setValue(name, width);
    }
    settings.endGroup();
    settings.sync();
}

// Only positive whole-number entries replace a design width; fields missing from the file keep
// theirs. The settings are applied once, and only when some entry was read.
void TDBGrid::restoreColumnWidths(const QString &key)
{
    QSettings settings(GridLayoutFile(), QSettings::IniFormat);
    settings.beginGroup(key);
    bool any = false;
    for (int c = 0; c < columnCount(); ++c) {
        const QString name = columnFieldName(c);
        bool ok = false;
        const int width = settings.value(name).toInt(&ok);
        if (ok && width > 0) {
            column(c).width = width;
            any = true;
        }
    }
    settings.endGroup();
    if (any)
        applyColumnSettings();
}
