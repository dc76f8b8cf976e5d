/*
 * Free functions that set up TDBGrid columns, footers and sorting. SetupGridColumns first hides
 * every column, then shows and decorates those whose field the attribute table lists. Each
 * sum-footer function sets every column to Sum or None and then writes the caption into the first
 * visible column. That caption replaces whatever that column was given, a Sum included. The
 * read-only and sort helpers only look up columns or pass the grid's sort markers on to the core
 * sort functions.
 */
#include "gui/widgets/GridSetup.h"

void EnableTitleButtons(TDBGrid &grid) { grid.setTitleButtons(true); }

void SetupGridColumns(TDBGrid &grid, const TFieldArr &arr, bool keepWidths, bool autoFit)
{
    grid.setTitleButtons(true);
    grid.setSortLocal(true);
    for (int c = 0; c < grid.columnCount(); ++c) {
        TGridColumn &column = grid.column(c);
        // Hiding first means a column whose field is missing from the table stays hidden, and the
        // continue leaves its title, buttons and width untouched.
        column.visible = false;
        const TFieldAttrib *attrib = FindFieldAttrib(arr, grid.columnFieldName(c));
        if (!attrib)
            continue;
        // A field hidden by the field-visibility settings (cost prices kept from other
        // operators) stays hidden whatever the window's column table says.
        const TField *field = grid.columnField(c);
        // Both flags must hold, so an attribute marked visible over a field with visible off stays
        // hidden. A column with no field follows the attribute alone.
        column.visible = attrib->visible && (!field || field->visible);
        column.title = attrib->caption;
        column.button = attrib->button;
        column.highlight = attrib->highlight;
        if (!keepWidths)
            column.width = attrib->width;
    }
    grid.refreshColumns();
    grid.setAutoFitColWidths(autoFit);
}

namespace {
void PutCaption(TDBGrid &grid)
{
    // A negative index means no column is visible, so no caption is placed.
    const int first = grid.firstVisibleColumn();
    if (first >= 0)
        grid.setFooter(first, FooterKind::Text, kFooterCaption);
}
} // namespace

void SumFooterAll(TDBGrid &grid)
{
    grid.setTitleButtons(true);
    for (int c = 0; c < grid.columnCount(); ++c) {
        const TField *f = grid.columnField(c);
        // A column without a field gets no footer.
        grid.setFooter(c, f && f->isNumeric() ? FooterKind::Sum : FooterKind::None);
    }
    PutCaption(grid);
}

void SumFooterFields(TDBGrid &grid, const QStringList &fieldNames)
{
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setFooter(c, fieldNames.contains(grid.columnFieldName(c), Qt::CaseInsensitive) ? FooterKind::Sum
                                                                                             : FooterKind::None);
    PutCaption(grid);
}

void SumFooterExcept(TDBGrid &grid, const QStringList &fieldNames)
{
    for (int c = 0; c < grid.columnCount(); ++c) {
        const TField *f = grid.columnField(c);
        // Column 0 never sums, visible or not. For example, with {"iPrice"}, a numeric iQty in
        // column 2 sums while iPrice does not.
        const bool sum = c > 0 && f && f->isNumeric() && !fieldNames.contains(f->fieldName(), Qt::CaseInsensitive);
        grid.setFooter(c, sum ? FooterKind::Sum : FooterKind::None);
    }
    PutCaption(grid);
}

void SetColumnsReadOnly(TDBGrid &grid, const QStringList &fieldNames, bool readOnly)
{
    for (const QString &name : fieldNames) {
        const int c = grid.columnOf(name);
        // Names that match no column are skipped silently.
        if (c >= 0)
            grid.setColumnReadOnly(c, readOnly);
    }
}

QString SortAdoByMarkers(TDBGrid &grid, TDataSet &ds) { return SortAdoByMarkers(grid.sortMarkers(), ds); }

void SortCdsByMarkers(TDBGrid &grid, TDataSet &ds) { SortCdsByMarkers(grid.sortMarkers(), ds); }
