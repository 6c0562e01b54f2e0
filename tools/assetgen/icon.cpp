// The icon: the demon's face from data/satan.png, its square middle scaled
// down by averaging, over a dark background instead of the
// picture's white colour key.
#include "pictures.h"

Image draw_icon(int size)
{
    const int crop = 600, left = 100; // the face spans x 100..700
    Image demon = draw_satan();
    Image icon = make_image(size, size, hex(0x1a0a10));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int x0 = left + x * crop / size, x1 = left + (x + 1) * crop / size;
            int y0 = y * crop / size, y1 = (y + 1) * crop / size;
            Rgb sum{0, 0, 0};
            float cover = 0.f;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    float a = demon.alpha[(size_t)sy * demon.w + sx];
                    sum = add(sum, scale(demon.at(sx, sy), a));
                    cover += a;
                }
            float n = (float)((x1 - x0) * (y1 - y0));
            icon.at(x, y) = add(scale(sum, 1.f / n), scale(icon.at(x, y), 1.f - cover / n));
        }
    return icon;
}
