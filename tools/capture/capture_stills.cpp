// --still: every target staged before the first frame, the stills rendered
// and written beside their targets, then put in place together.
#include "pipelines.h"

#include "tools/files/interrupt.h"
#include "progress.h"
#include "stills.h"

#include <cstdio>

int capture_stills(const capture_options& o)
{
    std::vector<staged> files;
    std::string error;
    staged none;
    none.target = o.out_dir;
    auto give_up_all = [&](const std::string& why) {
        for (const staged& f : files)
            discard(f);
        return give_up(none, why);
    };
    char name[32];
    for (Uint32 at : o.stills) {
        snprintf(name, sizeof name, "/still-%05u.png", (unsigned)at);
        staged f;
        if (!stage_file(o.out_dir + name, f, error))
            return give_up_all(error);
        files.push_back(f);
    }
    progress shown(frames_for_stills(o.stills));
    std::vector<still> stills;
    if (!render_stills(o.stills, o.seed, stills, error, [&] { shown.step(); }))
        return give_up_all(error);
    shown.done();
    for (size_t i = 0; i < stills.size(); i++)
        if (interrupted_by || !save_still(files[i].temp, stills[i], error))
            return give_up_all(error);
    if (interrupted_by || !commit_files(files, error))
        return give_up_all(error);
    for (const staged& f : files)
        fprintf(stderr, "capture: %s\n", f.target.c_str());
    return 0;
}
