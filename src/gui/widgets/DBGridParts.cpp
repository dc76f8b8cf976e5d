/*
 * The drawn parts of the data grid and its cell editing. A title header paints one- or two-level
 * captions, shared bands and sort arrows, and turns plain left clicks into titleClicked calls. A
 * row indicator marks the dataset's current record and its state, and a footer paints sums or
 * fixed text under the columns. The delegate paints cells in the grid's colours, toggles yes/no
 * boxes and picks a combo, ellipsis or line editor per column. Its event filter catches the
 * editor's keys: Enter, Tab and the movement keys commit through commit(), close the editor and
 * hand the key to the grid's afterEditorKey. A refused value keeps the editor open with its text
 * selected.
 */
#include "gui/widgets/DBGridParts.h"
#include "gui/widgets/DBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QToolButton>

namespace {

// Paints a raised middle header section in the widget's own style, so the title bands, indicator,
// footer cells and corner all look like the same header.
void DrawHeaderBackground(const QWidget *w, QPainter *p, const QRect &r)
{
    QStyleOptionHeader opt;
    opt.initFrom(w);
    opt.rect = r;
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    opt.position = QStyleOptionHeader::Middle;
    opt.orientation = Qt::Horizontal;
    w->style()->drawControl(QStyle::CE_HeaderSection, &opt, p, w);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TGridTitleHeader

TGridTitleHeader::TGridTitleHeader(TDBGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionsMovable(false);
    setDefaultAlignment(Qt::AlignCenter);
    setMinimumSectionSize(4);
}

// Only a real change redraws and asks for a new layout, because sizeHint's height depends on the
// level count.
void TGridTitleHeader::setLevels(int levels)
{
    if (levels == m_levels)
        return;
    m_levels = levels;
    updateGeometry();
    viewport()->update();
}

// One caption line is the font height plus 6 pixels of padding: a 13-pixel font gives 19, so two
// levels make sizeHint 2*19+1 = 39 pixels high.
int TGridTitleHeader::lineHeight() const { return fontMetrics().height() + 6; }

QSize TGridTitleHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(m_levels * lineHeight() + 1);
    return s;
}

// Looks a few pixels to the left and to the right of the point; if the two sides fall in different
// sections, the point is on a border. For example, with a margin of 5 and a border at x=100, a
// press at 98 tests 93 (column 0) and 103 (column 1).
bool TGridTitleHeader::nearBorder(const QPoint &pos) const
{
    // Where the header offers to resize a column, a press is a drag, never a title click.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this) + 1;
    return logicalIndexAt(pos.x() - margin) != logicalIndexAt(pos.x() + margin);
}

void TGridTitleHeader::mousePressEvent(QMouseEvent *event)
{
    // Kept for mouseReleaseEvent, which decides from them whether the press and release form a
    // title click.
    m_pressPos = event->position().toPoint();
    m_pressOnBorder = nearBorder(m_pressPos);
    QHeaderView::mousePressEvent(event);
}

void TGridTitleHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // The click signal does not carry the modifiers; a Ctrl+click adds a sort column.
    const QPoint pos = event->position().toPoint();
    const int section = logicalIndexAt(pos);
    // A title click must use the left button, must not start on a border, must move no more than
    // the drag distance, and must end over the same valid section. A column resize or a drag that
    // ends elsewhere therefore never changes the sort markers.
    const bool click = event->button() == Qt::LeftButton && !m_pressOnBorder
                       && (pos - m_pressPos).manhattanLength() <= QApplication::startDragDistance()
                       && section >= 0 && section == logicalIndexAt(m_pressPos);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The base class finishes its own release handling before the grid reacts to the click.
    QHeaderView::mouseReleaseEvent(event);
    if (click)
        m_grid->titleClicked(section, modifiers);
}

void TGridTitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    // Each section clips to its own rect. A band wider than the section is then drawn only in that
    // section's slice.
    painter->setClipRect(rect, Qt::IntersectClip);
    drawCell(painter, rect, logicalIndex);
    painter->restore();
}

void TGridTitleHeader::drawCell(QPainter *painter, const QRect &rect, int logical) const
{
    const QString title = m_grid->columnTitle(logical);
    const QString upper = TDBGrid::upperTitle(title);
    QRect lowerRect = rect;
    // A band is drawn only when the header shows more than one level and the caption has an upper
    // part; a one-level caption fills the whole height.
    if (m_levels > 1 && !upper.isEmpty()) {
        // The band: one cell across every adjacent column with the same upper title, drawn in
        // pieces by each column so that partial repaints agree.
        const QPair<int, int> band = m_grid->bandRange(logical);
        // bandRange returns visual indexes; they are turned into sections so their viewport
        // positions and sizes give the band's left and right edges.
        const int first = logicalIndex(band.first);
        const int last = logicalIndex(band.second);
        const int left = sectionViewportPosition(first);
        const int right = sectionViewportPosition(last) + sectionSize(last);
        // The band takes one level's share of the height: with a height of 39 and 2 levels, the
        // band is 19 pixels and the lower caption starts 19 pixels down.
        const int half = rect.height() / m_levels;
        const QRect bandRect(left, rect.top(), right - left, half);
        DrawHeaderBackground(this, painter, bandRect);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(bandRect.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                          fontMetrics().elidedText(upper, Qt::ElideRight, bandRect.width() - 4));
        lowerRect.setTop(rect.top() + half);
    }
    DrawHeaderBackground(this, painter, lowerRect);

    QRect textRect = lowerRect.adjusted(3, 1, -3, -1);
    const SortMarker marker = m_grid->sortMarker(logical);
    if (marker != SortMarker::None) {
        // The order number is shown only when more than one column is marked. With two markers,
        // the second column marked shows "2" beside its arrow.
        const int order = m_grid->sortMarkers().size() > 1 ? m_grid->sortMarkerOrder(logical) : 0;
        QFont small = font();
        small.setPointSizeF(std::max(6.0, font().pointSizeF() * 0.75));
        const QFontMetrics sm(small);
        const int arrowW = 8;
        const int numberW = order > 0 ? sm.horizontalAdvance(QString::number(order)) + 1 : 0;
        // The mark takes the arrow's 8 pixels, plus the number's width and 2 pixels, from the
        // right end of the text area. The caption text then ends just left of it.
        const int markW = arrowW + numberW + 2;
        const QRect markRect(textRect.right() - markW + 1, textRect.top(), markW, textRect.height());
        textRect.setRight(markRect.left() - 1);
        const int cy = markRect.center().y();
        const int ax = markRect.left();
        QPainterPath arrow;
        // Up is a triangle with its base below the centre line and its point above; any other
        // marker gets the mirror image.
        if (marker == SortMarker::Up) {
            arrow.moveTo(ax, cy + 3);
            arrow.lineTo(ax + arrowW, cy + 3);
            arrow.lineTo(ax + arrowW / 2.0, cy - 3);
        } else {
            arrow.moveTo(ax, cy - 3);
            arrow.lineTo(ax + arrowW, cy - 3);
            arrow.lineTo(ax + arrowW / 2.0, cy + 3);
        }
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->fillPath(arrow, palette().color(QPalette::Dark));
        painter->setRenderHint(QPainter::Antialiasing, false);
        if (order > 0) {
            painter->setFont(small);
            painter->setPen(palette().color(QPalette::ButtonText));
            painter->drawText(QRect(ax + arrowW + 1, markRect.top(), numberW + 1, markRect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, QString::number(order));
            painter->setFont(font());
        }
    }
    // A one-level caption shows the whole title here; a two-level one shows only the part below
    // the band.
    const QString lower = upper.isEmpty() ? title : TDBGrid::lowerTitle(title);
    painter->setPen(palette().color(QPalette::ButtonText));
    const QFontMetrics fm = fontMetrics();
    // A caption that is too wide wraps only when the lower area is at least two text lines high;
    // otherwise it is cut with an ellipsis on one line.
    if (lowerRect.height() >= 2 * fm.height() && fm.horizontalAdvance(lower) > textRect.width())
        painter->drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, lower);
    else
        painter->drawText(textRect, Qt::AlignCenter, fm.elidedText(lower, Qt::ElideRight, textRect.width()));
}

// ---------------------------------------------------------------------------------------------
// TGridIndicator

TGridIndicator::TGridIndicator(TDBGrid *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
{
    // The indicator only marks rows: its sections cannot be clicked and keep a fixed height.
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(8);
}

// A 14-pixel-wide strip, as tall as the base header would be.
QSize TGridIndicator::sizeHint() const { return QSize(14, QHeaderView::sizeHint().height()); }

void TGridIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    DrawHeaderBackground(this, painter, rect);
    const TDataSet *ds = m_grid->dataSet();
    // Only the current record's section gets a mark. recNo is 1-based and sections are 0-based, so
    // recNo 3 marks section 2.
    if (!ds || !ds->active() || logicalIndex != ds->recNo() - 1)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    const QPoint c = rect.center();
    // The Edit state draws an I-beam, the Insert state an asterisk, and any other state a
    // right-pointing arrow.
    switch (ds->state()) {
    case TDataSet::State::Edit:
        painter->drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
        painter->drawLine(c.x() - 2, c.y() - 4, c.x() + 2, c.y() - 4);
        painter->drawLine(c.x() - 2, c.y() + 4, c.x() + 2, c.y() + 4);
        break;
    case TDataSet::State::Insert:
        painter->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
        break;
    default: {
        QPainterPath arrow;
        arrow.moveTo(c.x() - 2, c.y() - 4);
        arrow.lineTo(c.x() + 3, c.y());
        arrow.lineTo(c.x() - 2, c.y() + 4);
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->fillPath(arrow, palette().color(QPalette::ButtonText));
        break;
    }
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// TGridFooter and the corner

TGridFooter::TGridFooter(TDBGrid *grid) : QWidget(grid), m_grid(grid) {}

// The footer is one text line high plus 8 pixels of padding.
int TGridFooter::footerHeight() const { return fontMetrics().height() + 8; }

void TGridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, palette().color(QPalette::Button));
    const QHeaderView *header = m_grid->horizontalHeader();
    // The footer starts its columns after the row indicator's width, when the indicator is shown,
    // so they line up with the cells above.
    const int left = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
    if (left > 0)
        DrawHeaderBackground(this, &p, QRect(0, 0, left, all.height()));
    // Clipping keeps columns scrolled to the left from painting over the indicator's strip.
    p.setClipRect(QRect(left, 0, all.width() - left, all.height()));
    const QColor line = palette().color(QPalette::Mid);
    const QColor cellBack = palette().color(QPalette::Base);
    // Footer cells follow the visible columns at their current header positions; a section lying
    // wholly outside the footer is skipped.
    for (int column : m_grid->visibleColumns()) {
        const int x = left + header->sectionViewportPosition(column);
        const int w = header->sectionSize(column);
        if (x + w < left || x > all.width())
            continue;
        const QRect cell(x, 0, w, all.height());
        p.fillRect(cell.adjusted(0, 1, 0, 0), cellBack);
        p.setPen(line);
        p.drawLine(cell.topLeft(), cell.topRight());
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        const QString text = m_grid->footerText(column);
        // A column with no footer text still gets its cell background and grid lines.
        if (text.isEmpty())
            continue;
        const TGridColumn *settings = m_grid->findColumn(column);
        const bool sum = settings && settings->footerKind == FooterKind::Sum;
        p.setPen(palette().color(QPalette::Text));
        // A sum is never cut: in a narrow size column it takes the cell's padding and then
        // smaller type before it would be elided.
        QRect textRect = cell.adjusted(4, 1, -4, 0);
        QFont font = this->font();
        // When the text does not fit, the cell padding shrinks first. The font is then scaled in
        // steps of 0.05 from 0.95 down to about 0.6: a 9-point font tries 8.55, then 8.1, and so
        // on. A font with neither a point size nor a pixel size is not scaled.
        if (QFontMetrics(font).horizontalAdvance(text) > textRect.width()) {
            textRect = cell.adjusted(1, 1, -2, 0);
            const qreal points = font.pointSizeF();
            const int pixels = font.pixelSize();
            for (qreal scale = 0.95; scale >= 0.6 && QFontMetrics(font).horizontalAdvance(text) > textRect.width(); scale -= 0.05) {
                if (points > 0)
                    font.setPointSizeF(points * scale);
                else if (pixels > 0)
                    font.setPixelSize(std::max(1, int(pixels * scale)));
                else
                    break;
            }
        }
        const int needed = QFontMetrics(font).horizontalAdvance(text);
        // The resize is queued so that the header does not change size during this paint. std::max
        // keeps any width the column has gained since then.
        if (sum && needed > textRect.width()) {
            // Still too wide in the smallest type: the column grows to its sum (after this paint).
            QHeaderView *columns = m_grid->horizontalHeader();
            const int width = needed + 4;
            QMetaObject::invokeMethod(
                m_grid, [columns, column, width] { columns->resizeSection(column, std::max(columns->sectionSize(column), width)); },
                Qt::QueuedConnection);
        }
        // The scaled font stays in the painter for the next cells' text; each cell starts again
        // from the widget's font.
        p.setFont(font);
        // (elidedText may cut a text that just fits: only a text too wide goes through it)
        p.drawText(textRect, (sum ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter,
                   needed <= textRect.width() ? text : QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
    }
    // The bottom line is drawn with clipping off, so it also runs under the indicator strip.
    p.setClipping(false);
    p.setPen(line);
    p.drawLine(all.bottomLeft(), all.bottomRight());
}

// The corner between the row indicator and the title header only gets the header background.
void TGridCorner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawHeaderBackground(this, &p, rect());
}

// ---------------------------------------------------------------------------------------------
// TEllipsisEditor

TEllipsisEditor::TEllipsisEditor(QWidget *parent) : QWidget(parent)
{
    // A line edit with no margins takes the spare width, and a "..." button sits on its right. The
    // focus proxy sends the widget's focus to the text, and a button press is passed on as
    // buttonClicked.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    // Clicking the button leaves the keyboard focus in the text.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    setAutoFillBackground(true);
    connect(m_button, &QToolButton::clicked, this, &TEllipsisEditor::buttonClicked);
}

// ---------------------------------------------------------------------------------------------
// TGridDelegate

TGridDelegate::TGridDelegate(TDBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// A 13-pixel box centred in the cell. For a cell at x 100 that is 60 wide, the centre is 129, so
// the box spans x 123 to 135.
QRect TGridDelegate::checkRect(const QStyleOptionViewItem &option)
{
    const int size = 13;
    return QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2, size, size);
}

// The cell is filled with the grid's own background, then the selection, focus and hover states
// are removed so the style paints no highlight over it. The grid's foreground serves as both the
// normal and the highlighted text colour.
void TGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QColor back = m_grid->cellBackground(index);
    const QColor fore = m_grid->cellForeground(index);
    painter->fillRect(opt.rect, back);
    opt.backgroundBrush = Qt::NoBrush;
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    opt.palette.setColor(QPalette::Text, fore);
    opt.palette.setColor(QPalette::HighlightedText, fore);
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
        // Yes/no cells: one centred box, no text.
        QStyleOptionViewItem box = opt;
        // The box keeps the normal colours: the style draws the tick in the text colour, and
        // the white text of a selected row would leave a white tick in a white box.
        box.palette = option.palette;
        box.rect = checkRect(opt);
        box.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
        return;
    }
    // A 1-pixel inset on each side keeps the text off the grid lines.
    opt.rect = opt.rect.adjusted(1, 0, -1, 0);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

bool TGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    // Only checkable cells are handled here; every other event goes back to the base handling.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        // A release inside the box, widened by 3 pixels on each side, toggles it; a release
        // elsewhere in the cell does not.
        toggle = me->button() == Qt::LeftButton && checkRect(option).adjusted(-3, -3, 3, 3).contains(me->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        return true; // a double click on the box is two toggles, not an editor
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Space or Select toggles the box of the current cell from the keyboard.
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    }
    if (!toggle)
        return false;
    // Writes the opposite of the stored state through the model. The box repaints from the model's
    // new data.
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

QWidget *TGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const TGridColumn *settings = m_grid->findColumn(index.column());
    const TField *field = m_grid->columnField(index.column());
    // The column's own pick list wins; an empty one falls back to the field's list. Any non-empty
    // list gives an editable combo that never adds typed text to its items.
    QStringList pick = settings ? settings->pickList : QStringList();
    if (pick.isEmpty() && field)
        pick = field->pickList;
    const bool numeric = field && field->isNumeric();
    if (!pick.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setMaxVisibleItems(20);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(pick);
        combo->setFrame(false);
        combo->setProperty("gridEditor", true);
        return combo;
    }
    if (settings && settings->button) {
        auto *editor = new TEllipsisEditor(parent);
        if (numeric)
            editor->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A persistent index follows the cell if rows are inserted or removed while the window
        // handles the button. Its validity is checked before the signal and again after it.
        const QPersistentModelIndex at(index);
        TDBGrid *grid = m_grid;
        connect(editor, &TEllipsisEditor::buttonClicked, grid, [grid, at, editor, this] {
            if (!at.isValid())
                return;
            Q_EMIT grid->editButtonClicked(at.row(), grid->columnFieldName(at.column()));
            // The window may have written the field meanwhile: show what it holds now.
            if (at.isValid() && !editor->lineEdit()->isModified())
                setEditorData(editor, at);
        });
        // The inner line edit holds the focus, so its keys must reach this delegate's filter;
        // eventFilter climbs from it to the widget marked gridEditor.
        editor->lineEdit()->installEventFilter(const_cast<TGridDelegate *>(this));
        editor->setProperty("gridEditor", true);
        return editor;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (numeric)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (field && field->dataType() == FieldType::String && field->size() > 0)
        edit->setMaxLength(field->size());
    // The gridEditor property marks the editor's top widget; eventFilter uses it to treat key
    // presses on child widgets as the editor's own.
    edit->setProperty("gridEditor", true);
    return edit;
}

void TGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant v = index.data(Qt::EditRole);
    // Dates are shown as year.month.day; every other value uses its plain text form.
    const QString text = v.metaType().id() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy.MM.dd"))
                                                              : v.toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A combo has no modified flag, so the text it opened with is kept to detect a change in
        // setModelData.
        combo->setProperty("originalText", text);
        combo->setEditText(text);
        // As in a plain cell, the first key typed replaces what the cell held.
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
    } else if (auto *ellipsis = qobject_cast<TEllipsisEditor *>(editor)) {
        ellipsis->lineEdit()->setText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
    }
}

void TGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    bool modified = false;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        text = combo->currentText();
        // The combo counts as changed only when its text differs from the text it opened with. The
        // line editors use their own modified flag.
        modified = text != combo->property("originalText").toString();
    } else if (auto *ellipsis = qobject_cast<TEllipsisEditor *>(editor)) {
        text = ellipsis->lineEdit()->text();
        modified = ellipsis->lineEdit()->isModified();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        text = edit->text();
        modified = edit->isModified();
    }
    // An unchanged editor writes nothing, so leaving a cell without typing never puts the record
    // into editing.
    if (!modified)
        return;
    // Empty text is stored as a null value. The setData result is kept in commitFailed for
    // commit() to read.
    const bool ok = model->setData(index, text.isEmpty() ? QVariant() : QVariant(text), Qt::EditRole);
    editor->setProperty("commitFailed", !ok);
    // After a successful write, the editor's change mark is reset, so a second commit of the same
    // text writes nothing.
    if (ok) {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setModified(false);
        else if (auto *ellipsis = qobject_cast<TEllipsisEditor *>(editor))
            ellipsis->lineEdit()->setModified(false);
        else if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setProperty("originalText", text);
    }
}

void TGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                         const QModelIndex &) const
{
    // The editor covers the whole cell, grid lines included.
    editor->setGeometry(option.rect);
}

// commitData reaches the view at once, and the view writes the value through setModelData, which
// sets commitFailed. While m_committing is set, a FocusOut caused by an error box does not close
// the editor. When nothing was changed, the result is true.
bool TGridDelegate::commit(QWidget *editor)
{
    editor->setProperty("commitFailed", false);
    m_committing = true;
    Q_EMIT commitData(editor);
    m_committing = false;
    return !editor->property("commitFailed").toBool();
}

// Gives the text line of an editor: the editor itself when it is a line edit, otherwise its first
// child line edit (the combo's or the ellipsis editor's).
static QLineEdit *EditorLine(QWidget *editor)
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit;
    return editor->findChild<QLineEdit *>();
}

bool TGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // The inner line edit of a composite editor has the focus: its events count as the editor's.
    QWidget *editor = qobject_cast<QWidget *>(object);
    // Climbs from the widget that got the event to the one marked gridEditor; events from any
    // other widget get the base handling.
    while (editor && !editor->property("gridEditor").toBool())
        editor = editor->parentWidget();
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);

    if (event->type() == QEvent::FocusOut && (m_committing || !editor->isVisible()))
        return false; // an error box took the focus (keep the editor), or the editor is closed already
    // Of the events that are not key presses, only those of the editor widget itself and any
    // FocusOut go to the base filter. The inner widgets' other events pass through untouched.
    if (event->type() != QEvent::KeyPress) {
        if (object == editor || event->type() == QEvent::FocusOut)
            return QStyledItemDelegate::eventFilter(editor, event);
        return false;
    }

    auto *key = static_cast<QKeyEvent *>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    auto *combo = qobject_cast<QComboBox *>(editor);
    // Commits the value. On refusal, the text is selected so typing replaces it, and the editor
    // stays open. On success, the editor closes without a hint and the grid moves as the key asks.
    auto finish = [&](int movement) {
        if (!commit(editor)) {
            if (QLineEdit *line = EditorLine(editor))
                line->selectAll();
            return true;
        }
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_grid->afterEditorKey(movement, modifiers);
        return true;
    };
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter in an ellipsis cell presses its button instead of committing.
        if (ctrl) {
            if (auto *ellipsis = qobject_cast<TEllipsisEditor *>(editor)) {
                ellipsis->button()->click();
                return true;
            }
        }
        // While a combo's list is open, Enter is left to the list to pick the item.
        if (combo && combo->view() && combo->view()->isVisible())
            return false;
        return finish(Qt::Key_Return);
    case Qt::Key_Tab:
        return finish(Qt::Key_Tab);
    case Qt::Key_Backtab:
        return finish(Qt::Key_Backtab);
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (combo)
            return false; // the drop-down uses them
        return finish(key->key());
    case Qt::Key_Escape:
        // Escape closes the editor without writing anything to the model.
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    default:
        // All other keys reach the editor as typed text.
        return false;
    }
}
