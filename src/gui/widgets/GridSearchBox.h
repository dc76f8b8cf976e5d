#pragma once
#include <QLineEdit>
#include <QPointer>

class QToolBar;
class TDBGrid;

// The search box of a list: as one types, the grid shows only the rows whose visible text
// columns hold what was typed — part of a code or a name, or the pinyin of a Chinese name ("zs"
// finds 张三). The list's own filter stays as it is. Ctrl+F anywhere in the window puts the cursor
// here; Enter or Down goes on to the grid; Esc empties the box (and, when it is empty, is left
// to the window).
class TGridSearchBox : public QLineEdit {
    Q_OBJECT
public:
    TGridSearchBox(TDBGrid *grid, QWidget *window);

    // The box at the right end of a window's tool bar.
    static TGridSearchBox *addTo(QToolBar *bar, TDBGrid *grid, QWidget *window);

    // Applies what the box holds again (after the grid's dataset was read anew).
    void search();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<TDBGrid> m_grid;
};
