// capture: renders the demo's timeline to a video, a PNG sequence with a WAV,
// or single stills, by running the program's own SDL_main on a driven clock
// (see run.h). This file checks the options, the data and where the output
// goes, then hands over to one of the pipelines (pipelines.h).
// `capture --help` lists the options.
#include "default_data.h"
#include "folders.h"
#include "options.h"
#include "pipelines.h"
#include "run.h"
#include "tools/files/interrupt.h"
#include "tools/files/output.h"
#include "video.h"

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // A dead ffmpeg shows as a failed write, not as a silent end.
    signal(SIGPIPE, SIG_IGN);

    capture_options o;
    o.data_dir = default_data_dir();
    std::string error;
    if (!parse_options(argc, argv, o, error)) {
        const char* slash = strrchr(argv[0], '/');
        fprintf(stderr, "capture: %s (see %s --help)\n", error.c_str(), slash ? slash + 1 : argv[0]);
        return 2;
    }
    if (o.help) {
        fputs(capture_usage.c_str(), stdout);
        return 0;
    }

    std::vector<std::string> missing = missing_data_files(o.data_dir);
    if (!missing.empty()) {
        std::string names;
        for (const std::string& m : missing)
            names += (names.empty() ? "" : ", ") + m;
        return fail(o.data_dir + " lacks " + names + " (build the `assets` target, or name the folder with --data)");
    }

    std::string ffmpeg;
    o.out = absolute(o.out);
    o.png_dir = absolute(o.png_dir);
    o.out_dir = absolute(o.out_dir);
    catch_interrupts();
    staged out;
    bool video = o.output == capture_output::video || o.output == capture_output::lossless;
    if (video) {
        ffmpeg = find_ffmpeg();
        if (ffmpeg.empty())
            return fail(
                "the ffmpeg program is not on PATH (Debian package ffmpeg); "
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
    if (video)
        return capture_video(o, ffmpeg, out);
    if (o.output == capture_output::png)
        return capture_png(o, out);
    return capture_stills(o);
}
