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
SDL_Texture* texture;

SDL_AudioDeviceID device;
bool device_lost = false; // said once
SDL_AudioSpec output;
std::vector<std::vector<Uint8>> sounds; // in the device's format
struct voice {
    int sound = -1; // -1: free
    size_t at = 0;  // bytes played
};
voice voices[8]; // SDL_mixer's channels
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
    Uint64 first_ms = 0;             // the clock at the first call
    Sint64 given = 0;                // frames given (or skipped) since
    Sint64 level = INT64_MAX;        // the run's lowest lag of `given` behind the clock, in frames
    Uint64 window_ms = 0;            // where the current quarter second began
    Sint64 window_low = INT64_MAX;   // its lowest lag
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
// picture is scaled to fill it at 4:3 with bars where the shape differs,
// with linear filtering, sdl12-compat's default: at the usual 1.8 times
// (1080 lines) nearest neighbour would draw some pixels twice as wide as
// their neighbours.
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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Rect place = {(int)SDL_WINDOWPOS_CENTERED, (int)SDL_WINDOWPOS_CENTERED, width, height};
    if (full_screen && SDL_GetDisplayBounds(0, &place))
        return SDL_GetError();
    window = SDL_CreateWindow("demo", place.x, place.y, place.w, place.h,
                              SDL_WINDOW_HIDDEN | (full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (window)
        renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && SDL_RenderSetLogicalSize(renderer, width, height) == 0)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture)
        return SDL_GetError();
    SDL_ShowWindow(window);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    return NULL;
}

// 0x00RRGGBB words are SDL2's RGB888.
void platform_present(const uint32_t* words, int, int, int pitch)
{
    SDL_UpdateTexture(texture, NULL, words, pitch);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, NULL, NULL);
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
