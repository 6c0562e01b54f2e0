// SDL_mixer: a whole sound decoded into memory at load and handed to the
// platform, which plays it (the page through Web Audio, Windows through
// SDL2). A platform may have decoded the bytes itself (the page has the
// browser decode the Ogg Vorbis files it fetched while it waits for its
// gesture); other bytes are decoded here (Ogg Vorbis through stb_vorbis, or
// 16-bit PCM WAV). The mixer's failure texts are kept.
#include <SDL_mixer.h>

#include "layer.h"
#include "platform.h"

#include "data_bounds.h"
#include "runtime/seam.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

static bool audio_open;

int Mix_OpenAudio(int frequency, Uint16, int channels, int chunksize)
{
    if (const char* why = platform_open_audio(frequency, channels, chunksize)) {
        SDL_SetError("%s", why);
        return -1;
    }
    audio_open = true;
    return 0;
}

void Mix_CloseAudio(void)
{
    if (audio_open)
        platform_sound_stop_all();
    audio_open = false;
}

static Uint32 le32(const Uint8* p) { return p[0] | p[1] << 8 | p[2] << 16 | (Uint32)p[3] << 24; }

// stb_vorbis allocates what the comment header claims (the vendor string, the
// list of comments, each comment) before reading it, and on a claim that fails
// to allocate, or that reads past the header as -1, it writes or frees through
// pointers it never set. So each claim must fit in the header's own bytes.
// The header is gathered as stb_vorbis gathers it: from the second page on,
// segment by segment, over pages that continue it; where the two could see
// other bytes (a page without segments), the file is refused.
static bool comments_fit(const Uint8* b, int size)
{
    const int second_page = 27 + 1 + 30; // stb_vorbis takes nothing else first
    std::vector<Uint8> header;
    bool whole = false;
    for (int pos = second_page; !whole && size - pos >= 27 && !memcmp(b + pos, "OggS", 4);) {
        int segments = b[pos + 26];
        if (pos > second_page && !(b[pos + 5] & 1))
            break;
        if (segments == 0)
            return false;
        const Uint8* lacing = b + pos + 27;
        pos += 27 + segments;
        if (pos > size)
            break;
        for (int i = 0; i < segments && !whole; i++) {
            int len = lacing[i] < size - pos ? lacing[i] : size - pos;
            header.insert(header.end(), b + pos, b + pos + len);
            pos += len;
            whole = lacing[i] < 255;
        }
    }
    if (header.size() < 7 || header[0] != 3 || memcmp(&header[1], "vorbis", 6))
        return true; // not a comment header: stb_vorbis refuses it itself
    size_t at = 7;
    auto claim = [&](Uint32* value) {
        if (header.size() - at < 4)
            return false;
        *value = le32(&header[at]);
        at += 4;
        return true;
    };
    Uint32 len, count;
    if (!claim(&len) || len > header.size() - at)
        return false;
    at += len;
    if (!claim(&count) || count > (header.size() - at) / 4)
        return false;
    for (Uint32 i = 0; i < count; i++) {
        if (!claim(&len) || len > header.size() - at)
            return false;
        at += len;
    }
    return true;
}

// Every stb_vorbis stream is opened here, behind the comment header's check:
// the program's length check and the decoding alike.
static stb_vorbis* open_ogg(const Uint8* b, int size)
{
    int error;
    return comments_fit(b, size) ? stb_vorbis_open_memory(b, size, &error, NULL) : NULL;
}

bool ogg_length(const Uint8* bytes, size_t size, Uint64& frames, Uint32& rate)
{
    stb_vorbis* v = size <= 0x7FFFFFFF ? open_ogg(bytes, (int)size) : NULL;
    if (!v)
        return false;
    rate = stb_vorbis_get_info(v).sample_rate;
    frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    return true;
}

// Ogg Vorbis through stb_vorbis, the samples interleaved, or null with the
// reason. The decoding stops once the sound plays longer than a sound may:
// the length the program checked first is the one the last page declares,
// and the packets may hold more.
static Sint16* decode_ogg(const Uint8* b, int size, int* channels, int* rate, int* frames)
{
    stb_vorbis* v = open_ogg(b, size);
    if (!v) {
        SDL_SetError("Couldn't read the Ogg Vorbis stream");
        return NULL;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    *channels = info.channels;
    *rate = (int)info.sample_rate;
    Uint64 most = (Uint64)longest_sound_s * info.sample_rate;
    size_t room = 0, have = 0; // frames
    Sint16* out = NULL;
    for (;;) {
        if (room - have < 4096) {
            room = room * 2 + 8192;
            Sint16* more = (Sint16*)realloc(out, room * info.channels * 2);
            if (!more) {
                SDL_SetError("Out of memory");
                break;
            }
            out = more;
        }
        int n = stb_vorbis_get_frame_short_interleaved(
            v, info.channels, out + have * info.channels, (int)((room - have) * info.channels));
        if (n == 0) {
            stb_vorbis_close(v);
            *frames = (int)have;
            return out;
        }
        have += n;
        if (have > most) {
            SDL_SetError("sound plays for over %u s, the longest a sound may last", longest_sound_s);
            break;
        }
    }
    free(out);
    stb_vorbis_close(v);
    return NULL;
}

// 16-bit PCM only; the data chunk's samples, or null.
static Sint16* read_wav(const Uint8* b, int size, int* channels, int* rate, int* frames)
{
    if (size < 12 || memcmp(b, "RIFF", 4) || memcmp(b + 8, "WAVE", 4))
        return NULL;
    int pos = 12, bits = 0;
    *channels = 0;
    while (size - pos >= 8) {
        Uint32 len = le32(b + pos + 4);
        const Uint8* body = b + pos + 8;
        Uint32 have = (Uint32)(size - pos - 8);
        if (!memcmp(b + pos, "fmt ", 4) && len >= 16 && have >= 16) {
            if ((body[0] | body[1] << 8) != 1)
                return NULL;
            *channels = body[2] | body[3] << 8;
            *rate = (int)le32(body + 4);
            bits = body[14] | body[15] << 8;
        } else if (!memcmp(b + pos, "data", 4)) {
            if (bits != 16 || *channels < 1 || *channels > 8 || *rate <= 0)
                return NULL;
            Uint32 n = len < have ? len : have;
            *frames = (int)(n / 2 / *channels);
            Sint16* out = (Sint16*)malloc((size_t)*frames * *channels * 2 + 2);
            if (out)
                memcpy(out, body, (size_t)*frames * *channels * 2);
            return out;
        }
        if (len > have)
            return NULL;
        pos += 8 + (int)len + (len & 1);
    }
    return NULL;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc)
{
    if (!src) {
        SDL_SetError("Mix_LoadWAV_RW with NULL src");
        return NULL;
    }
    Mix_Chunk* chunk = NULL;
    if (!audio_open) {
        SDL_SetError("Audio device hasn't been opened");
    } else {
        int size, channels = 0, rate = 0, frames = 0;
        const Uint8* bytes = layer_rw_rest(src, &size);
        Sint16* samples = NULL;
        int decoded_ahead = size >= 4 && !memcmp(bytes, "OggS", 4) ? platform_sound_find(bytes, size) : -1;
        if (decoded_ahead >= 0) {
            chunk = (Mix_Chunk*)calloc(1, sizeof(Mix_Chunk));
            if (chunk) {
                chunk->volume = 128;
                chunk->sound_id = decoded_ahead;
            } else {
                SDL_SetError("Out of memory");
            }
        } else if (size >= 4 && !memcmp(bytes, "OggS", 4)) {
            samples = decode_ogg(bytes, size, &channels, &rate, &frames);
        } else if (size >= 12 && !memcmp(bytes, "RIFF", 4)) {
            samples = read_wav(bytes, size, &channels, &rate, &frames);
            if (!samples)
                SDL_SetError("Unrecognized sound file type");
        } else {
            SDL_SetError("Unrecognized sound file type");
        }
        if (samples && (rate < sound_min_rate || rate > sound_max_rate)) {
            free(samples);
            samples = NULL;
            SDL_SetError("Unsupported sample rate %d Hz", rate);
        }
        if (samples) {
            chunk = (Mix_Chunk*)calloc(1, sizeof(Mix_Chunk));
            if (chunk) {
                chunk->allocated = 1;
                chunk->abuf = (Uint8*)samples;
                chunk->alen = (Uint32)frames * channels * 2;
                chunk->volume = 128;
                chunk->sound_id = platform_sound_load(samples, frames, channels, rate);
            } else {
                free(samples);
                SDL_SetError("Out of memory");
            }
        }
    }
    if (freesrc)
        SDL_RWclose(src);
    return chunk;
}

int Mix_PlayChannel(int, Mix_Chunk* chunk, int)
{
    if (!chunk) {
        SDL_SetError("Tried to play a NULL chunk");
        return -1;
    }
    if (!audio_open) {
        SDL_SetError("Audio device hasn't been opened");
        return -1;
    }
    static int next_channel;
    platform_sound_play(chunk->sound_id, SDL_GetTicks());
    return next_channel++ % 8;
}

// The chunk and its samples; the platform keeps the sound it was handed (a
// process plays one run, so nothing frees chunks there).
void Mix_FreeChunk(Mix_Chunk* chunk)
{
    if (!chunk)
        return;
    if (chunk->allocated)
        free(chunk->abuf);
    free(chunk);
}
