// SDL_mixer 1.2's calls (platforms/sdl12/mixer.cpp): whole sounds decoded
// into memory, played by the platform.
#pragma once

#include <SDL.h>

#define AUDIO_S16LSB 0x8010
#define AUDIO_S16SYS AUDIO_S16LSB

typedef struct Mix_Chunk {
    int allocated;
    Uint8* abuf;
    Uint32 alen;
    Uint8 volume;
    int sound_id; // the platform's handle of the decoded sound
} Mix_Chunk;

#ifdef __cplusplus
extern "C" {
#endif

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
void Mix_CloseAudio(void);
Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc);
#define Mix_LoadWAV(file) Mix_LoadWAV_RW(SDL_RWFromFile(file, "rb"), 1)
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops);
void Mix_FreeChunk(Mix_Chunk* chunk);
#define Mix_GetError SDL_GetError

#ifdef __cplusplus
}
#endif
