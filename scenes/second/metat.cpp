// The two glowing blobs: 240 x 240 boxes of light added into the screen,
// falling off with the inverse of the distance from the box's centre. The
// first travels right, the second (its mirror image) left, at 100 pixels a
// second, both bobbing on one sine.
//
// The clock is read afresh at every step, so a box can come out shifted by a
// pixel from some column on. The addition wraps: a byte that overflows carries
// into the next one up instead of saturating.
#include "pissapaska.h"

#include "runtime/seam.h"
#include "runtime/state.h"

#include <cmath>

// The light of step (i, j), the same for both boxes and for every call: v =
// 1270 / distance from the centre step, put into bits 8-15 and 16-23 and capped
// at 0x7F7F00; the centre step itself gets nothing.
struct glow_table {
    Uint32 glow[240][240];
    glow_table()
    {
        for (int i = 0; i < 240; i++)
            for (int j = 0; j < 240; j++) {
                Uint32 g = 0;
                int d2 = (i - 120) * (i - 120) + (j - 120) * (j - 120);
                if (d2 != 0) {
                    Uint32 v = (int)(1270.0 / sqrt(d2));
                    g = v * 256 + v * 65536;
                    if (g > 8355584)
                        g = 8355584;
                }
                glow[i][j] = g;
            }
    }
};

void pissapaska::metat()
{
    static const glow_table table; // built on the first call
    Uint8* pixels = (Uint8*)screen->pixels;
    int pitch = screen->pitch;

    // The boxes' positions depend on the clock reading alone, so they are
    // worked out again only when a reading differs from the one before. The
    // clock is still read at every step: a pass lasts long enough on the real
    // clock for the reading to move on, and from that step on the boxes take
    // the new positions. The fields are kept in locals (a pixel store could
    // alias them) and get the last step's values at the end.
    Sint32 last_t = 0;
    bool have_t = false;
    Sint32 x1 = blob1_x, y1 = blob1_y, x2 = blob2_x, y2 = blob2_y;
    Sint32 px = point_x, py = point_y;
    for (int i = 0; i < 240; i++) {
        const Uint32* glow = table.glow[i];
        for (int j = 0; j < 240; j++) {
            Sint32 t = ticks() - start_ticks - glow_after;
            if (!have_t || t != last_t) {
                double s = sin(t / 100.0);
                x1 = (int)(t / 10.0 + 1.0);
                y1 = (int)(s * 14.0 + 50.0);
                x2 = (int)(800.0 - t / 10.0);
                y2 = (int)(s * 14.0 + 45.0);
                last_t = t;
                have_t = true;
            }

            px = x1 + i;
            py = y1 + j;
            if (py >= 0 && px >= 0 && py <= 599 && px <= 799)
                *(Uint32*)(pixels + py * pitch + px * 4) += glow[j];

            px = x2 - i;
            py = y2 + j;
            if (py >= 0 && px >= 0 && py <= 599 && px <= 799)
                *(Uint32*)(pixels + py * pitch + px * 4) += glow[j];
        }
    }
    blob1_x = x1, blob1_y = y1, blob2_x = x2, blob2_y = y2;
    point_x = px, point_y = py;
}
