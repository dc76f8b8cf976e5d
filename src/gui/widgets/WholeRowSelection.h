#pragma once
#include "gui/widgets/DBGrid.h"
#include <QHeaderView>

// Read-only lists mark the whole current row, not only the current cell, so that the record
// the buttons act on is plain to see; the row-indicator column then only repeats the mark and
// goes.
inline void UseWholeRowSelection(TDBGrid &grid)
{
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.verticalHeader()->hide();
    grid.setCellStyleHook([&grid](int row, const TField &, TCellStyle &style) {
        if (row == grid.currentIndex().row()) {
            style.background = QColor(0x2f, 0x80, 0xed); // the console's accent blue
            style.foreground = Qt::white;
        }
    });
}
