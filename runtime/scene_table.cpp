/*
 * Steps the run through the scene table: start_scenes() begins row 0, then hand_over() raises
 * `skene` and starts the row reached.
 */
#include "scene_table.h"

#include "scene_sounds.h"
#include "seam.h"
#include "state.h"

#include <cstring>

Uint32 scene_end(int index) { return index + 1 < scene_count ? scene_table[index + 1].after : scenes_end; }

int scene_index(const char* name)
{
    for (int i = 0; i < scene_count; i++)
        if (std::strcmp(scene_table[i].name, name) == 0)
            return i;
    return -1;
}

static void start_scene(int index)
{
    load_scene_sounds(scene_table[index].name);
    if (scene_table[index].start)
        scene_table[index].start();
}

void start_scenes()
{
    if (scene_count > 0)
        start_scene(0);
}

// The next scene's sounds are loaded here, so that its first frame finds them.
void hand_over()
{
    // At the mark itself the scene plays on; a late clock still moves one row per call.
    if (ticks() > scene_end(skene)) {
        skene++;
        // Past the last row `skene` equals scene_count.
        if (skene < scene_count)
            start_scene(skene);
    }
}
