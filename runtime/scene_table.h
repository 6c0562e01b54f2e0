// The scene table: the scenes in the order they play, each with its start
// mark and the function that puts its object back as start-up left it. The
// program's rows are in scenes/scenes.cpp (demo_scenes), which
// scenes/program_table.cpp makes the table; the frame loop calls the row that
// `skene` names, and each scene hands over to the next row (or ends the run)
// on the frame in which the clock passes that row's start mark (or the end).
#pragma once

#include <SDL.h>

struct scene_row {
    const char* name; // the scene's name, as the data table (data_files.h) gives it for the files it loads
    void (*play)();   // draws one frame into `screen`; its last step is hand_over()
    Uint32 after;     // program clock: the previous scene hands over on the frame past it
    void (*reset)();  // frees what the scene loaded and puts its object back as start-up left it
    // Null, or what the scene does as it starts, its sounds loaded: at start-up
    // for the first row, at its handover for a later one.
    void (*start)() = nullptr;
};

extern const scene_row* const scene_table;
extern const int scene_count;
extern const Uint32 scenes_end; // program clock: the last scene ends the run on the frame past it

// Where the scene at `index` ends: the next row's start mark, or scenes_end.
Uint32 scene_end(int index);

// The row of the scene called `name`, or -1.
int scene_index(const char* name);

// Start-up's part of the table: loads the first row's sounds and starts it.
void start_scenes();

// A scene function's last step: raises `skene` by one when the clock is past
// the current scene's end.
void hand_over();

// A scene's object put back as start-up left it, for the rows' resets: a copy
// of a second object built as the first was, in static storage (every byte
// zero) and then by its constructor, which only sets fields.
template <class T> void as_at_start(T& object)
{
    static const T at_start;
    object = at_start;
}
