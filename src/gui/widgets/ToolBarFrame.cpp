/*
 * Builds a window's tool-bar frame and its actions: the vertical layout is installed on the window
 * with no margins or spacing, the bar is added first, and callers add the content below it.
 */
#include "gui/widgets/ToolBarFrame.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/TileIcons.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

TToolBarFrame NewToolBarFrame(QWidget *window)
{
    TToolBarFrame frame;
    frame.layout = new QVBoxLayout(window);
    frame.layout->setContentsMargins(0, 0, 0, 0);
    frame.layout->setSpacing(0);
    frame.bar = new QToolBar(window);
    frame.bar->setObjectName(QStringLiteral("ToolBar1"));
    frame.bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    frame.layout->addWidget(frame.bar);
    return frame;
}

QAction *NewToolAction(QWidget *window, const char *objectName, const QString &text, const char *icon)
{
    // Resources are set up before the icon is looked up.
    InitGuiResources();
    auto *action = new QAction(SymbolicIcon(QLatin1String(icon)), text, window);
    action->setObjectName(QLatin1String(objectName));
    return action;
}
