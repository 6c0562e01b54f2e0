// capture: renders the demo's timeline to a video, a PNG sequence with a WAV,
// or single stills, by running the program's own SDL_main on a driven clock
// (see run.h). `capture --help` lists the options.
#include "default_data.h"
#include "options.h"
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

static bool writable_file(const std::string& path, std::string& error)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot write: " + strerror(errno);
        return false;
    }
    fclose(f);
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

static int capture_png(const capture_options& o)
{
    capture_plan plan;
    plan.seed = o.seed;
    progress shown(frames_in_run(plan));
    png_queue writes(2, o.png_level);
    char name[32];
    capture_result r = capture_run(plan, [&](Uint32 at, SDL_Surface* screen) {
        snprintf(name, sizeof name, "/frame-%05u.png", (unsigned)(at / 40));
        if (!writes.add(o.png_dir + name, screen))
            running = false; // no use drawing frames that cannot be written
        shown.step();
    });
    std::string error;
    if (!writes.finish(error))
        return fail(error);
    shown.done();
    if (!write_track(plan, r, o.png_dir + "/sound.wav", error))
        return fail(error);
    fprintf(stderr, "capture: %d frames and sound.wav in %s\n", r.frames, o.png_dir.c_str());
    return 0;
}

static int capture_stills(const capture_options& o)
{
    progress shown(frames_for_stills(o.stills));
    std::vector<still> stills;
    std::string error;
    if (!render_stills(o.stills, o.seed, stills, error, [&] { shown.step(); }))
        return fail(error);
    shown.done();
    char name[32];
    for (const still& s : stills) {
        snprintf(name, sizeof name, "/still-%05u.png", (unsigned)s.at);
        if (!save_still(o.out_dir + name, s, error))
            return fail(error);
        fprintf(stderr, "capture: %s%s\n", o.out_dir.c_str(), name);
    }
    return 0;
}

static int capture_video(const capture_options& o, const std::string& ffmpeg)
{
    char tmpl[] = "/tmp/capture-XXXXXX";
    if (!mkdtemp(tmpl))
        return fail(std::string("cannot make a scratch folder in /tmp: ") + strerror(errno));
    std::string scratch = tmpl, video_path = scratch + "/video.mp4", wav_path = scratch + "/sound.wav";

    capture_plan plan;
    plan.seed = o.seed;
    progress shown(frames_in_run(plan));
    std::string error;
    video_pipe v;
    bool ok = video_open(v, ffmpeg, video_path, error);
    capture_result r;
    if (ok) {
        r = capture_run(plan, [&](Uint32, SDL_Surface* screen) {
            if (ok && (ok = video_frame(v, screen, error)))
                shown.step();
            else
                running = false;
        });
        std::string closing;
        if (!video_close(v, closing) && ok)
            ok = false, error = closing;
    }
    if (ok) {
        shown.done();
        ok = write_track(plan, r, wav_path, error) && video_mux(ffmpeg, video_path, wav_path, o.out, error);
    }
    unlink(video_path.c_str());
    unlink(wav_path.c_str());
    rmdir(scratch.c_str());
    if (!ok) {
        unlink(o.out.c_str());
        return fail(error);
    }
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
    if (o.output == capture_output::video) {
        ffmpeg = find_ffmpeg();
        if (ffmpeg.empty())
            return fail("the ffmpeg program is not on PATH (Debian package ffmpeg); "
                        "--png DIR writes frames and a WAV without it");
        if (!writable_file(o.out, error))
            return fail(error);
    } else if (!writable_dir(o.output == capture_output::png ? o.png_dir : o.out_dir, error)) {
        return fail(error);
    }

    if (!enter_data_dir(o.data_dir, error))
        return fail(error);
    switch (o.output) {
    case capture_output::png: return capture_png(o);
    case capture_output::stills: return capture_stills(o);
    default: return capture_video(o, ffmpeg);
    }
}
