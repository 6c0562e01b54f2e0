// One run of the demo on the driven clock, as the capture program sees it.
//
// capture_run() puts the program back as a fresh process has it
// (back_to_start(), so the font strip is decoded from the working directory)
// and calls its own SDL_main with SDL's dummy video and audio drivers. The
// clock moves only when the frame limiter sleeps, so the frames land at
// start, start + 40, start + 80, ... Every presented frame is handed to the
// caller with the clock reading it was drawn at, and every sound start is
// recorded with its reading. A process can make any number of runs one after
// another; the chunks of a run stay valid until the next run starts, which
// frees them.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <functional>
#include <string>
#include <vector>

struct sound_start {
    Mix_Chunk* chunk;
    Uint32 at;
};

const Uint32 whole_timeline = 0xFFFFFFFF;

struct capture_plan {
    Uint32 start = 0;                   // clock reading of the first frame
    Uint32 stop_after = whole_timeline; // else end after the frame at this reading
    long seed = 1;                      // the calendar time the program seeds its random numbers with
};

struct capture_result {
    int status = 0;
    int frames = 0;
    Uint32 last_frame = 0;
    std::vector<sound_start> sounds;
    // The mixer's format when the first sound started (0 when none did).
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
};

// `each_sound`, when given, is told of every sound start as it happens. A
// caught interrupt (interrupt.h) ends the run after the frame being drawn.
capture_result capture_run(const capture_plan& plan,
    const std::function<void(Uint32 at, SDL_Surface* screen)>& each_frame,
    const std::function<void(const sound_start&)>& each_sound = {});

// Why the run failed ("the demo's run failed (status N)"), or "" when it ran
// to its end.
std::string run_error(const capture_result& r);

// Copies a presented frame's pixels to `out`, row after row without the
// surface's padding: screen->w x screen->h words.
void copy_frame(const SDL_Surface* screen, void* out);

// How many frames a run of `plan` presents.
int frames_in_run(const capture_plan& plan);

// Makes `dir` the working directory the program reads "font.png" and "data/"
// from; each run decodes the font strip from there.
bool enter_data_dir(const std::string& dir, std::string& error);

// The data files missing from `dir`, in data_files.h's order.
std::vector<std::string> missing_data_files(const std::string& dir);
