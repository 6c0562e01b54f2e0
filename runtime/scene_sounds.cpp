/*
 * Keeps one slot per data table row, at the row's own index, so loading by scene and lookup by
 * path meet in the same slot. Loading fills the slots, the two lookups read them, and freeing
 * empties them, leaving chunk pointers handed out earlier dangling.
 */
#include "scene_sounds.h"

#include "data_files.h"
#include "sound.h"

#include <cstring>
#include <string>

namespace {

// One slot per row of the data table; only the sounds' are used.
struct slot {
    Mix_Chunk* chunk = nullptr;
    std::string error;
};
slot slots[data_count];

bool of_scene(const data_file& d, const char* scene)
{
    return d.kind == sound_file && (!scene || std::strcmp(d.scene, scene) == 0);
}

int row_of(const char* path)
{
    for (int i = 0; i < data_count; i++)
        if (std::strcmp(data_table[i].path, path) == 0)
            return i;
    return -1;
}

} // namespace

void load_scene_sounds(const char* scene)
{
    for (int i = 0; i < data_count; i++) {
        // A row that failed has a null chunk, so the next call tries it again.
        if (!of_scene(data_table[i], scene) || slots[i].chunk)
            continue;
        slots[i].chunk = load_sound(data_table[i].path);
        slots[i].error = slots[i].chunk ? "" : SDL_GetError();
    }
}

Mix_Chunk* scene_sound(const char* path)
{
    int i = row_of(path);
    return i < 0 ? nullptr : slots[i].chunk;
}

const char* scene_sound_error(const char* path)
{
    int i = row_of(path);
    return i < 0 ? "" : slots[i].error.c_str();
}

void free_scene_sounds(const char* scene)
{
    for (int i = 0; i < data_count; i++) {
        if (!of_scene(data_table[i], scene))
            continue;
        Mix_FreeChunk(slots[i].chunk);
        // Clears the pointer too, so a repeated free passes null and the row can load again.
        slots[i] = slot();
    }
}
