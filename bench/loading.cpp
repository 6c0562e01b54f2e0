// The work before the first frame (the font strip decoded at static
// construction, both sounds decoded, the seven words rendered) and each
// scene's picture loading. What one iteration makes is freed untimed.
#include "stage.h"

#include "demo.h"
#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"
#include "text/font.h"

#include <benchmark/benchmark.h>

#include <SDL_image.h>
#include <SDL_mixer.h>

static void font_strip()
{
    font strip;
    benchmark::DoNotOptimize(strip);
    strip.free_surfaces();
}

static void sounds() { Kommando.audio(); }

// The first sound is playing: stopped before it is freed.
static void free_sounds()
{
    Mix_HaltChannel(-1);
    Kommando.free_sounds();
}

static void free_words() { Font.drop_words(); }

// Times `make` alone; `release` frees what it made, untimed.
static void made_and_freed(benchmark::State& state, void (*make)(), void (*release)())
{
    for (auto _ : state) {
        make();
        state.PauseTiming();
        release();
        state.ResumeTiming();
    }
}

static void startup_font_strip(benchmark::State& state)
{
    for (auto _ : state)
        font_strip();
}

static void startup_sounds(benchmark::State& state) { made_and_freed(state, sounds, free_sounds); }

static void startup_words(benchmark::State& state) { made_and_freed(state, render_start_words, free_words); }

static void startup_total(benchmark::State& state)
{
    made_and_freed(
        state, [] { font_strip(), sounds(), render_start_words(); }, [] { free_sounds(), free_words(); });
}

// The stage's pictures are freed first: every iteration loads its own.
static void load_opening(benchmark::State& state)
{
    Kommando.free_pictures();
    made_and_freed(
        state, [] { Kommando.lataa_kuvat(); }, [] { Kommando.free_pictures(); });
    Kommando.lataa_kuvat();
}

// The scene loads inside its first frame, which also draws (circles of
// radius 0 and the glow).
static void load_second(benchmark::State& state)
{
    Pissapaska.free_loaded();
    made_and_freed(state, play_second_first_frame, [] { Pissapaska.free_loaded(); });
    play_second_first_frame();
}

#define ONCE(name, fn) BENCHMARK(fn)->Name(name)->Unit(benchmark::kMillisecond)
ONCE("startup/font_strip", startup_font_strip);
ONCE("startup/sounds", startup_sounds);
ONCE("startup/words", startup_words);
ONCE("startup/total", startup_total);
ONCE("load/opening", load_opening);
ONCE("load/second_first_frame", load_second);
