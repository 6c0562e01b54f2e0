// demo.exe's entry: the program's options and the driven clock's (options.h),
// then the program itself (SDL_main). Its data folder and output are set up
// before this runs (console.cpp).
#include "demo.h"

#include "console.h"
#include "options.h"
#include "runtime/state.h"
#include "stills.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// A relative --out-dir is taken from the folder demo.exe was started in.
static bool absolute_out_dir(std::string& dir)
{
    wchar_t here[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, here);
    SetCurrentDirectoryW(started_in());
    char full[MAX_PATH];
    bool ok = _fullpath(full, dir.c_str(), MAX_PATH) != NULL;
    SetCurrentDirectoryW(here);
    if (ok)
        dir = full;
    DWORD attributes = ok ? GetFileAttributesA(full) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int main(int argc, char* argv[])
{
    std::string error;
    if (!parse_options(argc, argv, options, error)) {
        fprintf(stderr, "demo: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        fputs(usage, stdout);
        return 0;
    }
    if (!options.out_dir.empty() && !absolute_out_dir(options.out_dir)) {
        fprintf(stderr, "demo: --out-dir: %s is not a folder\n", options.out_dir.c_str());
        return 2;
    }
    if (options.window)
        video_flags &= ~SDL_FULLSCREEN;
    int status = SDL_main(argc, argv);
    return stills_failed ? 1 : status;
}
