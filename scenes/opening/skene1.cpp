// The opening scene's entry in the scene table: nothing for the first two
// seconds, then the scene; after 18.5 s on the clock it hands over.
#include "kommando.h"

#include "runtime/seam.h"
#include "runtime/state.h"
#include "timeline.h"

void skene1()
{
    if (ticks() > opening_after) {
        if (temppeli == 0) {
            Kommando.loadplay_audio();
            temppeli++;
        }
        Kommando.piirra();
    }
    if (ticks() > second_after)
        skene++;
}
