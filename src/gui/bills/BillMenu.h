#pragma once
#include <functional>

class QMenu;
class TDBGrid;

// The pop-up menu of every bill window's line grid: delete a line (Ctrl+Delete), add one
// (Enter), the current line's stock in every store (F3) and quick entry by colour (Ctrl+A). F3
// and Ctrl+A work from the keyboard wherever the grid has the focus; the two others are the
// grid's own keys. The window says what "stock" and "quick entry" do for its lines.
struct TBillMenuActions {
    std::function<void()> showStoreStock;
    std::function<void()> quickEntry;
};

QMenu *AttachBillMenu(TDBGrid *grid, TBillMenuActions actions);
