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

void pissapaska::metat()
{
    Uint8* pixels = (Uint8*)screen->pixels;
    for (int i = 0; i < 240; i++) {
        for (int j = 0; j < 240; j++) {
            Sint32 t = ticks() - start_ticks - 15000;

            Uint32 glow = 0;
            int d2 = (i - 120) * (i - 120) + (j - 120) * (j - 120);
            if (d2 != 0) {
                Uint32 v = (int)(1270.0 / sqrt(d2));
                glow = v * 256 + v * 65536;
                if (glow > 8355584)
                    glow = 8355584;
            }

            blob1_x = (int)(t / 10.0 + 1.0);
            blob1_y = (int)(sin(t / 100.0) * 14.0 + 50.0);
            point_x = blob1_x + i;
            point_y = blob1_y + j;
            if (point_y >= 0 && point_x >= 0 && point_y <= 599 && point_x <= 799)
                *(Uint32*)(pixels + point_y * screen->pitch + point_x * 4) += glow;

            blob2_x = (int)(800.0 - t / 10.0);
            blob2_y = (int)(sin(t / 100.0) * 14.0 + 45.0);
            point_x = blob2_x - i;
            point_y = blob2_y + j;
            if (point_y >= 0 && point_x >= 0 && point_y <= 599 && point_x <= 799)
                *(Uint32*)(pixels + point_y * screen->pitch + point_x * 4) += glow;
        }
    }
}
