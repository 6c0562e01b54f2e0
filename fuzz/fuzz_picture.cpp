// Fuzz target: arbitrary bytes as one of the scene pictures of the data table
// (data_files.h), through the program's own loading and a few frames of the
// scene that loads it, on the driven clock. The input's first line names the
// picture ("cross\n...", fuzz_start.h); the rest is written to its file in a
// scratch working directory, where the other pictures are plain ones, half
// the stand-ins' size to keep each run short.
#include "data_files.h"
#include "demo.h"
#include "fuzz/fuzz_start.h"
#include "runtime/scene_table.h"
#include "runtime/seam_virtual.h"
#include "runtime/state.h"
#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"
#include "timeline.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The pictures a scene loads, in the table's order.
std::vector<const data_file*> scene_pictures()
{
    std::vector<const data_file*> all;
    for (const data_file& d : data_table)
        if (is_picture(d) && d.scene[0])
            all.push_back(&d);
    return all;
}
const std::vector<const data_file*> pictures = scene_pictures();

// The image loader decides by content: a BMP under the ".png" name loads.
void write_plain(const data_file& p)
{
    int w = p.w / 2, h = p.h / 2;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, NULL, p.stand_in);
    SDL_Rect half = {0, 0, Uint16(w / 2), Uint16(h / 2)};
    SDL_FillRect(s, &half, 0x102030);
    SDL_SaveBMP(s, p.path);
    SDL_FreeSurface(s);
}

// The program as a fresh process has it, started as SDL_main starts it (the
// previous input's pictures freed on the way). The mixer counts this opening
// of the audio device on top of fuzz_start()'s, which stays.
void program_start()
{
    back_to_start();
    InitStuff();
    if (!screen)
        abort();
}

// Scene clocks of the frames drawn, from each scene's first frame in a run:
// the opening's first frames, the cross's rise, the hat's scroll and its end;
// the second scene's circles, square, dissolve and blobs.
const Sint32 opening_frames[] = {0, 40, 2100, 2600, 3100, 16100};
const Sint32 second_frames[] = {0, 40, 5100, 9040, 9080, 12600};

void run_opening()
{
    virtual_clock.now = opening_first_frame;
    Kommando.loadplay_audio();
    for (Sint32 t : opening_frames) {
        virtual_clock.now = Kommando.start_ticks + t;
        Kommando.piirra();
    }
}

void run_second()
{
    for (Sint32 t : second_frames) {
        virtual_clock.now = second_first_frame + t;
        Pissapaska.piirra();
    }
}

// A scene without frames of its own above: its row played on its first two
// frames and on six more spread over the rest of it.
void run_row(int row)
{
    Uint32 first = first_frame_past(scene_table[row].after) + 40, end = scene_end(row);
    Uint32 at[] = {first, first + 40, 0, 0, 0, 0, 0, 0};
    for (int i = 2; i < 8; i++)
        at[i] = first + (end - first) * (i - 1) / 6;
    for (Uint32 t : at) {
        skene = row;
        virtual_clock.now = t;
        scene_table[row].play();
    }
}

void run_scene(const char* name)
{
    if (std::strcmp(name, "opening") == 0)
        run_opening();
    else if (std::strcmp(name, "second") == 0)
        run_second();
    else if (scene_index(name) >= 0)
        run_row(scene_index(name));
    else
        abort(); // a data table row names a scene the scene table lacks
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_start("fuzz-picture");
    for (const data_file* p : pictures)
        write_plain(*p);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const Uint8* data, size_t size)
{
    size_t content = 0;
    std::string name = fed_name(data, size, content);
    const data_file* fed = nullptr;
    for (const data_file* p : pictures)
        if (file_name(p->path) == name)
            fed = p;
    // An input that names no picture feeds nothing: libFuzzer keeps no such
    // input (-1).
    if (!fed)
        return -1;
    const data_file& p = *fed;
    write_bytes(p.path, data + content, size - content);
    program_start();
    run_scene(p.scene);
    Mix_CloseAudio(); // this input's opening; fuzz_start()'s stays
    write_plain(p);
    return 0;
}
