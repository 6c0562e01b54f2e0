/*
 * Writes a buffer to a file in one go and reports the first failure.
 */
#include "tools/files/write_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool write_bytes(const std::string& path, const void* data, size_t size, std::string& error)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": " + strerror(errno);
        return false;
    }
    bool ok = fwrite(data, 1, size, f) == size;
    // fclose() can change errno, so a short write's reason is saved first; fclose() itself may
    // fail while flushing.
    int why = errno;
    if (fclose(f) != 0 && ok)
        ok = false, why = errno;
    if (!ok)
        error = path + ": cannot write: " + strerror(why);
    return ok;
}
