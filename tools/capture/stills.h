// Single frames of the demo at chosen clock readings, for the docs and for
// the golden-frame tests.
//
// Frames land 40 ms apart from the clock reading the run starts at, so a
// reading R is hit exactly by a run that starts at R mod 40. Readings that
// share that remainder come from one run; each other remainder takes a run
// of its own. Each run ends after its last still; the runs are made one after
// another in this process, each from the state of a fresh start of the demo.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

const int screen_w = 800, screen_h = 600;

struct still {
    Uint32 at;
    std::vector<Uint32> pixels; // screen_w x screen_h words, 0x00RRGGBB, row after row
};

// Runs the demo for the readings `at` (within the timeline: 0 to last_frame,
// timeline.h) and hands each reading's frame to `each_still` as it is
// presented, once however often the reading is asked for; `each_frame` is
// called for every frame rendered on the way. A caught interrupt
// (interrupt.h), or `each_still` returning false, ends it after the frame
// being drawn.
bool run_stills(const std::vector<Uint32>& at, long seed,
    const std::function<bool(Uint32 at, SDL_Surface* screen)>& each_still, std::string& error,
    const std::function<void()>& each_frame = {});

// The stills in the order asked for, each kept whole in memory (for the
// tests' few readings; the capture writes each as it comes).
bool render_stills(const std::vector<Uint32>& at, long seed, std::vector<still>& out, std::string& error,
    const std::function<void()>& each_frame = {});

// How many frames render_stills() renders for these readings.
int frames_for_stills(const std::vector<Uint32>& at);

// 64-bit FNV-1a over the pixel words' bytes, low byte first.
Uint64 pixel_digest(const still& s);

bool save_still(const std::string& path, const still& s, std::string& error);
