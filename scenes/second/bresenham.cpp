// One circle outline of the reveal: Bresenham's integer circle around
// (point_x, point_y), each of its points copying the background's pixel at
// the same position into the screen. The radius grows one pixel every 10 ms.
#include "pissapaska.h"

#include "runtime/state.h"

void pissapaska::bresenham()
{
    Uint8* dst = (Uint8*)screen->pixels;
    radius = (int)(elapsed / 100.0 * 10.0);
    if (!background)
        return;
    Uint8* src = (Uint8*)background->pixels;
    int cx = point_x, cy = point_y;

    // Row 0 and column 0 are never written: the lower bounds are strict. The
    // upper bounds are the video mode's; a background smaller than the screen
    // bounds the copy as well.
    int last_row = background->h - 1 < 599 ? background->h - 1 : 599;
    int last_column = background->w - 1 < 799 ? background->w - 1 : 799;
    auto plot = [&](int column, int row) {
        if (row > 0 && row <= last_row && column > 0 && column <= last_column)
            *(Uint32*)(dst + row * screen->pitch + column * 4) = *(Uint32*)(src + row * background->pitch + column * 4);
    };
    auto plot8 = [&](int x, int y) {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        plot(cx + y, cy + x);
        plot(cx + y, cy - x);
        plot(cx - y, cy + x);
        plot(cx - y, cy - x);
    };

    int x = 0, y = radius, d = 3 - 2 * radius;
    while (x < y) {
        plot8(x, y);
        if (d < 0) {
            d = d + 4 * x + 6;
        } else {
            d = d + 4 * (x - y) + 10;
            y = y - 1;
        }
        x = x + 1;
    }
    if (x == y)
        plot8(x, y);
}
