#include "resources/resources.h"

#include <QtGlobal>

void initResources()
{
    // The macro names the collection after its file, resources.qrc.
    Q_INIT_RESOURCE(resources);
}
