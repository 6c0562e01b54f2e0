// The part of SDL 1.2 the demo uses, where there is no SDL 1.2 (the browser,
// Windows): the same names, types and layouts the program's code sees
// natively (sdl12-compat), carried out by this software layer
// (platforms/sdl12/*.cpp) over a platform (platform.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef uint8_t Uint8;
typedef int8_t Sint8;
typedef uint16_t Uint16;
typedef int16_t Sint16;
typedef uint32_t Uint32;
typedef int32_t Sint32;
typedef uint64_t Uint64;
typedef int64_t Sint64;

#define SDL_SWSURFACE   0x00000000
#define SDL_HWSURFACE   0x00000001
#define SDL_SRCCOLORKEY 0x00001000
#define SDL_SRCALPHA    0x00010000
#define SDL_DOUBLEBUF   0x40000000
#define SDL_FULLSCREEN  0x80000000

#define SDL_INIT_TIMER 0x00000001
#define SDL_INIT_AUDIO 0x00000010
#define SDL_INIT_VIDEO 0x00000020

// Positions are signed and sizes unsigned, so a rectangle may start left of or above a surface but
// can't have a negative extent.
typedef struct SDL_Rect {
    Sint16 x, y;
    Uint16 w, h;
} SDL_Rect;

typedef struct SDL_PixelFormat {
    Uint8 BitsPerPixel;
    Uint8 BytesPerPixel;
    // Masks apply to the pixel read as one little-endian word. A nonzero Amask is what marks a
    // format as having alpha.
    Uint32 Rmask, Gmask, Bmask, Amask;
    Uint32 colorkey;
} SDL_PixelFormat;

typedef struct SDL_Surface {
    Uint32 flags;
    // Points at own_format in the same struct, so a surface copied by value would still refer to
    // the original's format.
    SDL_PixelFormat* format;
    int w, h;
    // Bytes per row, rounded up to a multiple of 4: a 24-bit row of 5 pixels takes 16, not 15.
    // Step between rows by this, never by width. Creation fails above 65535, so a 32-bit surface
    // is at most 16383 pixels wide.
    Uint16 pitch;
    void* pixels;
    SDL_Rect clip_rect;
    SDL_PixelFormat own_format;
} SDL_Surface;

enum { SDL_NOEVENT = 0, SDL_KEYDOWN = 2, SDL_KEYUP = 3, SDL_QUIT = 12 };
typedef enum { SDLK_ESCAPE = 27, SDLK_LAST = 323 } SDLKey;

// The padding overlaps the type byte and fixes the union's size at 24 bytes.
typedef union SDL_Event {
    Uint8 type;
    Uint8 padding[24];
} SDL_Event;

typedef struct SDL_RWops SDL_RWops;

// The calls below are linked under names of their own, so that a platform on
// SDL2 (Windows) links SDL2's own SDL_... functions beside them.
#define SDL_Init             SDL12_Init
#define SDL_Quit             SDL12_Quit
#define SDL_GetTicks         SDL12_GetTicks
#define SDL_Delay            SDL12_Delay
#define SDL_GetError         SDL12_GetError
#define SDL_SetError         SDL12_SetError
#define SDL_SetVideoMode     SDL12_SetVideoMode
#define SDL_Flip             SDL12_Flip
#define SDL_ShowCursor       SDL12_ShowCursor
#define SDL_CreateRGBSurface SDL12_CreateRGBSurface
#define SDL_FreeSurface      SDL12_FreeSurface
#define SDL_DisplayFormat    SDL12_DisplayFormat
#define SDL_MapRGB           SDL12_MapRGB
#define SDL_SetColorKey      SDL12_SetColorKey
#define SDL_FillRect         SDL12_FillRect
#define SDL_UpperBlit        SDL12_UpperBlit
#define SDL_PollEvent        SDL12_PollEvent
#define SDL_GetKeyState      SDL12_GetKeyState
#define SDL_RWFromFile       SDL12_RWFromFile
#define SDL_RWFromConstMem   SDL12_RWFromConstMem
#define SDL_RWread           SDL12_RWread
#define SDL_RWseek           SDL12_RWseek
#define SDL_RWclose          SDL12_RWclose

#ifdef __cplusplus
extern "C" {
#endif

int SDL_Init(Uint32 flags);
void SDL_Quit(void);
Uint32 SDL_GetTicks(void);
void SDL_Delay(Uint32 ms);
char* SDL_GetError(void);
// Formats into a local buffer before replacing the stored text, so SDL_GetError()'s result can
// itself be an argument. Text past 1023 characters is cut.
void SDL_SetError(const char* fmt, ...);

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
int SDL_Flip(SDL_Surface* screen);
int SDL_ShowCursor(int toggle);
SDL_Surface* SDL_CreateRGBSurface(
    Uint32 flags, int width, int height, int depth, Uint32 Rmask, Uint32 Gmask, Uint32 Bmask, Uint32 Amask);
void SDL_FreeSurface(SDL_Surface* surface);
// Returns a separate surface for the caller to free. The colour key isn't carried over, so set it
// on the result.
SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface);
Uint32 SDL_MapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b);
int SDL_SetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key);
int SDL_FillRect(SDL_Surface* dst, SDL_Rect* dstrect, Uint32 color);
// Overwrites dstrect with the clipped area, so refill it before reuse. A picture 10 wide blitted
// at x = -3 is drawn from its column 3 and leaves x = 0, w = 7.
int SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);
#define SDL_BlitSurface SDL_UpperBlit

int SDL_PollEvent(SDL_Event* event);
Uint8* SDL_GetKeyState(int* numkeys);

SDL_RWops* SDL_RWFromFile(const char* file, const char* mode);
// Keeps the pointer without copying, so the memory must outlive the stream.
SDL_RWops* SDL_RWFromConstMem(const void* mem, int size);
// Counts whole items: with 10 bytes left and size 4, it returns 2 and leaves 2 bytes unread.
int SDL_RWread(SDL_RWops* context, void* ptr, int size, int maxnum);
int SDL_RWseek(SDL_RWops* context, int offset, int whence);
int SDL_RWclose(SDL_RWops* context);
#define RW_SEEK_SET 0
#define RW_SEEK_CUR 1
#define RW_SEEK_END 2

#ifdef __cplusplus
}
#endif
