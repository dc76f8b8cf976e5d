/*
 * Builds a search box over a TDBGrid and turns its typing into a filter on the grid's dataset. The
 * constructor sets up the box and connects each text change to search. search rebuilds the
 * dataset's search filter from the current text, limited to the grid's visible string columns. A
 * window-wide Ctrl+F shortcut focuses the box and selects its text, while keyPressEvent sends
 * Enter and Down on to the grid. The grid is held through a QPointer, so once the grid is
 * destroyed, searching and those keys do nothing.
 */
#include "gui/widgets/GridSearchBox.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/TileIcons.h"
#include "core/data/TextSearch.h"
#include "core/foundation/AppError.h"

#include <QAction>
#include <QKeyEvent>
#include <QShortcut>
#include <QSizePolicy>
#include <QToolBar>

TGridSearchBox::TGridSearchBox(TDBGrid *grid, QWidget *window) : QLineEdit(window), m_grid(grid)
{
    InitGuiResources();
    setObjectName(QStringLiteral("edtSearch"));
    setPlaceholderText(QStringLiteral("查找：代码、名称或拼音首字母"));
    setToolTip(QStringLiteral("输入代码、名称或拼音首字母（如“zs”找“张三”），列表随输入筛选（Ctrl+F）"));
    setClearButtonEnabled(true);
    addAction(SymbolicIcon(QStringLiteral("edit-find-symbolic")), QLineEdit::LeadingPosition);
    setMinimumWidth(fontMetrics().horizontalAdvance(placeholderText()) + 60);
    PreparePinyin();
    connect(this, &QLineEdit::textChanged, this, &TGridSearchBox::search);
    auto *find = new QShortcut(QKeySequence::Find, window);
    // With this context the shortcut fires only while focus is inside this window, so several open
    // windows with their own boxes do not compete for Ctrl+F.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        setFocus(Qt::ShortcutFocusReason);
        selectAll();
    });
}

TGridSearchBox *TGridSearchBox::addTo(QToolBar *bar, TDBGrid *grid, QWidget *window)
{
    // The expanding spacer takes all free room, pushing the box to the right end of the tool bar.
    auto *gap = new QWidget(bar);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(gap);
    auto *box = new TGridSearchBox(grid, window);
    bar->addWidget(box);
    return box;
}

void TGridSearchBox::search()
{
    TDataSet *ds = m_grid ? m_grid->dataSet() : nullptr;
    // A destroyed grid, a grid without a dataset or a closed dataset makes typing a no-op rather
    // than an error.
    if (!ds || !ds->active())
        return;
    // Codes and names are texts; numbers (amounts, keys) would match almost any digit typed.
    QStringList columns;
    for (int c : m_grid->visibleColumns())
        if (const TField *f = m_grid->columnField(c); f && f->dataType() == FieldType::String)
            columns << f->fieldName();
    RunGuarded([&] { ds->setSearchFilter(SearchFilter(text(), columns)); });
}

void TGridSearchBox::keyPressEvent(QKeyEvent *event)
{
    // Only unmodified keys are intercepted; Shift+Down, for example, still reaches QLineEdit for
    // selection.
    if (event->modifiers() == Qt::NoModifier && m_grid) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            m_grid->setFocus(Qt::OtherFocusReason);
            return;
        case Qt::Key_Escape:
            // clear() emits textChanged, so search runs again with the empty text and lifts the
            // search filter.
            if (!text().isEmpty()) {
                clear();
                return;
            }
            break;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}
