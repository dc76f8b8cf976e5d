#pragma once
#include <QString>

class QAction;
class QToolBar;
class QVBoxLayout;
class QWidget;

// The frame of a reference window: a tool bar across the top, edge to edge, and below it
// whatever the window shows (added by the caller with a stretch of 1).
struct TToolBarFrame {
    QVBoxLayout *layout = nullptr;
    QToolBar *bar = nullptr;
};

TToolBarFrame NewToolBarFrame(QWidget *window);

// A tool-bar action of `window` in the program's one icon set (a symbolic icon of
// resources/icons, named without ".svg"), shown with its icon beside its text.
QAction *NewToolAction(QWidget *window, const char *objectName, const QString &text, const char *icon);
