// 64-bit FNV-1a: a quick, well-spread digest of bytes, for telling frames and
// files apart (not for security), for the tools and the tests. Plain C++ with
// no library under it.
//
//     uint64_t h = fnv1a(fnv1a_start, bytes, size);
//     for (uint32_t pixel : pixels) h = fnv1a_word(h, pixel);
#pragma once

#include <cstddef>
#include <cstdint>

const uint64_t fnv1a_start = 0xcbf29ce484222325ull;

inline uint64_t fnv1a(uint64_t h, uint8_t byte) { return (h ^ byte) * 0x100000001b3ull; }

inline uint64_t fnv1a(uint64_t h, const void* bytes, size_t size)
{
    const uint8_t* b = (const uint8_t*)bytes;
    for (size_t i = 0; i < size; i++)
        h = fnv1a(h, b[i]);
    return h;
}

// A 32-bit word's four bytes, low byte first whatever the machine's order.
inline uint64_t fnv1a_word(uint64_t h, uint32_t word)
{
    for (int i = 0; i < 4; i++)
        h = fnv1a(h, (uint8_t)(word >> 8 * i));
    return h;
}
