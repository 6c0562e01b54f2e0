// Start-up, the frame loop and shutdown.
//
// One pass of the loop is one frame: poll input, let the current scene draw,
// present, pace to 40 ms, and about once a second write the frame report (the
// number of passes, then the clock in whole seconds) to standard output.
#include "main.h"

#include "fps_limiter.h"
#include "seam.h"
#include "state.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <iostream>
#include <string>

int SDL_main(int, char*[])
{
    void (*scenes[2])() = {skene1, skene2};
    temppeli = 0;
    skene = 0;

    InitStuff();
    if (!screen) {
        fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        Mix_CloseAudio();
        SDL_Quit();
        return 1;
    }
    SDL_ShowCursor(0);
    Kommando.audio();

    FPS_Limiter limiter;
    Uint32 report_start = ticks();
    int frames = 0;

    // Rendered and kept, never shown.
    std::string word;
    for (const char* w : {"welcome", "party", "greetingsto", "artists", "code", "music", "love"}) {
        word = w;
        Font.text(word);
    }

    while (running) {
        Events();
        scenes[skene]();
        if (skene == 2)
            running = false;
        flip(screen);
        limiter.Limit();

        if (ticks() - report_start > 1000) {
            std::cout << frames << "\n";
            std::cout << ticks() / 1000 << "\n";
            frames = 0;
            report_start = ticks();
        }
        frames++;
    }

    Mix_CloseAudio();
    SDL_Quit();
    return 0;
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
