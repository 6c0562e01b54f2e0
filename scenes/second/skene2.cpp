// The second scene's entry in the scene table; after 46 s on the clock the
// timeline is over.
#include "runtime/main.h"
#include "runtime/seam.h"
#include "runtime/state.h"

void skene2()
{
    Pissapaska.piirra();
    if (ticks() > 46000)
        skene++;
}
