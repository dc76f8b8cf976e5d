/*
 * Helpers that drive a TDBGrid with synthetic mouse and key input, as a user would. Keys and typed
 * text go to whatever widget has focus, an open cell editor included, and fall back to the grid
 * when nothing has focus. ShowGrid must run first, so the grid is shown, laid out and focused
 * before any click lands on a cell or title.
 */
#pragma once
// Driving a grid as a user would: clicks on titles and cells, keys, and typing (Chinese
// included, which QTest::keyClicks cannot send).
#include "gui/widgets/DBGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>

inline QWidget *Focused(QWidget *fallback)
{
    QWidget *w = QApplication::focusWidget();
    return w ? w : fallback;
}

inline void ShowGrid(TDBGrid &grid, int width = 640, int height = 320)
{
    grid.resize(width, height);
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    // Processing events lets the show, resize and focus take effect before the first click needs
    // the grid's geometry.
    QApplication::processEvents();
}

inline void ClickTitle(TDBGrid &grid, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QHeaderView *h = grid.horizontalHeader();
    // The horizontal middle of the section, three quarters down the header, which stays clear of
    // the section edges where a press would resize the column.
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() * 3 / 4);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, modifiers, at);
}

inline void ClickCell(TDBGrid &grid, int row, int column)
{
    const QRect r = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

inline void DoubleClickCell(TDBGrid &grid, int row, int column)
{
    const QRect r = grid.visualRect(grid.model()->index(row, column));
    // A single click comes first, as a real double click begins with one, so the cell is current
    // before the double click arrives.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

inline void Press(TDBGrid &grid, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(Focused(&grid), Qt::Key(key), modifiers);
}

inline void Type(TDBGrid &grid, const QString &text)
{
    for (const QChar ch : text) {
        // ASCII letters and digits get the key code of their upper-case letter; every other
        // character, Chinese included, is sent with key 0 and only its text, which is how it
        // reaches an editor.
        const int key = ch.unicode() < 128 && ch.isLetterOrNumber() ? ch.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(Focused(&grid), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(Focused(&grid), &release);
    }
}

inline bool Editing(const TDBGrid &grid) { return grid.editorOpen(); }
