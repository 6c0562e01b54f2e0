// The second scene's entry in the scene table: the scene, until its end on
// the clock hands over.
#include "pissapaska.h"

#include "runtime/scene_table.h"

// Zero before its constructor runs, as every global: the scene relies on it
// for the fields the constructor leaves alone (`loaded`).
pissapaska Pissapaska;

void skene2()
{
    Pissapaska.piirra();
    hand_over();
}

void reset_second()
{
    Pissapaska.free_loaded();
    as_at_start(Pissapaska);
}
