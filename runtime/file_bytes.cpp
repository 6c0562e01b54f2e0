/*
 * Reads a bounded data file into a vector, which a failed read leaves at its former length.
 */
#include "file_bytes.h"

bool append_data_bytes(int fd, Uint64 count, std::vector<Uint8>& bytes)
{
    size_t at = bytes.size();
    bytes.resize(at + count);
    if (read_data_bytes(fd, bytes.data() + at, count, at))
        return true;
    bytes.resize(at);
    return false;
}

bool read_data_file(const char* path, Uint64 limit, const char* what, std::vector<Uint8>& bytes)
{
    Uint64 size;
    int fd = open_data_file(path, limit, what, &size);
    if (fd < 0)
        return false;
    // `bytes` should come in empty: its length counts as already read.
    bool whole = append_data_bytes(fd, size, bytes);
    close(fd);
    return whole;
}
