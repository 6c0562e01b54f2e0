// --still: every target staged before the first frame, each still written
// beside its target as its frame comes (on the PNG writer's threads, so the
// memory held does not grow with the list), then all put in place together.
#include "pipelines.h"

#include "png_queue.h"
#include "progress.h"
#include "stills.h"
#include "tools/files/interrupt.h"

#include <cstdio>
#include <map>

int capture_stills(const capture_options& o)
{
    // Each reading once, in the order first asked for.
    std::vector<staged> files;
    std::map<Uint32, size_t> file_of;
    std::string error;
    staged none;
    none.target = o.out_dir;
    auto give_up_all = [&](std::string why) {
        for (const staged& f : files) {
            why = as_target(f, why);
            discard(f);
        }
        return give_up(none, why);
    };
    char name[32];
    for (Uint32 at : o.stills) {
        if (file_of.count(at))
            continue;
        snprintf(name, sizeof name, "/still-%05u.png", (unsigned)at);
        staged f;
        if (!stage_file(o.out_dir + name, f, error))
            return give_up_all(error);
        file_of[at] = files.size();
        files.push_back(f);
    }
    progress shown(frames_for_stills(o.stills));
    png_queue writes(2, 1);
    bool ran = run_stills(
        o.stills, o.seed, [&](Uint32 at, SDL_Surface* screen) { return writes.add(files[file_of[at]].temp, screen); },
        error, [&] { shown.step(); });
    std::string write_error;
    if (!writes.finish(write_error) || !ran || interrupted_by)
        return give_up_all(write_error.empty() ? error : write_error);
    shown.done();
    if (!commit_files(files, error))
        return give_up_all(error);
    for (const staged& f : files)
        fprintf(stderr, "capture: %s\n", f.target.c_str());
    return 0;
}
