/*
 * Registers the gui library's compiled-in resources, at most once per process, through a
 * function-local static.
 */
#include "gui/widgets/GuiResources.h"

#include <QtGlobal>

static void InitResourcesOnce()
{
    Q_INIT_RESOURCE(resources);
}

void InitGuiResources()
{
    static const bool done = (InitResourcesOnce(), true);
    Q_UNUSED(done);
}
