// Fuzz target: arbitrary bytes as one of the five scene pictures, through the
// program's own loading and a few frames of the scene that uses it, on the
// driven clock. The first byte picks the picture; the rest is written to its
// file in a scratch working directory, where the other pictures are plain
// ones, smaller than the real ones to keep each run short.
#include "data_files.h"
#include "fuzz/fuzz_start.h"
#include "demo.h"
#include "runtime/state.h"
#include "runtime/seam_virtual.h"
#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"
#include "timeline.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct picture {
    const char* path;
    int w, h;
    Uint32 colour;
};
const picture pictures[] = {
    {cross_path, 100, 150, 0x808080},
    {zipper_path, 400, 300, 0xFFFFFF},
    {pitkahatti_path, 400, 800, 0x404040},
    {tausta_path, 400, 300, 0xA0A0A0},
    {satan_path, 150, 100, 0xC0C0C0},
};

// The image loader decides by content: a BMP under the ".png" name loads.
void write_plain(const picture& p)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, p.w, p.h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, NULL, p.colour);
    SDL_Rect half = {0, 0, Uint16(p.w / 2), Uint16(p.h / 2)};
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_start("fuzz-picture");
    for (const picture& p : pictures)
        write_plain(p);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const Uint8* data, size_t size)
{
    if (size < 1)
        return 0;
    unsigned which = data[0] % 5;
    write_bytes(pictures[which].path, data + 1, size - 1);
    program_start();
    if (which < 3)
        run_opening();
    else
        run_second();
    Mix_CloseAudio(); // this input's opening; fuzz_start()'s stays
    write_plain(pictures[which]);
    return 0;
}
