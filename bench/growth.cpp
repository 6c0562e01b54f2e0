// How each phase's cost grows with its inputs: the cross's size, the circles'
// radius, the square's side, the holes already punched, the blobs' position
// and the size of a picture being loaded.
#include "stage.h"

#include "data_files.h"
#include "demo.h"
#include "runtime/picture.h"
#include "runtime/seam_virtual.h"
#include "runtime/state.h"
#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"

#include <benchmark/benchmark.h>

#include <SDL_image.h>

#include <cstdio>
#include <string>

// An opening frame with a W x H cross at scene clock t.
static void cross_size(benchmark::State& state)
{
    int w = state.range(0), h = state.range(1);
    SDL_Surface* generated = Kommando.replace_cross(pattern_picture(w, h));
    for (auto _ : state)
        play_frame(skene1, opening_first_frame + state.range(2));
    SDL_FreeSurface(Kommando.replace_cross(generated));
    state.counters["cross_pixels"] = w * h;
}

// One circle outline around the middle of the screen.
static void circle_radius(benchmark::State& state)
{
    Pissapaska.elapsed = state.range(0) * 10;
    for (auto _ : state) {
        Pissapaska.point_x = 400, Pissapaska.point_y = 300;
        Pissapaska.bresenham();
    }
}

// A second-scene frame without the glow: the scene started at clock 0, so the
// program's clock stays below the glow's 15000 ms.
static void second_without_glow(benchmark::State& state, Sint32 elapsed, int frames_before = 0)
{
    Sint32 saved = Pissapaska.start_ticks;
    Pissapaska.start_ticks = 0;
    for (int n = 0; n < frames_before; n++)
        play_frame(skene2, elapsed);
    for (auto _ : state)
        play_frame(skene2, elapsed);
    Pissapaska.start_ticks = saved;
}

static void reveal(benchmark::State& state) { second_without_glow(state, state.range(0)); }

// A dissolve frame after `frames` earlier dissolve frames have punched their
// holes; few iterations, so the count stays close to that.
static void dissolve_holes(benchmark::State& state)
{
    restore_background();
    second_without_glow(state, 12000, state.range(0));
    restore_background();
}

static void glow_position(benchmark::State& state)
{
    virtual_clock.now = second_first_frame + state.range(0);
    for (auto _ : state)
        Pissapaska.metat();
}

// The glow pass with the clock moving on by `ms` at every one of its readings,
// from the reading where both blobs are centred: with 1 ms every step sees a
// new reading and works the positions out afresh.
static void glow_clock_moving(benchmark::State& state)
{
    virtual_clock.step_per_read = state.range(0);
    for (auto _ : state) {
        virtual_clock.now = second_first_frame + 17795;
        Pissapaska.metat();
    }
    virtual_clock.step_per_read = 0;
}

// Roughly smallest first; growth/picture_load/i loads pictures[i].
static const char* pictures[] = {font_path, cross_path, zipper_path, tausta_path, satan_path, pitkahatti_path};

// Decoding one picture and converting it to the screen's format.
static void picture_load(benchmark::State& state)
{
    const char* path = pictures[state.range(0)];
    int pixels = 0;
    for (auto _ : state) {
        SDL_Surface* loaded = IMG_Load(path);
        SDL_Surface* converted = display_copy(path, loaded);
        pixels = loaded ? loaded->w * loaded->h : 0;
        SDL_FreeSurface(loaded);
        SDL_FreeSurface(converted);
    }
    state.SetLabel(path);
    state.counters["pixels"] = pixels;
}

#define GROWTH(name, fn) BENCHMARK(fn)->Name(name)->Unit(benchmark::kMillisecond)
GROWTH("growth/cross_w_h_t", cross_size)
    ->ArgsProduct({{50}, {75}, {1000, 2200}})
    ->ArgsProduct({{100}, {150}, {1000, 2200}})
    ->ArgsProduct({{200}, {300}, {1000, 2200}})
    ->ArgsProduct({{230}, {420}, {1000, 2200}})
    ->ArgsProduct({{399}, {600}, {1000, 2200}});
GROWTH("growth/circle_radius", circle_radius)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond);
GROWTH("growth/reveal_no_glow_elapsed", reveal)->Arg(100)->Arg(2000)->Arg(4000)->Arg(6000)->Arg(8999);
GROWTH("growth/dissolve_no_glow_after_frames", dissolve_holes)->Arg(0)->Arg(50)->Arg(150)->Arg(460)->Iterations(10);
GROWTH("growth/glow_elapsed", glow_position)->Arg(1000)->Arg(12700)->Arg(17795)->Arg(22000);
GROWTH("growth/glow_ms_per_read", glow_clock_moving)->Arg(0)->Arg(1);
GROWTH("growth/picture_load", picture_load)->DenseRange(0, 5);
