// The mixer's length of an Ogg Vorbis stream (seam.h), natively: SDL_mixer
// decodes through libvorbisfile, which answers here.
#include "seam.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace {
struct memory_stream {
    const Uint8* bytes;
    size_t size, pos;
};

size_t read_memory(void* to, size_t size, size_t count, void* source)
{
    memory_stream& m = *(memory_stream*)source;
    // Counts whole items only, as fread does: with 10 bytes left, size 4 and count 5 give 2 items,
    // and pos moves by 8.
    size_t n = size == 0 ? 0 : std::min(count, (m.size - m.pos) / size);
    memcpy(to, m.bytes + m.pos, n * size);
    m.pos += n * size;
    return n;
}

int seek_memory(void* source, ogg_int64_t offset, int whence)
{
    memory_stream& m = *(memory_stream*)source;
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (ogg_int64_t)m.pos : (ogg_int64_t)m.size;
    // Checked before pos changes, so a refused seek keeps the old position. Landing exactly on the
    // end is allowed; pos never passes size, which keeps the unsigned subtraction in read_memory
    // from wrapping.
    if (offset < -base || base + offset > (ogg_int64_t)m.size)
        return -1;
    m.pos = (size_t)(base + offset);
    return 0;
}

long tell_memory(void* source) { return (long)((memory_stream*)source)->pos; }
} // namespace

bool ogg_length(const Uint8* bytes, size_t size, Uint64& frames, Uint32& rate)
{
    memory_stream m = {bytes, size, 0};
    // With no close callback, ov_clear leaves the caller's bytes alone.
    ov_callbacks calls = {read_memory, seek_memory, NULL, tell_memory};
    OggVorbis_File vf;
    if (ov_open_callbacks(&m, &vf, NULL, 0, calls) != 0)
        return false;
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    vorbis_info* info = ov_info(&vf, -1);
    bool known = total >= 0 && info;
    // The outputs are written only on success; a rate that is not positive becomes 0.
    if (known) {
        frames = (Uint64)total;
        rate = info->rate > 0 ? (Uint32)info->rate : 0;
    }
    ov_clear(&vf);
    return known;
}
