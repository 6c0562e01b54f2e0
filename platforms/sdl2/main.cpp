// The entry of every SDL2 target: the program's options and the driven
// clock's (options.h), then the program itself (SDL_main). The target's own
// entry (entry.h) has set up its data folder and output before this runs.
#include "demo.h"

#include "entry.h"
#include "options.h"
#include "runtime/state.h"
#include "stills.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    std::string error;
    if (!parse_options(argc, argv, options, error)) {
        fprintf(stderr, "demo: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        fputs(usage().c_str(), stdout);
        return 0;
    }
    if (!options.out_dir.empty() && !entry_out_dir(options.out_dir)) {
        fprintf(stderr, "demo: --out-dir: %s is not a folder\n", options.out_dir.c_str());
        return 2;
    }
    if (options.window)
        video_flags &= ~SDL_FULLSCREEN;
    int status = SDL_main(argc, argv);
    return stills_failed ? 1 : status;
}
