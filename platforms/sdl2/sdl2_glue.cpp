// The SDL2 platforms' side (platform.h): SDL2 keeps the window,
// full screen or not, scales the 800 x 600 picture into it, reads the keys,
// keeps the clock and feeds the sound device, which this file's callback
// fills with the sounds playing, mixed as SDL_mixer mixes its channels.
// Only this file sees SDL2's headers; the program's SDL 1.2 names are the
// layer's (platforms/sdl12/include/).
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "platforms/sdl12/platform.h"

#include <cstdio>
#include <vector>

namespace {
SDL_Window* window;
SDL_Renderer* renderer;
SDL_Texture* texture; // the frame as the program drew it
int frame_w, frame_h;

SDL_AudioDeviceID device;
bool device_lost = false; // said once
SDL_AudioSpec output;
std::vector<std::vector<Uint8>> sounds; // in the device's format
struct voice {
    int sound = -1; // -1: free
    size_t at = 0;  // bytes played
};
voice voices[8];         // SDL_mixer's channels
bool log_sounds = false; // DEMO_SOUND_LOG: starts and skips said on standard error

// Picture and music kept together through a stall. The clock runs on while
// the whole process stands (a busy machine, swap, SIGSTOP), but the device
// goes on from the frame it was last given, so the music would stay behind
// the picture for the rest of the run. The mixer skips forward to where the
// clock is; the clock is left alone, since it drives the timeline (and a
// driven clock has no device to follow), and SDL2 does not say what the
// device has played, only when it asks for more. The callback counts the
// frames it has given since its first call: how far that count is behind the
// clock is level while the device keeps up (its buffer, and the jitter of
// when it asks), and grows by what a stall or a starved device loses. Over
// each quarter second the lowest of it is taken, so that a late call or a
// device that asks in bursts is not taken for a loss; where that lowest is
// over the lowest of the run by more than half a frame, the voices skip the
// difference. The first second is left out: a device fills its buffer as it
// starts, deeper than it keeps it.
struct pace {
    bool started = false;
    Uint64 first_ms = 0;           // the clock at the first call
    Sint64 given = 0;              // frames given (or skipped) since
    Sint64 level = INT64_MAX;      // the run's lowest lag of `given` behind the clock, in frames
    Uint64 window_ms = 0;          // where the current quarter second began
    Sint64 window_low = INT64_MAX; // its lowest lag
};
pace kept;
const Uint64 window_length_ms = 250;
const Uint64 settle_ms = 1000;
const Uint64 loss_ms = 20; // half a frame: below it a loss is left as it is

// Every voice forward by `frames` (a sound that ends on the way is over).
void skip(Sint64 frames)
{
    size_t bytes = (size_t)frames * output.channels * SDL_AUDIO_BITSIZE(output.format) / 8;
    for (voice& v : voices) {
        if (v.sound < 0)
            continue;
        v.at += SDL_min(bytes, sounds[v.sound].size() - v.at);
        if (v.at == sounds[v.sound].size())
            v.sound = -1;
    }
    kept.given += frames;
}

// Called as the callback starts, before it gives `frames`.
void keep_pace(int frames)
{
    Uint64 now = SDL_GetTicks64();
    if (!kept.started) {
        kept.started = true;
        kept.first_ms = now;
        kept.window_ms = now;
    }
    Sint64 lag = (Sint64)((now - kept.first_ms) * (Uint64)output.freq / 1000) - kept.given;
    if (now - kept.window_ms >= window_length_ms && kept.window_ms - kept.first_ms < settle_ms) {
        kept.window_ms = now;
        kept.window_low = INT64_MAX;
    } else if (now - kept.window_ms >= window_length_ms) {
        Sint64 lost = kept.window_low - kept.level;
        if (kept.level != INT64_MAX && kept.window_low != INT64_MAX && lost > (Sint64)(loss_ms * output.freq / 1000)) {
            skip(lost);
            lag -= lost;
            if (log_sounds)
                fprintf(stderr, "sound skips %d ms at %u ms\n", (int)(lost * 1000 / output.freq), (unsigned)now);
        }
        if (kept.window_low < kept.level)
            kept.level = kept.window_low;
        kept.window_ms = now;
        kept.window_low = INT64_MAX;
    }
    if (lag < kept.window_low)
        kept.window_low = lag;
    kept.given += frames;
}

// The device's callback: every voice added in, clipped to 16 bits.
void mix(void*, Uint8* stream, int len)
{
    keep_pace(len / (output.channels * SDL_AUDIO_BITSIZE(output.format) / 8));
    SDL_memset(stream, output.silence, len);
    for (voice& v : voices) {
        if (v.sound < 0)
            continue;
        const std::vector<Uint8>& s = sounds[v.sound];
        Uint32 n = (Uint32)SDL_min((size_t)len, s.size() - v.at);
        SDL_MixAudioFormat(stream, s.data() + v.at, output.format, n, SDL_MIX_MAXVOLUME);
        v.at += n;
        if (v.at == s.size())
            v.sound = -1;
    }
}
} // namespace

// The picture is scaled sharp: every pixel made a square of whole pixels by
// nearest neighbour, at the smallest whole factor that reaches the 4:3 area,
// and that scaled to the area with linear filtering (a factor that fits
// exactly is nearest alone, an area no larger than the frame linear alone).
// Nearest alone at the usual 1.8 times (800 x 600 on 1920 x 1080) draws some
// rows and columns twice as wide as their neighbours; linear alone smears
// the second scene's one-pixel patterns, the circles' dots and the
// dissolve's holes: against an ideal area-sampled scaling at 1920 x 1080,
// 43 dB on the opening, where sharp gives 60. It is done here on the CPU,
// in one pass along each axis, and the renderer copies the result one to
// one: SDL's software renderer, which draws where there is no OpenGL, keeps
// 7 bits of a linear weight and truncates, 5 dB short of this.
namespace {
// One axis: each pixel out is `from`'s pixel, and `next`'s by `weight` of 256.
struct axis_taps {
    std::vector<int> from, next;
    std::vector<Uint32> weight;
};

axis_taps sharp_taps(int in, int out)
{
    axis_taps t;
    int factor = (out + in - 1) / in;
    for (int i = 0; i < out; i++) {
        int from = 0, next = 0;
        double f = 0;
        if (factor * in == out) {
            from = next = (int)((i + 0.5) * in / out);
        } else {
            // The centre of pixel i on the enlarged row, between its two
            // nearest pixels there (the edge's held beyond the edge).
            int wide = in * factor;
            double u = SDL_max(0.0, SDL_min((i + 0.5) * wide / out - 0.5, wide - 1.0));
            int lo = (int)u, hi = SDL_min(lo + 1, wide - 1);
            from = lo / factor, next = hi / factor;
            f = from == next ? 0 : u - lo;
        }
        t.from.push_back(from);
        t.next.push_back(next);
        t.weight.push_back((Uint32)(f * 256 + 0.5));
    }
    return t;
}

struct sharp_scaler {
    SDL_Rect area = {0, 0, 0, 0};
    axis_taps across, down;
    std::vector<Uint32> rows;    // each frame row scaled across
    SDL_Texture* texture = NULL; // the area's size
};
sharp_scaler sharp;

// p and q mixed, q by w of 256, rounded: red and blue in one product, green
// in another (each channel's product fits its 16 bits); the top byte is 0.
inline Uint32 mixed(Uint32 p, Uint32 q, Uint32 w)
{
    Uint32 rb = ((p & 0xFF00FF) * (256 - w) + (q & 0xFF00FF) * w + 0x800080) >> 8;
    Uint32 g = ((p & 0xFF00) * (256 - w) + (q & 0xFF00) * w + 0x8000) >> 8;
    return (rb & 0xFF00FF) | (g & 0xFF00);
}

// The area, the screen's height or width at 4:3, centred; a size the window
// manager gives the window later is followed from one frame to the next.
SDL_Rect picture_area()
{
    int w = frame_w, h = frame_h;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect area = {0, 0, w, h};
    if ((Sint64)w * frame_h > (Sint64)h * frame_w)
        area.w = (int)((Sint64)h * frame_w / frame_h);
    else
        area.h = (int)((Sint64)w * frame_h / frame_w);
    area.x = (w - area.w) / 2, area.y = (h - area.h) / 2;
    return area;
}

// The frame scaled into the area's texture; false where it cannot be made
// (the frame is then scaled by the renderer, linearly).
bool scale_sharp(const Uint32* words, int pitch, const SDL_Rect& area)
{
    if (area.w != sharp.area.w || area.h != sharp.area.h) {
        if (sharp.texture)
            SDL_DestroyTexture(sharp.texture);
        sharp.area = area;
        sharp.across = sharp_taps(frame_w, area.w);
        sharp.down = sharp_taps(frame_h, area.h);
        sharp.rows.assign((size_t)frame_h * area.w, 0);
        sharp.texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
    }
    void* pixels;
    int out_pitch;
    if (!sharp.texture || SDL_LockTexture(sharp.texture, NULL, &pixels, &out_pitch) != 0)
        return false;
    const axis_taps& a = sharp.across;
    for (int y = 0; y < frame_h; y++) {
        const Uint32* in = (const Uint32*)((const Uint8*)words + (size_t)y * pitch);
        Uint32* row = &sharp.rows[(size_t)y * area.w];
        for (int x = 0; x < area.w; x++)
            row[x] = a.weight[x] ? mixed(in[a.from[x]], in[a.next[x]], a.weight[x]) : in[a.from[x]] & 0xFFFFFF;
    }
    const axis_taps& d = sharp.down;
    for (int y = 0; y < area.h; y++) {
        const Uint32* p = &sharp.rows[(size_t)d.from[y] * area.w];
        const Uint32* q = &sharp.rows[(size_t)d.next[y] * area.w];
        Uint32* out = (Uint32*)((Uint8*)pixels + (size_t)y * out_pitch);
        Uint32 w = d.weight[y];
        if (w == 0)
            SDL_memcpy(out, p, (size_t)area.w * 4);
        else
            for (int x = 0; x < area.w; x++)
                out[x] = mixed(p[x], q[x], w);
    }
    SDL_UnlockTexture(sharp.texture);
    return true;
}
} // namespace

const char* platform_start()
{
    SDL_SetMainReady();
    return SDL_Init(SDL_INIT_TIMER) ? SDL_GetError() : NULL;
}

double platform_now() { return (double)SDL_GetTicks64(); }

void platform_sleep_until(double deadline)
{
    for (double left = deadline - platform_now(); left > 0; left = deadline - platform_now())
        SDL_Delay((Uint32)SDL_ceil(left));
}

void platform_run_over()
{
    if (device)
        SDL_CloseAudioDevice(device);
    device = 0;
    if (sharp.texture)
        SDL_DestroyTexture(sharp.texture);
    sharp = sharp_scaler();
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    texture = NULL;
    renderer = NULL;
    window = NULL;
    SDL_Quit();
}

// Full screen takes the desktop's own mode, as sdl12-compat does, and the
// picture is scaled to fill it at 4:3 with bars where the shape differs.
//
// The full-screen window is made the screen's size: on X11, SDL makes it at
// the size it is given and leaves full screen to the window manager, so
// with none (a kiosk started with xinit) an 800 x 600 window would stay
// 800 x 600. And it is made hidden, then shown once its renderer is made:
// SDL re-creates the window for each renderer it tries, and each time a
// full-screen window is shown on X11 it waits up to 100 ms for a window
// manager's answer (the whole 100 ms where none comes).
const char* platform_open_display(int width, int height, bool full_screen)
{
    // Window sizes in points, not pixels: at a display scale of 150 % the
    // 800 x 600 window is 1200 x 900 pixels, the picture scaled into it. Full
    // screen is the desktop's own pixels (the manifest declares demo.exe
    // aware of each display's scale, so Windows does not stretch it).
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO))
        return SDL_GetError();
    SDL_Rect place = {(int)SDL_WINDOWPOS_CENTERED, (int)SDL_WINDOWPOS_CENTERED, width, height};
    if (full_screen && SDL_GetDisplayBounds(0, &place))
        return SDL_GetError();
    window = SDL_CreateWindow("demo", place.x, place.y, place.w, place.h,
        SDL_WINDOW_HIDDEN | (full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (window)
        renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture)
        return SDL_GetError();
    frame_w = width, frame_h = height;
    SDL_ShowWindow(window);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    return NULL;
}

// 0x00RRGGBB words are SDL2's RGB888; its top byte, where the blobs' carries
// can land, is not shown.
void platform_present(const uint32_t* words, int, int, int pitch)
{
    SDL_Rect area = picture_area();
    SDL_Texture* shown = texture;
    if (area.w == frame_w && area.h == frame_h) {
        SDL_UpdateTexture(texture, NULL, words, pitch);
    } else if (scale_sharp(words, pitch, area)) {
        shown = sharp.texture;
    } else {
        SDL_UpdateTexture(texture, NULL, words, pitch);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, shown, NULL, &area);
    SDL_RenderPresent(renderer);
}

void platform_show_cursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

bool platform_escape_held()
{
    SDL_PumpEvents();
    return SDL_GetKeyboardState(NULL)[SDL_SCANCODE_ESCAPE];
}

// Closing the window (or Alt+F4) asks to quit. The sound device going away
// (unplugged, its server ended) is said once, and the run plays on silent;
// other events are not kept.
bool platform_quit_asked()
{
    SDL_PumpEvents();
    bool quit = SDL_HasEvent(SDL_QUIT);
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_AUDIODEVICEREMOVED, SDL_AUDIODEVICEREMOVED) == 1)
        if (device && e.adevice.which == device && !e.adevice.iscapture && !device_lost) {
            fprintf(stderr, "demo: the sound device went away: playing on silent\n");
            device_lost = true;
        }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return quit;
}

static const char* open_audio(int rate, int channels, int chunk_frames)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO))
        return SDL_GetError();
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = (Uint8)channels;
    want.samples = (Uint16)chunk_frames;
    want.callback = mix;
    log_sounds = SDL_getenv("DEMO_SOUND_LOG");
    kept = pace();
    device_lost = false;
    device = SDL_OpenAudioDevice(NULL, 0, &want, &output, 0);
    if (!device)
        return SDL_GetError();
    SDL_PauseAudioDevice(device, 0);
    return NULL;
}

// Audio is started apart from video: a machine with no sound (no back end
// loads) still plays, silent, and says so once.
const char* platform_open_audio(int rate, int channels, int chunk_frames)
{
    const char* why = open_audio(rate, channels, chunk_frames);
    if (why)
        fprintf(stderr, "demo: no sound (%s): playing silent\n", why);
    return why;
}

int platform_sound_find(const uint8_t*, int) { return -1; }

// Converted once to the device's rate and channels.
int platform_sound_load(const int16_t* samples, int frames, int channels, int rate)
{
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, (Uint8)channels, rate, output.format, output.channels, output.freq) < 0)
        return -1;
    cvt.len = frames * channels * 2;
    std::vector<Uint8> bytes((size_t)cvt.len * cvt.len_mult);
    cvt.buf = bytes.data();
    SDL_memcpy(cvt.buf, samples, (size_t)cvt.len);
    if (SDL_ConvertAudio(&cvt) < 0)
        return -1;
    bytes.resize((size_t)cvt.len_cvt);
    SDL_LockAudioDevice(device);
    sounds.push_back(std::move(bytes));
    SDL_UnlockAudioDevice(device);
    return (int)sounds.size() - 1;
}

// On the first free channel, as Mix_PlayChannel(-1, ...) does. With
// DEMO_SOUND_LOG set in the environment, each start is said on standard
// error with its clock reading, for the tests (and each skip, by the
// callback).
void platform_sound_play(int id, uint32_t clock)
{
    if (id < 0 || id >= (int)sounds.size())
        return;
    if (log_sounds)
        fprintf(stderr, "sound %d starts at %u ms\n", id, (unsigned)clock);
    SDL_LockAudioDevice(device);
    for (voice& v : voices)
        if (v.sound < 0) {
            v.sound = id;
            v.at = 0;
            break;
        }
    SDL_UnlockAudioDevice(device);
}

void platform_sound_stop_all()
{
    SDL_LockAudioDevice(device);
    for (voice& v : voices)
        v.sound = -1;
    SDL_UnlockAudioDevice(device);
}
