// --png: the frames written by two threads as the run draws them, then the
// sound track of the finished run, all into a staged folder.
#include "pipelines.h"

#include "png_queue.h"
#include "progress.h"
#include "run.h"
#include "sound_track.h"
#include "tools/files/interrupt.h"

#include "runtime/state.h"
#include "timeline.h"

#include <cstdio>
#include <sys/stat.h>

// The sound track of a finished run: from its first frame written to the end
// of its last, so it lasts exactly as long as the frames at 25 a second.
static bool write_track(
    const capture_plan& plan, Uint32 from, const capture_result& r, const std::string& path, std::string& error)
{
    error = run_error(r);
    if (error.empty() && !r.sounds.empty())
        error = mixer_error(r.frequency, r.format, r.channels);
    if (!error.empty())
        return false;
    std::vector<Sint16> track =
        mix_track_part(r.sounds, plan.start, track_frame(from, plan.start), track_frame(r.last_frame + 40, plan.start));
    return save_wav(path, track, error);
}

// frame-NNNNN.png, N = clock / 40.
static std::string frame_name(Uint32 at)
{
    char name[32];
    snprintf(name, sizeof name, "/frame-%05u.png", (unsigned)(at / 40));
    return name;
}

// The files that will replace the folder's own, checked before the run: a
// folder in the place of one would refuse it only at the end.
static bool targets_free(const std::string& dir, Uint32 from, Uint32 until, std::string& error)
{
    std::vector<std::string> names = {"/sound.wav"};
    for (Uint32 at = from; at <= until; at += 40)
        names.push_back(frame_name(at));
    struct stat st;
    for (const std::string& name : names)
        if (stat((dir + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            error = dir + name + ": cannot write: it is a folder";
            return false;
        }
    return true;
}

int capture_png(const capture_options& o, const staged& dir)
{
    std::string error;
    if (!targets_free(dir.target, o.from, o.until, error))
        return give_up(dir, error);
    capture_plan plan;
    plan.seed = o.seed;
    if (o.until != last_frame)
        plan.stop_after = o.until;
    progress shown(frames_in_run(plan));
    png_queue writes(2, o.png_level);
    int written = 0;
    capture_result r = capture_run(plan, [&](Uint32 at, SDL_Surface* screen) {
        if (at >= o.from && !writes.add(dir.temp + frame_name(at), screen))
            end_run(); // no use drawing frames that cannot be written
        written += at >= o.from;
        shown.step();
    });
    if (!writes.finish(error) || interrupted_by)
        return give_up(dir, as_target(dir, error));
    shown.done();
    if (!write_track(plan, o.from, r, dir.temp + "/sound.wav", error) || !commit_dir(dir, error))
        return give_up(dir, as_target(dir, error));
    fprintf(stderr, "capture: %d frames and sound.wav in %s\n", written, o.png_dir.c_str());
    return 0;
}
