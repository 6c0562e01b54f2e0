// Progress on standard error: frames done, of how many, and the time left,
// estimated from the pace so far. On a terminal one line is rewritten in
// place; otherwise a line is written about every two seconds.
#pragma once

#include <chrono>

struct progress {
    explicit progress(int total);
    void step(); // one frame done
    void done();

    int total;
    int frames = 0;
    bool terminal;
    std::chrono::steady_clock::time_point started, last_shown;
};
