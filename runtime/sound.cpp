#include "sound.h"

#include <cstring>
#include <string>
#include <vector>

static Uint32 be32(const Uint8* p) { return (Uint32)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Walks an AIFF (or 8SVX) file's chunks as the mixer does, until it has the
// two it needs or meets a chunk of length 0 (where it stops and says which is
// missing). False, with the reason, when the walk would go on past the end
// of the file: the mixer would read on there for ever.
static bool aiff_complete(const std::vector<Uint8>& f, std::string& reason)
{
    // A file whose FORM length is missing has its kind where the length goes.
    size_t pos = memcmp(&f[4], "AIFF", 4) == 0 ? 8 : 12;
    bool svx = memcmp(&f[pos - 4], "8SVX", 4) == 0;
    const char* first = svx ? "VHDR" : "COMM";
    const char* second = svx ? "BODY" : "SSND";
    bool found_first = false, found_second = false;
    for (;;) {
        if (f.size() - pos < 8) {
            reason = std::string("file ends before its ") + (found_first ? second : first) + " chunk";
            return false;
        }
        std::string type((const char*)&f[pos], 4);
        Uint32 length = be32(&f[pos + 4]);
        if (length == 0)
            return true;
        found_first = found_first || type == first;
        found_second = found_second || type == second;
        if (found_first && found_second)
            return true;
        // An odd length is followed by a pad byte.
        size_t next = (size_t)length + (length & 1);
        if (f.size() - pos - 8 < next) {
            reason = "file ends inside its " + type + " chunk";
            return false;
        }
        pos += 8 + next;
    }
}

// Walks a Creative Voice file's blocks as the mixer does; false, with the
// reason, when a block of samples claims more bytes than the file holds. The
// mixer takes the claimed size and fills the rest with whatever memory held,
// then spends seconds converting it: 56 bytes can claim 16 MB.
static bool voc_complete(const std::vector<Uint8>& f, std::string& reason)
{
    size_t pos = f[20] | f[21] << 8;
    while (pos < f.size() && f[pos] != 0 && f.size() - pos >= 4) {
        Uint8 type = f[pos];
        size_t length = f[pos + 1] | f[pos + 2] << 8 | f[pos + 3] << 16;
        size_t body = pos + 4;
        // Samples (1), more samples (2), 16-bit samples (9) after a header
        // of 2, 0 or 12 bytes; silence (3) and the extended header (8) have
        // a size of their own; a marker (4) is read as 2 bytes and then its
        // length skipped; everything else is skipped.
        size_t header = type == 1 ? 2 : type == 9 ? 12 : 0;
        if (type == 1 || type == 2 || type == 9) {
            if (length < header || f.size() - body < length) {
                reason = "file ends inside a block of samples";
                return false;
            }
            pos = body + length;
        } else {
            pos = body + (type == 3 ? 3 : type == 8 ? 4 : type == 4 ? 2 + length : length);
        }
    }
    return true;
}

Mix_Chunk* load_sound(const char* path)
{
    Mix_Chunk* chunk = NULL;
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file) {
        std::vector<Uint8> bytes;
        Uint8 block[65536];
        for (int n; (n = SDL_RWread(file, block, 1, sizeof block)) > 0;)
            bytes.insert(bytes.end(), block, block + n);
        std::string reason;
        bool aiff = bytes.size() >= 12 && memcmp(bytes.data(), "FORM", 4) == 0;
        bool voc = bytes.size() >= 22 && memcmp(bytes.data(), "Creative Voice File\x1A", 20) == 0;
        if ((aiff && !aiff_complete(bytes, reason)) || (voc && !voc_complete(bytes, reason))) {
            SDL_RWclose(file);
            SDL_SetError("%s", reason.c_str());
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
