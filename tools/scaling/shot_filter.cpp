// shot_filter: which filter a shot of the screen scaled the demo's picture
// with, told from the frame it shows.
//
//   shot_filter STILL.png SHOT.png [LEAST_DB]
//
// STILL.png is the 800 x 600 frame that was on the screen, SHOT.png the
// screen (any size). The shot's 4:3 area is compared with the still scaled
// into it by each filter (scaling.h): the one it comes closest to is the
// filter it used. Prints the shot's PSNR against the ideal and against each
// filter, and the filter. Exit status 0 when that is sharp, the bars are
// black and the PSNR against the ideal is at least LEAST_DB (default 0); 1
// when not; 2 when a file cannot be read.
#include "tools/scaling/scaling.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        fputs("usage: shot_filter STILL.png SHOT.png [LEAST_DB]\n", stderr);
        return 2;
    }
    double least = argc == 4 ? atof(argv[3]) : 0;
    picture still, shot;
    std::string error;
    if (!read_png(argv[1], still, error) || !read_png(argv[2], shot, error)) {
        fprintf(stderr, "shot_filter: %s\n", error.c_str());
        return 2;
    }
    frame_area area = picture_area(still, shot.w, shot.h);
    double ideal = psnr(scaled(still, shot.w, shot.h, scaling::ideal), shot, area);
    printf("%s: %dx%d, the picture %dx%d+%d+%d: %.2f dB against the ideal;", argv[2], shot.w, shot.h, area.w, area.h,
        area.x, area.y, ideal);
    scaling best = scaling::nearest;
    double best_db = -1;
    for (scaling s : {scaling::nearest, scaling::linear, scaling::sharp}) {
        double db = psnr(scaled(still, shot.w, shot.h, s), shot, area);
        printf(" %s %.2f", scaling_name(s), db);
        // At a whole factor sharp is nearest: a tie is sharp.
        if (db > best_db || (db == best_db && s == scaling::sharp))
            best = s, best_db = db;
    }
    int bar = brightest_bar(shot, area);
    printf(" dB: scaled %s; the bars' brightest level %d\n", scaling_name(best), bar);
    if (best != scaling::sharp || bar != 0 || !(ideal >= least)) {
        fprintf(stderr, "shot_filter: %s is not scaled sharp with black bars at %.1f dB or more against the ideal\n",
            argv[2], least);
        return 1;
    }
    return 0;
}
