// The second scene's entry in the scene table; after timeline_end on the
// clock the timeline is over.
#include "pissapaska.h"

#include "runtime/seam.h"
#include "runtime/state.h"
#include "timeline.h"

void skene2()
{
    Pissapaska.piirra();
    if (ticks() > timeline_end)
        skene++;
}
