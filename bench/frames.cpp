// One frame of every phase of the timeline, each at a clock reading inside
// its phase, with the generated pictures. The counter "fps" is frames per
// second of CPU work.
#include "stage.h"

#include "demo.h"
#include "runtime/scene_table.h"
#include "runtime/seam_virtual.h"
#include "runtime/state.h"
#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"

#include <benchmark/benchmark.h>

#include <string>

static void count_frames(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

// Up to opening_after nothing is drawn.
static void waiting(benchmark::State& state)
{
    for (auto _ : state)
        play_frame(skene1, reading_at("waiting"));
    count_frames(state);
}

// The opening scene at scene clock t. Its first frame is drawn as the first
// in a run: the hat's window still 0 x 0, before the zipper blit sets it.
static void opening(benchmark::State& state)
{
    Sint32 t = state.range(0);
    for (auto _ : state) {
        if (t == 0) {
            virtual_clock.now = opening_first_frame;
            Kommando.restart();
        }
        play_frame(skene1, opening_first_frame + t);
    }
    count_frames(state);
}

// The second scene at scene clock `elapsed`; every frame ends with the glow.
static void second(benchmark::State& state)
{
    Sint32 elapsed = state.range(0);
    for (auto _ : state)
        play_frame(skene2, second_first_frame + elapsed);
    count_frames(state);
    restore_background();
}

// The glow pass alone, with both blobs in the middle of the screen.
static void glow(benchmark::State& state)
{
    virtual_clock.now = second_first_frame + 17795;
    for (auto _ : state)
        Pissapaska.metat();
    count_frames(state);
}

// What the glow's 57,600 clock readings cost with SDL's clock, which the demo
// reads where the driven clock stands in here.
static void sdl_clock_reads(benchmark::State& state)
{
    for (auto _ : state)
        for (int n = 0; n < 57600; n++)
            benchmark::DoNotOptimize(SDL_GetTicks());
}

// What presenting a frame costs in the demo, where SDL_Flip stands behind the
// driven clock's no-op (here with the dummy video driver).
static void sdl_flip(benchmark::State& state)
{
    for (auto _ : state)
        SDL_Flip(screen);
}

// A frame at every reading the scene rows give a still (timeline.h's
// scene_timings), "frame/still/SCENE/READING": a new scene's phases are
// measured with no line here, under the budget of every frame.
static void still(benchmark::State& state, const char* scene, Uint32 clock)
{
    // Looked up here, not at registration: the table's count is another
    // file's, set as static construction goes.
    void (*play)() = scene_table[scene_index(scene)].play;
    for (auto _ : state)
        play_frame(play, clock);
    count_frames(state);
    restore_background();
}

static const bool stills_registered = [] {
    for (int i = 0; i < scene_timing_count; i++)
        for (const still_reading& r : scene_timings[i].stills) {
            if (!r.name)
                continue;
            std::string name = std::string("frame/still/") + scene_timings[i].name + "/" + r.name;
            benchmark::RegisterBenchmark(name.c_str(), still, scene_timings[i].name, scene_start(i) + r.at)
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

#define FRAME(name, fn) BENCHMARK(fn)->Name(name)->Unit(benchmark::kMillisecond)
FRAME("frame/waiting", waiting);
FRAME("frame/opening/first", opening)->Arg(0);
FRAME("frame/opening/at_rest", opening)->Arg(1000);
FRAME("frame/opening/split", opening)->Arg(2200);
FRAME("frame/opening/scrolling", opening)->Arg(8000);
FRAME("frame/second/reveal_radius_20", second)->Arg(200);
FRAME("frame/second/reveal_radius_490", second)->Arg(4900);
FRAME("frame/second/reveal_with_square", second)->Arg(8900);
FRAME("frame/second/dissolve", second)->Arg(12000);
FRAME("frame/second/dissolve_with_blobs", second)->Arg(17795);
FRAME("frame/glow_alone", glow);
BENCHMARK(sdl_flip)->Name("part/sdl_flip")->Unit(benchmark::kMillisecond);
BENCHMARK(sdl_clock_reads)->Name("part/glow_sdl_clock_reads")->Unit(benchmark::kMillisecond);
