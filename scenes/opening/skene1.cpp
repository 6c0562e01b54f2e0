// The opening scene's entry in the scene table: nothing for the first two
// seconds, then the scene, until its end on the clock hands over.
#include "kommando.h"

#include "runtime/scene_table.h"
#include "runtime/seam.h"
#include "runtime/state.h"
#include "timeline.h"

int temppeli;

// Zero before any constructor runs, as every global: the scene relies on it
// for the fields its constructor leaves alone.
kommando Kommando;

void skene1()
{
    if (ticks() > opening_after) {
        if (temppeli == 0) {
            Kommando.loadplay_audio();
            temppeli++;
        }
        Kommando.piirra();
    }
    hand_over();
}

void reset_opening()
{
    Kommando.free_loaded();
    as_at_start(Kommando);
    temppeli = 0;
}

void start_opening()
{
    temppeli = 0;
    Kommando.audio();
}
