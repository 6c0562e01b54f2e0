// Definitions of the loop's globals. All have static storage, so every byte
// is zero before any code runs.
#include "state.h"

#include <SDL_mixer.h>

#include "seam.h"

#include <cstdlib>
#include <cstring>
#include <string>

static const Uint32 start_video_flags = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN;

SDL_Event event;
Uint8* pressed_key;
bool running;
SDL_Surface* screen;
Uint32 video_flags = start_video_flags;
int skene;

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

// Takes one event per pass; Escape is read from the key state, so it ends the
// run even while other events wait in the queue.
void Events()
{
    SDL_PollEvent(&event);
    if (event.type == SDL_QUIT)
        running = false;
    pressed_key = SDL_GetKeyState(NULL);
    if (pressed_key[SDLK_ESCAPE])
        running = false;
}

void end_run() { running = false; }

void state_back_to_start()
{
    memset(&event, 0, sizeof event);
    pressed_key = NULL;
    running = false;
    screen = NULL;
    video_flags = start_video_flags;
    skene = 0;
}
