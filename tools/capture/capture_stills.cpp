// --still: all stills rendered, then written beside their targets, then put
// in place together.
#include "pipelines.h"

#include "tools/files/interrupt.h"
#include "progress.h"
#include "stills.h"

#include <cstdio>

int capture_stills(const capture_options& o)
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
