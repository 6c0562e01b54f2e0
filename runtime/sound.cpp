#include "sound.h"

#include "file_bytes.h"
#include "seam.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// False, with the reason, when `frames` at `rate` play longer than a sound
// may. A rate of 0 is left to the mixer, which refuses it.
static bool short_enough(Uint64 frames, Uint32 rate, std::string& reason)
{
    if (rate == 0 || frames <= (Uint64)longest_sound_s * rate)
        return true;
    char says[100];
    snprintf(says, sizeof says, "sound plays for %llu s, over the %u s a sound may last",
        (unsigned long long)((frames + rate - 1) / rate), longest_sound_s);
    reason = says;
    return false;
}

// An AIFF sample rate (an 80-bit float) in whole hertz, as the mixer reads
// it: 0 (which it refuses) when negative, under 2 Hz or from 2^30 Hz up.
static Uint32 aiff_rate(const Uint8* x)
{
    if (x[0] != 0x40 || x[1] > 0x1C)
        return 0;
    return be32(x + 2) >> (30 - x[1]);
}

// Walks an AIFF (or 8SVX) file's chunks as the mixer does, until it has the
// two it needs or meets a chunk of length 0 (where it stops and says which is
// missing). False, with the reason, when the walk would go on past the end
// of the file (the mixer would read on there for ever), or when the file
// holds fewer samples than it declares (the mixer would first allocate what
// is declared, up to 4 GB), or when it plays longer than a sound may.
static bool aiff_complete(const std::vector<Uint8>& f, std::string& reason)
{
    // The mixer takes a file whose FORM length reads "FFIA" (its AIFF tag
    // read the wrong way round) as one whose length is missing.
    size_t pos = f.size() >= 8 && memcmp(&f[4], "FFIA", 4) == 0 ? 8 : 12;
    if (f.size() < pos) {
        reason = "file ends inside its FORM header";
        return false;
    }
    if (pos == 12 && memcmp(&f[8], "AIFF", 4) != 0 && memcmp(&f[8], "8SVX", 4) != 0)
        return true; // the mixer says it is neither
    bool svx = pos == 12 && memcmp(&f[8], "8SVX", 4) == 0;
    const char* first = svx ? "VHDR" : "COMM";
    const char* second = svx ? "BODY" : "SSND";
    bool found_first = false, found_second = false;
    Uint32 declared = 0; // bytes of samples, in the mixer's own 32-bit sum
    Uint32 frames = 0, rate = 0;
    size_t start = 0;
    for (;;) {
        if (f.size() - pos < 8) {
            reason = std::string("file ends before its ") + (found_first ? second : first) + " chunk";
            return false;
        }
        std::string type((const char*)&f[pos], 4);
        Uint32 length = be32(&f[pos + 4]);
        size_t body = pos + 8;
        if (length == 0)
            return true;
        size_t needed = type == "COMM" ? 18 : type == "SSND" ? 8 : type == "VHDR" ? 14 : 0;
        if (f.size() - body < needed) {
            reason = "file ends inside its " + type + " chunk";
            return false;
        }
        if (type == first) {
            found_first = true;
            if (svx) {
                rate = be16(&f[body + 12]);
            } else {
                declared = be16(&f[body]) * be32(&f[body + 2]) * (be16(&f[body + 6]) / 8);
                frames = be32(&f[body + 2]);
                rate = aiff_rate(&f[body + 8]);
            }
        }
        if (type == second) {
            found_second = true;
            start = svx ? body : body + 8 + be32(&f[body]);
            if (svx)
                declared = frames = length;
        }
        if (found_first && found_second) {
            if (start > f.size() || f.size() - start < declared) {
                reason = "file holds fewer samples than it declares";
                return false;
            }
            return short_enough(frames, rate, reason);
        }
        // An odd length is followed by a pad byte.
        size_t next = (size_t)length + (length & 1);
        if (f.size() - body < next) {
            reason = "file ends inside its " + type + " chunk";
            return false;
        }
        pos = body + next;
    }
}

// Walks a WAV file's chunks to its data chunk. False, with the reason, when
// the samples from there on play longer than a sound may, by the format
// chunk before them (for compressed formats, at the most samples a byte can
// hold). A data chunk that claims more bytes than the file holds is cut down
// to what it holds: SDL's WAV reader allocates the claim before it reads (a
// 64-byte file claimed 2.8 GB), then plays what it found.
static bool wav_checked(std::vector<Uint8>& f, std::string& reason)
{
    Uint32 channels = 0, rate = 0, bits = 0;
    // Both readers also take a file that starts at "WAVE", without the RIFF
    // header.
    for (size_t pos = memcmp(f.data(), "WAVE", 4) == 0 ? 4 : 12; f.size() - pos >= 8;) {
        Uint32 length = le32(&f[pos + 4]);
        size_t held = f.size() - pos - 8;
        if (memcmp(&f[pos], "fmt ", 4) == 0 && length >= 16 && held >= 16) {
            channels = le16(&f[pos + 10]);
            rate = le32(&f[pos + 12]);
            // 4 bits a sample at the least: ADPCM's nibbles.
            bits = std::max(le16(&f[pos + 22]), 4u);
        }
        if (memcmp(&f[pos], "data", 4) == 0) {
            if (length > held) {
                for (int i = 0; i < 4; i++)
                    f[pos + 4 + i] = Uint8(held >> 8 * i);
            }
            // Counted to the file's end, all SDL's reader could take. (Without
            // a format chunk first it refuses the file.)
            return channels == 0 || short_enough((Uint64)held * 8 / (channels * bits), rate, reason);
        }
        if (held < (size_t)length + (length & 1))
            return true;
        pos += 8 + (size_t)length + (length & 1);
    }
    return true;
}

// Where an Ogg stream's pages end, when nothing after them could start a
// page (the file's size otherwise). libvorbisfile looks for the last page
// backwards from the file's end, in 64 KB steps that each read on to the
// end: 115 MB of zeros after a short song's last page cost the length check
// and the mixer over a minute together.
static size_t ogg_pages_end(const std::vector<Uint8>& f)
{
    size_t pos = 0;
    while (f.size() - pos >= 27 && memcmp(&f[pos], "OggS", 4) == 0) {
        size_t segments = f[pos + 26], length = 27 + segments;
        if (f.size() - pos < length)
            break;
        for (size_t i = 0; i < segments; i++)
            length += f[pos + 27 + i];
        if (f.size() - pos < length)
            break;
        pos += length;
    }
    for (size_t at = pos; at < f.size();) {
        const void* o = memchr(&f[at], 'O', f.size() - at);
        if (!o)
            break;
        at = (const Uint8*)o - f.data();
        if (f.size() - at >= 4 && memcmp(&f[at], "OggS", 4) == 0)
            return f.size();
        at++;
    }
    return pos;
}

Mix_Chunk* load_sound(const char* path)
{
    Mix_Chunk* chunk = NULL;
    std::vector<Uint8> bytes;
    if (read_data_file(path, largest_sound_bytes, "sound", bytes)) {
        std::string reason;
        auto starts = [&](const char* magic) { return bytes.size() >= 4 && memcmp(bytes.data(), magic, 4) == 0; };
        // The mixer's reader of Creative Voice files takes a block's claimed
        // length on trust, reads on past the end-of-data block into a
        // buffer sized for the blocks before, and divides by a channel count
        // of 0 on a mono extended block; no check short of its own decoding
        // would keep it safe. Its FLAC reader copies every frame it decodes
        // into a buffer sized by the sample count the header declares,
        // without a bound.
        // SDL refuses an empty memory stream, and an empty file is no sound.
        if (bytes.empty()) {
            reason = "file is empty";
        } else if (starts("Crea")) {
            reason = "Creative Voice files are not supported";
        } else if (starts("fLaC")) {
            reason = "FLAC files are not supported";
        } else if (starts("FORM")) {
            aiff_complete(bytes, reason);
        } else if (bytes.size() >= 12 && (starts("RIFF") || starts("WAVE"))) {
            wav_checked(bytes, reason);
        } else if (starts("OggS")) {
            bytes.resize(ogg_pages_end(bytes));
            // The mixer decodes as many frames as the stream's pages declare.
            Uint64 frames;
            Uint32 rate;
            if (ogg_length(bytes.data(), bytes.size(), frames, rate))
                short_enough(frames, rate, reason);
        }
        if (!reason.empty())
            SDL_SetError("%s", reason.c_str());
        else
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), (int)bytes.size()), 1);
    }
    // The mixer's own text ("... with NULL src") names neither the file nor
    // the reason.
    if (!chunk) {
        std::string reason = SDL_GetError();
        SDL_SetError("%s: %s", path, reason.c_str());
    }
    return chunk;
}
