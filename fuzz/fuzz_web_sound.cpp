// Fuzz target: arbitrary bytes as a sound, through the browser build's own
// loading (platforms/sdl12/mixer.cpp) when the browser could not decode them: Ogg
// Vorbis through stb_vorbis, WAV through the layer's reader, compiled
// natively. The page's stand-in (web_page.cpp) reads every sample handed to
// it; the chunk's own samples are read here, as the mixer's callers may.
// The length check the program makes before loading goes first, as there.
#include "runtime/seam.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

namespace {
volatile Uint32 heard;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const Uint8* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    Uint64 frames;
    Uint32 rate;
    ogg_length(data, size, frames, rate);
    SDL_SetError("%s", "");
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, (int)size), 1);
    if (!chunk) {
        if (!SDL_GetError()[0])
            abort(); // a refusal without a reason
        return 0;
    }
    Uint32 sum = 0;
    for (Uint32 i = 0; i < chunk->alen; i++)
        sum += chunk->abuf[i];
    heard = sum;
    Mix_FreeChunk(chunk);
    return 0;
}
