#pragma once
#include <QSize>
#include <QString>

class QWidget;

// The size a user gave a window, kept per window beside the grids' column widths (the
// grid-layout file), so that a list opens again as it was left. `key` is the window's class name.
QSize RememberedWindowSize(const QString &key, const QSize &fallback);
// Keeps the window's size from now on, each time it is hidden or closed.
void RememberWindowSize(QWidget *window, const QString &key);
