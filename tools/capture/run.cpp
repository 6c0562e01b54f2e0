/*
 * Drives the demo's SDL_main from callbacks on virtual_clock: each flip passes a frame to the
 * caller and decides whether to end the run, and each sound start is recorded in the result. The
 * other functions here prepare a run, predict its length or explain its failure.
 */
#include "run.h"

#include "data_files.h"
#include "demo.h"
#include "runtime/seam_virtual.h"
#include "runtime/state.h"
#include "timeline.h"
#include "tools/files/interrupt.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

capture_result capture_run(const capture_plan& plan, const std::function<void(Uint32, SDL_Surface*)>& each_frame,
    const std::function<void(const sound_start&)>& each_sound)
{
    // No display and no sound card needed, whatever the environment says.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    capture_result r;
    back_to_start();
    // Replaces the whole clock, so the start, seed and callbacks must be set after it.
    virtual_clock = virtual_seam();
    virtual_clock.now = plan.start;
    virtual_clock.calendar = plan.seed;
    virtual_clock.on_flip = [&](SDL_Surface* s) {
        if (each_frame)
            each_frame(virtual_clock.now, s);
        r.frames++;
        r.last_frame = virtual_clock.now;
        // Tested after the frame is handed over, so the frame at stop_after is included.
        if (virtual_clock.now >= plan.stop_after || interrupted_by)
            end_run();
    };
    virtual_clock.on_play = [&](Mix_Chunk* chunk, Uint32 at) {
        // Asked at the first sound, when the mixer must be open.
        if (r.sounds.empty())
            Mix_QuerySpec(&r.frequency, &r.format, &r.channels);
        r.sounds.push_back({chunk, at});
        if (each_sound)
            each_sound(r.sounds.back());
    };
    r.status = SDL_main(0, NULL);
    // The callbacks refer to this call's locals, so they must not outlive it.
    virtual_clock.on_flip = nullptr;
    virtual_clock.on_play = nullptr;
    return r;
}

// out needs room for w * h * 4 bytes.
void copy_frame(const SDL_Surface* screen, void* out)
{
    size_t row = (size_t)screen->w * 4;
    for (int y = 0; y < screen->h; y++)
        memcpy((Uint8*)out + y * row, (const Uint8*)screen->pixels + (size_t)y * screen->pitch, row);
}

std::string run_error(const capture_result& r)
{
    return r.status == 0 ? "" : "the demo's run failed (status " + std::to_string(r.status) + ")";
}

int frames_in_run(const capture_plan& plan)
{
    Uint32 last;
    if (plan.stop_after != whole_timeline)
        last = plan.stop_after;
    else if (plan.start > timeline_end)
        last = plan.start; // the first pass already finds the timeline over
    else
        last = plan.start + ((timeline_end - plan.start) / 40 + 1) * 40; // first frame past the end
    // Both ends count: 0 to 80 is 80 / 40 + 1 = 3 frames.
    return (int)((last - plan.start) / 40 + 1);
}

bool enter_data_dir(const std::string& dir, std::string& error)
{
    // This changes the whole process, so relative paths used afterwards start from dir.
    if (chdir(dir.c_str()) != 0) {
        error = dir + ": " + strerror(errno);
        return false;
    }
    return true;
}

std::vector<std::string> missing_data_files(const std::string& dir)
{
    std::vector<std::string> missing;
    // A file that exists but cannot be read counts as missing.
    for (const data_file& d : data_table)
        if (access((dir + "/" + d.path).c_str(), R_OK) != 0)
            missing.push_back(d.path);
    return missing;
}
