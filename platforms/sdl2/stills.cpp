// The driven clock's side of the SDL2 platforms (platform.h): the settings
// come from the program's options, and each still is written as
// DIR/still-MS.png, under a temporary name first, so that a failed write
// leaves an earlier file as it was. With DEMO_SHOW_STILLS set in the
// environment, each still is also shown on the display, scaled as a played
// frame is, from before its file is written until Escape or closing the
// window lets the run go on (the tests shoot the screen then).
#include "platforms/sdl12/platform.h"

#include "entry.h"
#include "options.h"
#include "runtime/state.h"
#include "stills.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool stills_failed;

double platform_setting(const char* name) { return !strcmp(name, "seed") ? (double)options.seed : -1; }

int platform_still_reading(int index)
{
    return index >= 0 && index < (int)options.stills.size() ? options.stills[index] : -1;
}

// Presented again at every frame's time: a window shown, moved or uncovered
// after the first presenting keeps the still. A key held on is taken once:
// the next still waits for a new press.
static void hold_until_let_go(const uint32_t* words, int width, int height, int pitch)
{
    while (!platform_escape_held() && !platform_quit_asked()) {
        platform_sleep_until(platform_now() + 40);
        platform_present(words, width, height, pitch);
    }
    while (platform_escape_held())
        platform_sleep_until(platform_now() + 40);
}

void platform_still_drawn(const uint32_t* words, int width, int height, int pitch, uint32_t clock)
{
    bool shown = getenv("DEMO_SHOW_STILLS");
    if (shown)
        platform_present(words, width, height, pitch);
    std::vector<unsigned char> rgb((size_t)width * height * 3);
    unsigned char* out = rgb.data();
    for (int y = 0; y < height; y++) {
        const uint32_t* row = (const uint32_t*)((const unsigned char*)words + y * pitch);
        for (int x = 0; x < width; x++, out += 3) {
            out[0] = (unsigned char)(row[x] >> 16);
            out[1] = (unsigned char)(row[x] >> 8);
            out[2] = (unsigned char)row[x];
        }
    }
    char name[32];
    snprintf(name, sizeof name, "still-%05u.png", (unsigned)clock);
    std::string path = entry_path(options.out_dir, name);
    std::string temp = entry_path(options.out_dir, ("." + std::string(name) + ".tmp").c_str());
    if (!stbi_write_png(temp.c_str(), width, height, 3, rgb.data(), width * 3) || !entry_replace(temp, path)) {
        remove(temp.c_str());
        fprintf(stderr, "demo: cannot write %s\n", path.c_str());
        stills_failed = true;
        end_run();
    } else if (shown) {
        hold_until_let_go(words, width, height, pitch);
    }
}

void platform_frame_done(uint32_t) {}
