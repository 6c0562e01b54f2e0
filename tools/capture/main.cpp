// capture: renders the demo's timeline to a video, a PNG sequence with a WAV,
// or single stills, by running the program's own SDL_main on a driven clock
// (see run.h). `capture --help` lists the options.
#include "default_data.h"
#include "interrupt.h"
#include "options.h"
#include "output.h"
#include "png_queue.h"
#include "progress.h"
#include "run.h"
#include "sound_track.h"
#include "stills.h"
#include "video.h"

#include "runtime/state.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(const std::string& message)
{
    fprintf(stderr, "capture: %s\n", message.c_str());
    return 1;
}

// Outputs are named relative to where the capture was started; the run itself
// takes place in the data folder.
static std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char buf[4096];
    return std::string(getcwd(buf, sizeof buf) ? buf : ".") + "/" + path;
}

// A folder the outputs can be written into, made when missing.
static bool writable_dir(const std::string& dir, std::string& error)
{
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        error = dir + ": cannot make the folder: " + strerror(errno);
        return false;
    }
    std::string probe = dir + "/.capture-probe";
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        error = dir + ": cannot write there: " + strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

// The sound track of a finished run: from its first frame to the end of its
// last, so it lasts exactly as long as the frames at 25 a second.
static bool write_track(const capture_plan& plan, const capture_result& r, const std::string& path,
                        std::string& error)
{
    if (r.status != 0) {
        error = "the demo's run failed (status " + std::to_string(r.status) + ")";
        return false;
    }
    if (!r.sounds.empty() && (r.frequency != track_rate || r.format != AUDIO_S16SYS || r.channels != 2)) {
        error = "the mixer opened at " + std::to_string(r.frequency) + " Hz, " +
                std::to_string(r.channels) + " channels, not 44100 Hz 16-bit stereo";
        return false;
    }
    return save_wav(path, mix_track(r.sounds, plan.start, r.last_frame + 40), error);
}

// The way a capture that failed or was interrupted ends: its temporaries
// removed, the user's earlier output untouched.
static int give_up(const staged& out, const std::string& error)
{
    discard(out);
    if (interrupted_by) {
        fprintf(stderr, "capture: interrupted; %s left as it was\n", out.target.c_str());
        return 128 + interrupted_by;
    }
    return fail(error);
}

static int capture_png(const capture_options& o, const staged& dir)
{
    capture_plan plan;
    plan.seed = o.seed;
    progress shown(frames_in_run(plan));
    png_queue writes(2, o.png_level);
    char name[32];
    capture_result r = capture_run(plan, [&](Uint32 at, SDL_Surface* screen) {
        snprintf(name, sizeof name, "/frame-%05u.png", (unsigned)(at / 40));
        if (!writes.add(dir.temp + name, screen))
            end_run(); // no use drawing frames that cannot be written
        shown.step();
    });
    std::string error;
    if (!writes.finish(error) || interrupted_by)
        return give_up(dir, error);
    shown.done();
    if (!write_track(plan, r, dir.temp + "/sound.wav", error) || !commit_dir(dir, error))
        return give_up(dir, error);
    fprintf(stderr, "capture: %d frames and sound.wav in %s\n", r.frames, o.png_dir.c_str());
    return 0;
}

// All stills are rendered, then written beside their targets, then put in
// place together.
static int capture_stills(const capture_options& o)
{
    progress shown(frames_for_stills(o.stills));
    std::vector<still> stills;
    std::string error;
    staged none;
    none.target = o.out_dir;
    if (!render_stills(o.stills, o.seed, stills, error, [&] { shown.step(); }))
        return give_up(none, error);
    shown.done();
    std::vector<staged> files;
    bool ok = true;
    char name[32];
    for (const still& s : stills) {
        snprintf(name, sizeof name, "/still-%05u.png", (unsigned)s.at);
        staged f;
        ok = ok && !interrupted_by && stage_file(o.out_dir + name, f, error);
        if (!ok)
            break;
        files.push_back(f);
        ok = save_still(f.temp, s, error);
    }
    ok = ok && !interrupted_by && commit_files(files, error);
    if (!ok) {
        for (const staged& f : files)
            discard(f);
        return give_up(none, error);
    }
    for (const staged& f : files)
        fprintf(stderr, "capture: %s\n", f.target.c_str());
    return 0;
}

// One ffmpeg run makes the file. The sound before the clock's reading is
// final once the frame at that reading is drawn (a later start only adds from
// its own reading on), so each frame goes out with the track up to it.
static int capture_video(const capture_options& o, const std::string& ffmpeg, const staged& out)
{
    capture_plan plan;
    plan.seed = o.seed;
    progress shown(frames_in_run(plan));
    std::string error;
    video_out v;
    if (!v.open(ffmpeg, out.temp, error))
        return give_up(out, error);
    // The run draws a frame in about a millisecond and is frames ahead of
    // ffmpeg: woken when ffmpeg takes one, it need not take a core from
    // ffmpeg's threads at once. SCHED_BATCH (this thread, and the mixer's
    // that it starts) keeps its fair share but does not preempt on waking.
    // A lower priority (nice 19, SCHED_IDLE) gained a little more on an idle
    // machine but starved the run beside other work: 69 and 104 s instead of
    // 16 s next to two busy processes.
    struct sched_param normal = {};
    sched_setscheduler(0, SCHED_BATCH, &normal);
    std::vector<sound_start> starts;
    std::string mixer_error;
    size_t sent = 0; // sample frames handed on
    auto track_until = [&](Uint32 at) {
        size_t end = track_frame(at, plan.start);
        std::vector<Sint16> part = mix_track_part(starts, plan.start, sent, end);
        sent = end;
        return part;
    };
    capture_result r = capture_run(
        plan,
        [&](Uint32 at, SDL_Surface* screen) {
            if (!mixer_error.empty() || !v.frame(screen, track_until(at)))
                end_run();
            else
                shown.step();
        },
        [&](const sound_start& s) {
            int frequency = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&frequency, &format, &channels);
            if (frequency != track_rate || format != AUDIO_S16SYS || channels != 2)
                mixer_error = "the mixer opened at " + std::to_string(frequency) + " Hz, " +
                              std::to_string(channels) + " channels, not 44100 Hz 16-bit stereo";
            starts.push_back(s);
        });
    // The track lasts to the end of the last frame.
    bool ok = mixer_error.empty() && r.status == 0 && v.sound(track_until(r.last_frame + 40));
    if (!v.finish(error) || !ok) {
        if (!mixer_error.empty())
            error = mixer_error;
        else if (r.status != 0)
            error = "the demo's run failed (status " + std::to_string(r.status) + ")";
        return give_up(out, error);
    }
    shown.done();
    if (!commit_files({out}, error))
        return give_up(out, error);
    fprintf(stderr, "capture: %d frames with sound in %s\n", r.frames, o.out.c_str());
    return 0;
}

int main(int argc, char** argv)
{
    // A dead ffmpeg shows as a failed write, not as a silent end.
    signal(SIGPIPE, SIG_IGN);

    capture_options o;
    o.data_dir = default_data_dir();
    std::string error;
    if (!parse_options(argc, argv, o, error)) {
        fprintf(stderr, "capture: %s\n%s", error.c_str(), capture_usage);
        return 2;
    }
    if (o.help) {
        fputs(capture_usage, stdout);
        return 0;
    }

    std::vector<std::string> missing = missing_data_files(o.data_dir);
    if (!missing.empty()) {
        std::string names;
        for (const std::string& m : missing)
            names += (names.empty() ? "" : ", ") + m;
        return fail(o.data_dir + " lacks " + names +
                    " (build the `assets` target, or name the folder with --data)");
    }

    std::string ffmpeg;
    o.out = absolute(o.out);
    o.png_dir = absolute(o.png_dir);
    o.out_dir = absolute(o.out_dir);
    catch_interrupts();
    staged out;
    if (o.output == capture_output::video) {
        ffmpeg = find_ffmpeg();
        if (ffmpeg.empty())
            return fail("the ffmpeg program is not on PATH (Debian package ffmpeg); "
                        "--png DIR writes frames and a WAV without it");
        if (!stage_file(o.out, out, error))
            return fail(error);
    } else if (o.output == capture_output::png) {
        if (!stage_dir(o.png_dir, out, error))
            return fail(error);
    } else if (!writable_dir(o.out_dir, error)) {
        return fail(error);
    }

    if (!enter_data_dir(o.data_dir, error))
        return give_up(out, error);
    switch (o.output) {
    case capture_output::png: return capture_png(o, out);
    case capture_output::stills: return capture_stills(o);
    default: return capture_video(o, ffmpeg, out);
    }
}
