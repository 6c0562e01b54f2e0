// The process entry natively and in the browser: it calls SDL_main (demo.cpp)
// after reading the options: without any the demo starts full screen as it
// always has; `--window` asks for an 800x600 window instead. An unknown
// option is refused before SDL or anything else starts. The tests and the
// tools call SDL_main from their own entry, and so do Windows' demo.exe and
// the portable Linux build (platforms/sdl2/main.cpp).
#include "demo.h"

#include "runtime/state.h"
#include "timeline.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

// Where an SDL header renames main, its own entry layer would call SDL_main.
#if !defined(main)
// The run's length in whole seconds comes from the timeline.
static const char usage[] =
    "usage: demo [--window]\n"
    "\n"
    "Plays the demo: %u seconds of pictures and music at 800x600, full screen.\n"
    "Escape or closing the window ends it early. Reads font.png and data/ from\n"
    "the working directory.\n"
    "\n"
    "  --window  play in an 800x600 window instead of full screen\n"
    "  --help    this text\n";

int main(int argc, char* argv[])
{
    bool help = false, window = false;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--window")) {
            window = true;
        } else if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
            help = true;
        } else {
            fprintf(stderr, "demo: unknown option \"%s\" (demo --help lists the options)\n", argv[i]);
            return 2;
        }
    }
    if (help) {
        printf(usage, (unsigned)(timeline_end / 1000));
        return 0;
    }
    if (window)
        video_flags &= ~SDL_FULLSCREEN;
    return SDL_main(argc, argv);
}
#endif
