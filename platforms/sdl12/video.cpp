// Surfaces, fills, blits and colour keys, as the program sees them natively
// through sdl12-compat over SDL2 2.26. What is reproduced, word for word:
// - the screen and every converted picture hold 0x00RRGGBB words;
// - a colour-keyed 32-bit blit compares the whole source word with the key
//   and writes the source word with its top byte cleared;
// - a plain 32-bit blit copies whole words;
// - a 24-bit picture blitted into a 32-bit surface writes R, G and B and
//   keeps the destination's top byte;
// - a picture with an alpha channel blends into a 32-bit surface with
//   SDL2's rounding, its top byte blended like a channel;
// - clipping and the rectangle written back follow SDL_UpperBlit.
#include <SDL.h>

#include "layer.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

// Surfaces here are plain memory, and all drawing is done by the CPU. One allocator builds each of
// them, conversion turns a picture into the screen's word format, and fills and blits write into
// 32-bit destinations. A blit is first clipped against the source and the destination's clip
// rectangle, and only then do the pixel loops run, without bounds checks of their own. Failing
// calls leave their reason in one shared text buffer, which stays until the next failure
// overwrites it.
static char error_text[1024];

char* SDL_GetError(void) { return error_text; }

void SDL_SetError(const char* fmt, ...)
{
    // Formatted in a local buffer first, so an argument may point into error_text itself, as the
    // result of SDL_GetError() does.
    char text[sizeof error_text];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    memcpy(error_text, text, sizeof text);
}

SDL_Surface* layer_new_surface(int w, int h, int bytes, Uint32 Rmask, Uint32 Gmask, Uint32 Bmask, Uint32 Amask)
{
    if (w < 0 || h < 0 || (bytes != 3 && bytes != 4)) {
        SDL_SetError("Invalid surface size or depth");
        return NULL;
    }
    long long pitch = ((long long)w * bytes + 3) & ~3LL;
    if (pitch > 65535 || pitch * h > 0x7FFFFFFF) {
        SDL_SetError("Out of memory");
        return NULL;
    }
    SDL_Surface* s = (SDL_Surface*)calloc(1, sizeof(SDL_Surface));
    void* pixels = calloc(1, (size_t)(pitch * h) + 4);
    if (!s || !pixels) {
        free(s);
        free(pixels);
        SDL_SetError("Out of memory");
        return NULL;
    }
    s->format = &s->own_format;
    s->format->BitsPerPixel = bytes * 8;
    s->format->BytesPerPixel = bytes;
    s->format->Rmask = Rmask;
    s->format->Gmask = Gmask;
    s->format->Bmask = Bmask;
    s->format->Amask = Amask;
    s->flags = Amask ? SDL_SRCALPHA : 0;
    s->w = w;
    s->h = h;
    s->pitch = (Uint16)pitch;
    s->pixels = pixels;
    s->clip_rect.w = (Uint16)w;
    s->clip_rect.h = (Uint16)h;
    return s;
}

// 0x00RRGGBB words: the screen's format, and that of every converted picture.
static SDL_Surface* new_xrgb(int w, int h) { return layer_new_surface(w, h, 4, 0xFF0000, 0xFF00, 0xFF, 0); }

static bool is_xrgb(const SDL_PixelFormat* f) { return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && !f->Amask; }

SDL_Surface* SDL_CreateRGBSurface(
    Uint32, int width, int height, int depth, Uint32 Rmask, Uint32 Gmask, Uint32 Bmask, Uint32 Amask)
{
    if (depth == 32 && !Rmask && !Gmask && !Bmask && !Amask)
        return new_xrgb(width, height);
    if (depth != 24 && depth != 32) {
        SDL_SetError("Unsupported pixel depth %d", depth);
        return NULL;
    }
    return layer_new_surface(width, height, depth / 8, Rmask, Gmask, Bmask, Amask);
}

void SDL_FreeSurface(SDL_Surface* surface)
{
    if (!surface)
        return;
    free(surface->pixels);
    free(surface);
}

// Counts the zero bits below a mask: 0xFF0000 gives 16. An empty mask gives 0; without that test
// the loop would never end.
static int shift_of(Uint32 mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

Uint32 SDL_MapRGB(const SDL_PixelFormat* f, Uint8 r, Uint8 g, Uint8 b)
{
    return (Uint32)r << shift_of(f->Rmask) | (Uint32)g << shift_of(f->Gmask) | (Uint32)b << shift_of(f->Bmask)
        | f->Amask;
}

// Reads pixels of one format as R, G, B, A bytes.
struct pixel_reader {
    int bytes, r, g, b, a;
    bool alpha;
    explicit pixel_reader(const SDL_PixelFormat* f) :
        bytes(f->BytesPerPixel), r(shift_of(f->Rmask)), g(shift_of(f->Gmask)), b(shift_of(f->Bmask)),
        a(shift_of(f->Amask)), alpha(f->Amask != 0)
    {
    }
    void read(const Uint8* p, Uint8 c[4]) const
    {
        Uint32 v = bytes == 4 ? *(const Uint32*)p : p[0] | p[1] << 8 | p[2] << 16;
        c[0] = v >> r;
        c[1] = v >> g;
        c[2] = v >> b;
        c[3] = alpha ? v >> a : 255;
    }
};

static Uint32 source_word(const SDL_PixelFormat* f, const Uint8* p)
{
    return f->BytesPerPixel == 4 ? *(const Uint32*)p : p[0] | p[1] << 8 | p[2] << 16;
}

SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface)
{
    if (!surface) {
        SDL_SetError("Passed NULL surface");
        return NULL;
    }
    if (SDL_Surface* twin = layer_converted_ahead(surface))
        return twin;
    SDL_Surface* d = new_xrgb(surface->w, surface->h);
    if (!d)
        return NULL;
    pixel_reader reader(surface->format);
    bool rgb_bytes = reader.bytes == 3 && reader.r == 0 && reader.g == 8 && reader.b == 16;
    for (int y = 0; rgb_bytes && y < surface->h; y++) {
        const Uint8* src = (const Uint8*)surface->pixels + y * surface->pitch;
        Uint32* dst = (Uint32*)((Uint8*)d->pixels + y * d->pitch);
        for (int x = 0; x < surface->w; x++, src += 3)
            dst[x] = (Uint32)src[0] << 16 | src[1] << 8 | src[2];
    }
    for (int y = 0; !rgb_bytes && y < surface->h; y++) {
        const Uint8* src = (const Uint8*)surface->pixels + y * surface->pitch;
        Uint32* dst = (Uint32*)((Uint8*)d->pixels + y * d->pitch);
        for (int x = 0; x < surface->w; x++, src += reader.bytes) {
            Uint8 c[4];
            reader.read(src, c);
            dst[x] = (Uint32)c[0] << 16 | c[1] << 8 | c[2];
        }
    }
    d->flags |= surface->flags & SDL_SRCALPHA;
    return d;
}

int SDL_SetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key)
{
    if (!surface) {
        SDL_SetError("Passed NULL surface");
        return -1;
    }
    // The key is kept as a raw word in the surface's own format, and set per surface. A call
    // without the flag turns keying off.
    if (flag & SDL_SRCCOLORKEY) {
        surface->flags |= SDL_SRCCOLORKEY;
        surface->format->colorkey = key;
    } else {
        surface->flags &= ~SDL_SRCCOLORKEY;
        surface->format->colorkey = 0;
    }
    return 0;
}

int SDL_FillRect(SDL_Surface* dst, SDL_Rect* dstrect, Uint32 color)
{
    if (!dst || dst->format->BytesPerPixel != 4) {
        SDL_SetError("SDL_FillRect(): Unsupported surface format");
        return -1;
    }
    int x0 = dst->clip_rect.x, y0 = dst->clip_rect.y;
    int x1 = x0 + dst->clip_rect.w, y1 = y0 + dst->clip_rect.h;
    if (dstrect) {
        if (dstrect->x > x0)
            x0 = dstrect->x;
        if (dstrect->y > y0)
            y0 = dstrect->y;
        if (dstrect->x + dstrect->w < x1)
            x1 = dstrect->x + dstrect->w;
        if (dstrect->y + dstrect->h < y1)
            y1 = dstrect->y + dstrect->h;
    }
    for (int y = y0; y < y1; y++) {
        Uint32* row = (Uint32*)((Uint8*)dst->pixels + y * dst->pitch);
        for (int x = x0; x < x1; x++)
            row[x] = color;
    }
    return 0;
}

// SDL2's channel blend: x = (s - d) * a + d * 255 + 1; x += x >> 8; x >> 8.
static Uint8 blend(int s, int d, int a)
{
    // The sum equals s * a + d * (255 - a), at most 65025, so the mask loses nothing. The next
    // steps divide by 255: s 200, d 100, a 128 gives 38300, then 38301, then 38450, and finally
    // 150. Alpha 0 returns d and alpha 255 returns s.
    unsigned x = (unsigned)((s - d) * a + ((d << 8) - d)) & 0xFFFF;
    x += 1;
    x += x >> 8;
    return (Uint8)(x >> 8);
}

static void lower_blit(SDL_Surface* src, int sx, int sy, SDL_Surface* dst, int dx, int dy, int w, int h)
{
    const SDL_PixelFormat* sf = src->format;
    int sb = sf->BytesPerPixel;
    bool keyed = src->flags & SDL_SRCCOLORKEY;
    Uint32 key = sf->colorkey;
    bool alpha = sf->Amask && (src->flags & SDL_SRCALPHA);
    // The screen's own words, a row at a time (four at a time where there is
    // WebAssembly's SIMD): the dissolve blits two whole pictures a frame.
    if (is_xrgb(sf)) {
        for (int y = 0; y < h; y++) {
            const Uint32* s = (const Uint32*)((const Uint8*)src->pixels + (sy + y) * src->pitch) + sx;
            Uint32* d = (Uint32*)((Uint8*)dst->pixels + (dy + y) * dst->pitch) + dx;
            if (keyed) {
                int x = 0;
#ifdef __wasm_simd128__
                const v128_t keys = wasm_i32x4_splat((int)key), rgb = wasm_i32x4_splat(0xFFFFFF);
                for (; x + 4 <= w; x += 4) {
                    v128_t words = wasm_v128_load(s + x);
                    v128_t keep = wasm_i32x4_eq(words, keys);
                    wasm_v128_store(d + x, wasm_v128_bitselect(wasm_v128_load(d + x), wasm_v128_and(words, rgb), keep));
                }
#endif
                for (; x < w; x++)
                    if (s[x] != key)
                        d[x] = s[x] & 0xFFFFFF;
            } else {
                for (int x = 0; x < w; x++)
                    d[x] = s[x];
            }
        }
        return;
    }
    pixel_reader reader(sf);
    for (int y = 0; y < h; y++) {
        const Uint8* s = (const Uint8*)src->pixels + (sy + y) * src->pitch + sx * sb;
        Uint32* d = (Uint32*)((Uint8*)dst->pixels + (dy + y) * dst->pitch) + dx;
        for (int x = 0; x < w; x++, s += sb, d++) {
            if (keyed && source_word(sf, s) == key)
                continue;
            Uint8 c[4];
            reader.read(s, c);
            if (alpha) {
                Uint32 o = *d;
                *d = (Uint32)blend(255, o >> 24, c[3]) << 24 | (Uint32)blend(c[0], o >> 16 & 255, c[3]) << 16
                    | (Uint32)blend(c[1], o >> 8 & 255, c[3]) << 8 | blend(c[2], o & 255, c[3]);
            } else {
                *d = (*d & 0xFF000000) | (Uint32)c[0] << 16 | c[1] << 8 | c[2];
            }
        }
    }
}

// Narrows the span [at, at + len) to [lo, hi), moving `other`, the matching
// position on the blit's other side, along with its start.
static void clip_span(int& at, int& len, int& other, int lo, int hi)
{
    // With at -3, len 10, other 20 and lo 0, the span becomes at 0, len 7, other 23. A span wholly
    // outside ends with len zero or negative, which callers must take as empty.
    if (at < lo) {
        len -= lo - at;
        other += lo - at;
        at = lo;
    }
    if (at + len > hi)
        len = hi - at;
}

int SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect)
{
    if (!src || !dst) {
        SDL_SetError("SDL_UpperBlit: passed a NULL surface");
        return -1;
    }
    if (!is_xrgb(dst->format)) {
        SDL_SetError("Blits into this surface format are not supported");
        return -1;
    }
    int dx = dstrect ? dstrect->x : 0;
    int dy = dstrect ? dstrect->y : 0;
    int sx = 0, sy = 0, w = src->w, h = src->h;
    // Without srcrect the whole source is used and needs no clipping. Cutting the source's left or
    // top edge moves the destination by the same amount, so this must come before the clip against
    // the destination.
    if (srcrect) {
        sx = srcrect->x, sy = srcrect->y, w = srcrect->w, h = srcrect->h;
        clip_span(sx, w, dx, 0, src->w);
        clip_span(sy, h, dy, 0, src->h);
    }
    const SDL_Rect& clip = dst->clip_rect;
    clip_span(dx, w, sx, clip.x, clip.x + clip.w);
    clip_span(dy, h, sy, clip.y, clip.y + clip.h);

    if (w > 0 && h > 0)
        lower_blit(src, sx, sy, dst, dx, dy, w, h);
    else
        w = h = 0;
    // Only the position of dstrect is read. Its size is replaced by what was drawn, 0 by 0 when
    // nothing was, so a caller reusing the rectangle must set its position again.
    if (dstrect) {
        dstrect->x = (Sint16)dx;
        dstrect->y = (Sint16)dy;
        dstrect->w = (Uint16)w;
        dstrect->h = (Uint16)h;
    }
    return 0;
}
