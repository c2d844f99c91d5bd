#include "host/LoadTimeObjects.h"

namespace norva::host {

void LoadTimeObjects::createAll()
{
    for (const Slot& slot : order_)
        slot.create();
}

void LoadTimeObjects::releaseAll()
{
    for (const Slot& slot : order_)
        delete slot.take();
}

}  // namespace norva::host
