// The sounds the scenes play, as the data table (data_files.h) names them:
// each scene's sound rows are loaded, in the table's order, when the scene
// starts (hand_over() loads them for the row it hands over to; the program
// loads the first row's at start-up), and held here until freed.
#pragma once

#include <SDL_mixer.h>

// Loads the table's sounds of `scene` (of every scene for null) that are not
// loaded yet, by load_sound().
void load_scene_sounds(const char* scene);

// The chunk loaded for `path`; null when it is not loaded or failed to load.
Mix_Chunk* scene_sound(const char* path);

// Why `path` failed to load: SDL's error text as load_sound() left it, or "".
const char* scene_sound_error(const char* path);

// Frees the sounds of `scene`, or of every scene for null.
void free_scene_sounds(const char* scene = nullptr);
