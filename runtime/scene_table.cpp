#include "scene_table.h"

#include "seam.h"
#include "state.h"

Uint32 scene_end(int index)
{
    return index + 1 < scene_count ? scene_table[index + 1].after : scenes_end;
}

void hand_over()
{
    if (ticks() > scene_end(skene))
        skene++;
}
