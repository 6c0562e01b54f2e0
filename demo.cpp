// The program: the font's global object, and SDL_main with start-up, the
// frame loop over the scene table (scenes/scenes.cpp) and shutdown. Each
// scene's object is its own folder's; the entry with its options is
// demo_main.cpp natively and in the browser, platforms/sdl2/main.cpp over
// SDL2.
//
// One pass of the loop is one frame: poll input, let the current scene draw,
// present, pace to 40 ms, and about once a second write the frame report (the
// number of passes, then the clock in whole seconds) to standard output.
#include "demo.h"

#include "runtime/fps_limiter.h"
#include "runtime/scene_sounds.h"
#include "runtime/scene_table.h"
#include "runtime/seam.h"
#include "runtime/state.h"
#include "text/font.h"
#include "timeline.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>

// Standard input, output or error closed by whoever started the program is
// opened on /dev/null before any global is built: else the next file opened
// (the font strip, an X connection, a sound socket) takes its number, and
// the frame report is written into it. demo.exe's console.cpp gives its
// streams a place the same way; the page has no descriptors.
__attribute__((constructor(101))) static void open_standard_streams()
{
    for (int fd = 0; fd <= 2; fd++)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF && open("/dev/null", fd ? O_WRONLY : O_RDONLY) != fd)
            return; // no /dev/null here, or another number taken: nothing better to do
}
#endif

// Built before main, with every byte zero beforehand. Its constructor already
// decodes "font.png", before SDL is started.
font Font;

const char* const start_words[7] = {"welcome", "party", "greetingsto", "artists", "code", "music", "love"};

void render_start_words()
{
    std::string word;
    for (const char* w : start_words) {
        word = w;
        Font.text(word);
    }
}

int SDL_main(int, char*[])
{
    skene = 0;

    InitStuff();
    if (!screen) {
        fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        Mix_CloseAudio();
        SDL_Quit();
        return 1;
    }
    SDL_ShowCursor(0);
    start_scenes();

    FPS_Limiter limiter;
    Uint32 report_start = ticks();
    int frames = 0;

    render_start_words();

    while (running) {
        Events();
        scene_table[skene].play();
        if (skene == scene_count)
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

void back_to_start()
{
    for (int i = 0; i < scene_count; i++)
        scene_table[i].reset();
    free_scene_sounds();
    Font.free_surfaces();
    state_back_to_start();
    Font.back_to_start();
}
