// --out and --lossless: one ffmpeg run makes the file while the demo runs.
// The sound before the clock's reading is final once the frame at that
// reading is drawn (a later start only adds from its own reading on), so each
// frame goes out with the track up to it.
#include "pipelines.h"

#include "progress.h"
#include "run.h"
#include "scheduling.h"
#include "sound_track.h"

#include "runtime/state.h"
#include "timeline.h"
#include "video.h"

#include <cstdio>

int capture_video(const capture_options& o, const std::string& ffmpeg, const staged& out)
{
    capture_plan plan;
    plan.seed = o.seed;
    if (o.until != last_frame)
        plan.stop_after = o.until;
    progress shown(frames_in_run(plan));
    std::string error;
    video_format format;
    format.lossless = o.output == capture_output::lossless;
    format.scale = o.scale;
    format.crf = o.crf;
    format.width = o.width, format.height = o.height;
    format.fps = o.fps;
    format.chroma = o.chroma;
    video_out v;
    if (!v.open(ffmpeg, out.temp, out.target, format, error))
        return give_up(out, error);
    run_as_batch();
    std::vector<sound_start> starts;
    std::string mixer;
    size_t sent = track_frame(o.from, plan.start); // sample frames handed on, or skipped before --from
    auto track_until = [&](Uint32 at) {
        size_t end = track_frame(at, plan.start);
        std::vector<Sint16> part = mix_track_part(starts, plan.start, sent, end);
        sent = end;
        return part;
    };
    int frames = 0;
    capture_result r = capture_run(
        plan,
        [&](Uint32 at, SDL_Surface* screen) {
            if (!mixer.empty() || (at >= o.from && !v.frame(screen, track_until(at))))
                end_run();
            else
                shown.step();
            frames += at >= o.from;
        },
        [&](const sound_start& s) {
            int frequency = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&frequency, &format, &channels);
            if (mixer.empty())
                mixer = mixer_error(frequency, format, channels);
            starts.push_back(s);
        });
    // The track lasts to the end of the last frame.
    error = !mixer.empty() ? mixer : run_error(r);
    bool ok = error.empty() && v.sound(track_until(r.last_frame + 40));
    std::string ffmpeg_error;
    if (!v.finish(ffmpeg_error) || !ok)
        return give_up(out, error.empty() ? ffmpeg_error : error);
    shown.done();
    if (!commit_files({out}, error))
        return give_up(out, error);
    fprintf(stderr, "capture: %d frames with sound in %s\n", frames, o.out.c_str());
    return 0;
}
