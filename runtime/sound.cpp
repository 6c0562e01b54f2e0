#include "sound.h"

#include "file_bytes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

static Uint32 be32(const Uint8* p) { return (Uint32)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

static Uint32 be16(const Uint8* p) { return p[0] << 8 | p[1]; }

// Walks an AIFF (or 8SVX) file's chunks as the mixer does, until it has the
// two it needs or meets a chunk of length 0 (where it stops and says which is
// missing). False, with the reason, when the walk would go on past the end
// of the file (the mixer would read on there for ever), or when the file
// holds fewer samples than it declares (the mixer would first allocate what
// is declared, up to 4 GB).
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
        if ((type == "COMM" || type == "SSND") && f.size() - body < 8) {
            reason = "file ends inside its " + type + " chunk";
            return false;
        }
        if (type == first) {
            found_first = true;
            if (!svx)
                declared = be16(&f[body]) * be32(&f[body + 2]) * (be16(&f[body + 6]) / 8);
        }
        if (type == second) {
            found_second = true;
            start = svx ? body : body + 8 + be32(&f[body]);
            if (svx)
                declared = length;
        }
        if (found_first && found_second) {
            if (start > f.size() || f.size() - start < declared) {
                reason = "file holds fewer samples than it declares";
                return false;
            }
            return true;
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

// A WAV file's data chunk that claims more bytes than the file holds, cut
// down to what it holds: SDL's WAV reader allocates the claim before it
// reads (a 64-byte file claimed 2.8 GB), then plays what it found. True when
// the length was changed.
static bool clamp_wav_data(std::vector<Uint8>& f)
{
    // Both readers also take a file that starts at "WAVE", without the RIFF
    // header.
    for (size_t pos = memcmp(f.data(), "WAVE", 4) == 0 ? 4 : 12; f.size() - pos >= 8;) {
        Uint32 length = f[pos + 4] | f[pos + 5] << 8 | f[pos + 6] << 16 | (Uint32)f[pos + 7] << 24;
        size_t held = f.size() - pos - 8;
        if (memcmp(&f[pos], "data", 4) == 0) {
            if (length <= held)
                return false;
            for (int i = 0; i < 4; i++)
                f[pos + 4 + i] = Uint8(held >> 8 * i);
            return true;
        }
        if (held < (size_t)length + (length & 1))
            return false;
        pos += 8 + (size_t)length + (length & 1);
    }
    return false;
}

Mix_Chunk* load_sound(const char* path)
{
    Mix_Chunk* chunk = NULL;
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file) {
        std::vector<Uint8> bytes;
        read_file_bytes(file, bytes, SIZE_MAX);
        std::string reason;
        bool aiff = bytes.size() >= 4 && memcmp(bytes.data(), "FORM", 4) == 0;
        // The mixer's reader of Creative Voice files takes a block's claimed
        // length on trust, reads on past the end-of-data block into a
        // buffer sized for the blocks before, and divides by a channel count
        // of 0 on a mono extended block; no check short of its own decoding
        // would keep it safe.
        if (bytes.size() >= 4 && memcmp(bytes.data(), "Crea", 4) == 0)
            reason = "Creative Voice files are not supported";
        if (!reason.empty() || (aiff && !aiff_complete(bytes, reason))) {
            SDL_RWclose(file);
            SDL_SetError("%s", reason.c_str());
        } else if (bytes.size() >= 12 && bytes.size() <= 0x7FFFFFFF &&
                   (memcmp(bytes.data(), "RIFF", 4) == 0 || memcmp(bytes.data(), "WAVE", 4) == 0) &&
                   clamp_wav_data(bytes)) {
            // (A memory stream takes its size as an int: a larger file goes
            // to the mixer as it is.)
            SDL_RWclose(file);
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), (int)bytes.size()), 1);
        } else {
            SDL_RWseek(file, 0, RW_SEEK_SET);
            chunk = Mix_LoadWAV_RW(file, 1);
        }
    }
    // The mixer's own text ("... with NULL src") names neither the file nor
    // the reason.
    if (!chunk) {
        std::string reason = SDL_GetError();
        SDL_SetError("%s: %s", path, reason.c_str());
    }
    return chunk;
}
