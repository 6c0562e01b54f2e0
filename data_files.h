// The demo's data files: one row each in `program_files`, the data table
// (`data_table`; the timeline-trial tree adds its trial scene's rows), the
// one place each path is spelled and each file is described. The program,
// the tools and the tests use the names and rows below; CMake
// (DEMO_DATA_FILES in the top CMakeLists.txt), the scripts
// (tools/data_files.sh) and the web page read the quoted paths, so keep one
// `const char NAME[] = "PATH";` to a line, in the table's order. The web page
// also reads the scene of each row (platforms/browser/CMakeLists.txt), so a
// row starts `{NAME, KIND, "SCENE",` on one line.
//
// What each file is (docs/architecture.md translates the Finnish names):
//   font        the font strip: a 27-row slot for each letter, a at the top
//   cross       the left half of the emblem, mirrored and split apart
//   zipper      the zipper uncovered behind the hat; its white is clear
//   pitkahatti  the tall hat picture that wobbles and scrolls
//   tausta      the background, a temple: revealed by circles and a square
//   satan       the hidden demon picture the background dissolves into
//   sample      the first sound, started with the program
//   paras       the second sound, cued in the opening scene
#pragma once

#include <SDL.h>

#include <cstring>
#include <iterator>

const char font_path[] = "font.png";
const char cross_path[] = "data/cross.png";
const char zipper_path[] = "data/zipper.png";
const char pitkahatti_path[] = "data/pitkahatti.png";
const char tausta_path[] = "data/tausta.png";
const char satan_path[] = "data/satan.png";
const char sample_path[] = "data/sample.ogg";
const char paras_path[] = "data/paras.ogg";

enum data_kind {
    picture_file,     // drawn as it is
    white_keyed_file, // a picture whose white is clear (its colour key)
    black_keyed_file, // a picture whose black is clear
    sound_file,       // a sound the scene plays
};

struct data_file {
    const char* path;
    data_kind kind;
    const char* scene;     // the scene table's row that loads it; "" for the font, the program's own
    const char* made_from; // what tools/assetgen makes it from (its source in tools/assetgen/)
    // The tests' stand-in: a picture of w x h in a grey of its own (no other
    // stand-in's, nor one an effect makes), so a pixel of it on the screen
    // shows the picture got there; a sound, a short one of `stand_in` ms. A
    // picture that fades in from black shows every grey below its own on the
    // way: give it one darker than all the others.
    int w, h;
    Uint32 stand_in;
};

// clang-format off
constexpr data_file program_files[] = {
    // path           kind              scene      made from         stand-in
    {font_path,       picture_file,     "",        "font_strip.cpp", 60, 702, 0xE0E0E0},
    {cross_path,      picture_file,     "opening", "cross.cpp",      200, 300, 0x808080},
    {zipper_path,     white_keyed_file, "opening", "zipper.cpp",     800, 600, 0x606060},
    {pitkahatti_path, picture_file,     "opening", "pitkahatti.cpp", 800, 3200, 0x404040},
    {tausta_path,     black_keyed_file, "second",  "tausta.cpp",     800, 600, 0xA0A0A0},
    {satan_path,      white_keyed_file, "second",  "satan.cpp",      300, 200, 0xC0C0C0},
    {sample_path,     sound_file,       "opening", "drone.cpp",      0, 0, 300},
    {paras_path,      sound_file,       "opening", "beat.cpp",       0, 0, 300},
};
// clang-format on

#ifdef DEMO_TIMELINE_TRIAL
// The timeline-trial tree's (its CMake preset): the program's files and its
// trial scene's, from that tree's own include folder (tests/trial/).
#include "trial_data_files.h"
#else
inline constexpr const auto& data_table = program_files;
#endif
constexpr int data_count = (int)std::size(data_table);

constexpr bool is_picture(const data_file& f) { return f.kind != sound_file; }

// The sounds: each starts once in a whole run.
constexpr int sound_count()
{
    int n = 0;
    for (const data_file& f : data_table)
        n += f.kind == sound_file;
    return n;
}

// Each picture's stand-in grey is its own: two alike would make the tests
// take one picture for the other.
constexpr bool stand_ins_unique()
{
    for (int i = 0; i < data_count; i++)
        for (int j = i + 1; j < data_count; j++)
            if (is_picture(data_table[i]) && is_picture(data_table[j])
                && data_table[i].stand_in == data_table[j].stand_in)
                return false;
    return true;
}
static_assert(stand_ins_unique(), "data_table: two pictures have the same stand-in grey");

// A stand-in grey is a grey (r = g = b) and neither black nor white, which
// the scenes fill with and key out.
constexpr bool stand_ins_grey()
{
    for (const data_file& f : data_table)
        if (is_picture(f)
            && (f.stand_in != (f.stand_in & 0xFF) * 0x010101 || f.stand_in == 0 || f.stand_in == 0xFFFFFF))
            return false;
    return true;
}
static_assert(stand_ins_grey(), "data_table: a picture's stand-in is not a grey between black and white");

// The row of `path`, or null.
inline const data_file* data_row(const char* path)
{
    for (const data_file& f : data_table)
        if (std::strcmp(f.path, path) == 0)
            return &f;
    return nullptr;
}
