/*
 * Counts frames and prints the pace to standard error, holding lines back by the time since the
 * last one shown.
 */
#include "progress.h"

#include <cstdio>
#include <unistd.h>

using std::chrono::duration;
using std::chrono::steady_clock;

progress::progress(int total_frames) :
    total(total_frames), terminal(isatty(2)), started(steady_clock::now()), last_shown(started)
{
}

void progress::step()
{
    frames++;
    steady_clock::time_point now = steady_clock::now();
    double since = duration<double>(now - last_shown).count();
    // The last frame is shown however soon it comes.
    if (frames < total && since < (terminal ? 0.2 : 2.0))
        return;
    last_shown = now;
    double spent = duration<double>(now - started).count();
    // 100 of 400 frames in 5 s leave 5 / 100 * 300 = 15 s.
    double left = frames ? spent / frames * (total - frames) : 0.0;
    // The trailing spaces cover the end of a longer earlier line.
    fprintf(stderr, "%scapture: frame %d of %d, %.0f s left%s", terminal ? "\r" : "", frames, total, left,
        terminal ? "   " : "\n");
}

void progress::done()
{
    double spent = duration<double>(steady_clock::now() - started).count();
    fprintf(stderr, "%scapture: %d frames in %.1f s%s\n", terminal ? "\r" : "", frames, spent,
        terminal ? "          " : "");
}
