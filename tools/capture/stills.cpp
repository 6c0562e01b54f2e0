/*
 * Groups the wanted clock readings by their remainder mod 40 and makes one run of the demo for
 * each group, passing on the frames whose reading was asked for. Rendering to memory is a thin
 * layer over that streaming path. Runs go in order of remainder, so stills can come in another
 * order than asked: for 45 and 80, 80 comes first.
 */
#include "stills.h"

#include "png_file.h"
#include "run.h"
#include "tools/files/interrupt.h"
#include "tools/fnv1a/fnv1a.h"

#include "runtime/state.h"

#include <map>
#include <set>

// Remainder mod 40 -> the last reading wanted with it.
static std::map<Uint32, Uint32> runs_for(const std::vector<Uint32>& at)
{
    std::map<Uint32, Uint32> runs;
    for (Uint32 t : at)
        if (runs[t % 40] < t)
            runs[t % 40] = t;
    return runs;
}

// Readings 0, 80 and 45 make 5 frames: 0, 40, 80 in one run and 5, 45 in the other.
int frames_for_stills(const std::vector<Uint32>& at)
{
    int n = 0;
    for (auto& run : runs_for(at))
        n += (int)((run.second - run.first) / 40 + 1);
    return n;
}

// One run, its readings handed on as their frames come. A caught interrupt
// ends the run after the frame being drawn.
static bool stills_run(const capture_plan& plan, const std::set<Uint32>& wanted,
    const std::function<bool(Uint32, SDL_Surface*)>& each_still, const std::function<void()>& each_frame,
    std::string& error)
{
    bool taken = true;
    capture_result r = capture_run(plan, [&](Uint32 now, SDL_Surface* screen) {
        // Once `each_still` has refused a frame it is not called again, even if further frames
        // come before the run ends.
        if (taken && wanted.count(now))
            taken = each_still(now, screen);
        if (!taken)
            end_run();
        if (each_frame)
            each_frame();
    });
    if (interrupted_by) {
        error = "interrupted";
        return false;
    }
    if (r.status != 0) {
        error = "the run starting at " + std::to_string(plan.start) + " ms failed";
        return false;
    }
    // When `each_still` refused, this is false with `error` left as it was, so the callback has to
    // supply its own reason.
    return taken;
}

bool run_stills(const std::vector<Uint32>& at, long seed, const std::function<bool(Uint32, SDL_Surface*)>& each_still,
    std::string& error, const std::function<void()>& each_frame)
{
    std::set<Uint32> came;
    auto take = [&](Uint32 now, SDL_Surface* screen) {
        came.insert(now);
        return each_still(now, screen);
    };
    for (auto& run : runs_for(at)) {
        capture_plan plan;
        plan.start = run.first;
        plan.stop_after = run.second;
        plan.seed = seed;
        std::set<Uint32> wanted;
        for (Uint32 t : at)
            if (t % 40 == run.first)
                wanted.insert(t);
        if (!stills_run(plan, wanted, take, each_frame, error))
            return false;
    }
    // A run can end with status 0 and still have skipped a reading, so each one is checked against
    // those that came.
    for (Uint32 t : at)
        if (!came.count(t)) {
            error = "no frame came at " + std::to_string(t) + " ms";
            return false;
        }
    return true;
}

bool render_stills(const std::vector<Uint32>& at, long seed, std::vector<still>& out, std::string& error,
    const std::function<void()>& each_frame)
{
    out.assign(at.size(), still{});
    for (size_t i = 0; i < at.size(); i++)
        out[i].at = at[i];
    return run_stills(
        at, seed,
        [&](Uint32 now, SDL_Surface* screen) {
            // No early exit: a reading asked for twice fills both entries from its single frame.
            // After a failure, entries not reached keep empty pixels.
            for (still& s : out)
                if (s.at == now) {
                    s.pixels.resize(screen_w * screen_h);
                    copy_frame(screen, s.pixels.data());
                }
            return true;
        },
        error, each_frame);
}

Uint64 pixel_digest(const still& s)
{
    Uint64 h = fnv1a_start;
    for (Uint32 v : s.pixels)
        h = fnv1a_word(h, v);
    return h;
}

bool save_still(const std::string& path, const still& s, std::string& error)
{
    return save_png(path, s.pixels.data(), screen_w, screen_h, screen_w * 4, error);
}
