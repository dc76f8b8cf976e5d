#pragma once
#include "core/data/DataSet.h"
#include "core/data/FieldAttrib.h"

#include <QString>
#include <memory>

class TOpData;

// Quick entry by colour: one row per colour of a style's colour group, a cell per size, and the
// rows that hold a quantity become lines of the bill at once.

// The matrix of a style: colorid (hidden), ColorName, a column per size ("尺码|" and its name)
// and iNum "尺码|合计", which follows the size cells as they change. `columns` receives the grid's
// descriptors. A style without a colour group raises "该款式未设定颜色组，不能使用快捷输入方式！".
std::unique_ptr<TDataSet> CreateQuickEntryMatrix(TOpData &op, const QString &style, TFieldArr &columns);

// Quick entry acts on a line that is being added and already names its style.
bool CanQuickEnter(const TDataSet &lines);

// Turns every matrix row with a quantity in any size into a line of the style in that colour: the first
// into the line being added, the others appended; each is posted as the user's own typing would
// be (the window's style, size and line checks run), then a fresh line is started. Returns the
// number of lines made. A line refused on the way is left as typed, with what went before it
// posted, and the refusal passes on.
int ApplyQuickEntry(TDataSet &lines, const QString &style, TDataSet &matrix);
