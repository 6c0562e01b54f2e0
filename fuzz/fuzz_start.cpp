#include "fuzz_start.h"

#include "runtime/state.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void fuzz_start(const char* name)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dir = std::string("/tmp/") + name + "-XXXXXX";
    if (!mkdtemp(&dir[0]) || chdir(dir.c_str()) != 0 || mkdir("data", 0755) != 0)
        abort();
    // The "moi" lines and the sound-load message would drown libFuzzer's own
    // report.
    if (!freopen("/dev/null", "w", stdout))
        abort();
    // Started once for the process: opening the audio device takes about
    // 100 ms, more than an input's work.
    InitStuff();
    if (!screen)
        abort();
    // libFuzzer ends the process with exit(); the audio thread must not run
    // on into a library being torn down.
    atexit([] {
        Mix_CloseAudio();
        SDL_Quit();
    });
}

void write_bytes(const char* path, const void* data, size_t size)
{
    FILE* f = fopen(path, "wb");
    if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0)
        abort();
}

std::string fed_name(const unsigned char* data, size_t size, size_t& content)
{
    // A name is short; a longer first line names nothing.
    const size_t longest = 32;
    for (size_t i = 0; i < size && i <= longest; i++)
        if (data[i] == '\n') {
            content = i + 1;
            return std::string((const char*)data, i);
        }
    return "";
}

std::string file_name(const char* path)
{
    std::string name = path;
    name = name.substr(name.rfind('/') + 1);
    return name.substr(0, name.find('.'));
}
