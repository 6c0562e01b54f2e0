// Definitions of the globals. All have static storage, so every byte is zero
// before any constructor runs; the scenes rely on that for the fields their
// constructors leave alone. The three objects are built in this order, before
// SDL_main, and Font's constructor already decodes "font.png".
#include "state.h"

#include <SDL_mixer.h>

#include "seam.h"

#include <cstdlib>
#include <string>

SDL_Event event;
Uint8* pressed_key;
bool running;
SDL_Surface* screen;
Uint32 video_flags = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN;
int temppeli;
int skene;

kommando Kommando;
font Font;
pissapaska Pissapaska;

void InitStuff()
{
    running = true;
    srand(calendar_seconds());
    // Starts no subsystem, but starts SDL and its clock; video and audio are
    // brought up by the two calls below.
    SDL_Init(0);
    screen = SDL_SetVideoMode(800, 600, 32, video_flags);
    // The surface holds whatever its memory held; black until a scene draws.
    if (screen)
        SDL_FillRect(screen, NULL, 0);
    // Opening the audio device clears SDL's error text; the video mode's
    // reason is put back for SDL_main's message.
    std::string video_error = screen ? "" : SDL_GetError();
    Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    if (!screen)
        SDL_SetError("%s", video_error.c_str());
}
