// What the tests share: the driven clock, the program's globals put back as
// static construction leaves them, a scratch working directory, and pictures
// and sounds made on the spot.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/seam_virtual.h"
#include "runtime/state.h"
#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"
#include "text/font.h"

// Globals, objects and the driven clock as at the start of the process
// (back_to_start(), which frees what the objects hold and decodes the font
// strip from the working directory). Also clears the seam's hooks. A test
// that lends an object a picture or a chunk of its own takes it back (sets
// the field to null) before the next reset.
void reset_program();

// An 800 x 600 32-bit software surface standing in for the screen, all zero.
SDL_Surface* make_screen();

// A picture in the screen's layout whose pixel (x, y) is pixel(x, y).
SDL_Surface* make_picture(int w, int h, const std::function<Uint32(int, int)>& pixel);

// Pixel (x, y) encodes its own position, never 0 and never white, so a wrong
// mapping shows in the value that lands.
Uint32 coord_pixel(int x, int y);

// A surface whose pixels sit inside a larger block of memory: `margin` rows
// above and below it and `margin` columns beyond the right end of each row
// (its pitch is wider than its width) hold guard_pixel. A write just outside
// the surface, which a plain build lets pass, changes the guard; a read from
// just outside brings guard_pixel along. Column -1 of a row is the guard at
// the end of the row above.
const Uint32 guard_pixel = 0x00A5C3E1;
struct guarded_surface {
    guarded_surface(int w, int h, int margin, const std::function<Uint32(int, int)>& pixel = {});
    ~guarded_surface();
    guarded_surface(const guarded_surface&) = delete;
    guarded_surface& operator=(const guarded_surface&) = delete;

    // Where the first changed guard pixel is, "x,y" in the surface's own
    // coordinates, or "" when the guard is whole.
    std::string damage() const;

    SDL_Surface* surface;
    int margin, stride;
    std::vector<Uint32> memory;
};

// The number of pixels of `s` that hold guard_pixel.
int guard_pixels_in(SDL_Surface* s);

Uint32 pixel_at(SDL_Surface* s, int x, int y);
void set_pixel(SDL_Surface* s, int x, int y, Uint32 value);

// Files. The image loader decides by content, so a BMP under a ".png" name
// loads like the real thing.
void save_picture(SDL_Surface* s, const std::string& path);
void write_wav(const std::string& path, int ms);
void write_file(const std::string& path, const std::string& bytes);

// A fresh directory with "data/" inside, made the working directory for the
// test's lifetime. With `complete`, the data table's files but the font
// strip are written.
struct scratch_dir {
    explicit scratch_dir(bool complete = true);
    ~scratch_dir();
    std::string path;
    std::string previous;
};

// A scene's test: the program as at start-up in a scratch directory with
// every data file, SDL's video started and the screen set as the program
// sets it (800 x 600, 32 bits, full screen). A scene's fixture derives from
// it and adds its own clock and frames.
struct scene_stage : testing::Test {
    scratch_dir dir;
    void SetUp() override;
    void TearDown() override;
};

// Runs SDL_main on the driven clock with stdout and stderr captured.
struct run_result {
    int status;
    int frames;       // presented frames
    Uint32 last_flip; // clock at the last presented frame
    std::string out;
    std::string err;
};
run_result run_demo(const std::function<void(int frame, SDL_Surface* screen)>& each_frame = {});

// A captured output's lines, without their line ends.
std::vector<std::string> lines(const std::string& text);
