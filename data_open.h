// Opening and reading a data file within its bound, the same for the
// runtime's loading (runtime/file_bytes.h) and the SDL 1.2 layer's file
// streams (platforms/sdl12/rwops.cpp). Only a regular file is read: a
// folder, a FIFO or a device is refused at once, never waited on, and a file
// over its bound is refused by its size before a byte of it is read.
#pragma once

#include <SDL.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// Windows has neither: a path there opens no FIFO, and files are binary only
// when asked.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

// Windows' stat holds a size in 32 bits; its 64-bit twin is asked there.
#ifdef _WIN32
typedef struct _stat64 data_status;
inline int data_status_of(int fd, data_status* s) { return _fstat64(fd, s); }
inline int data_status_of(const char* path, data_status* s) { return _stat64(path, s); }
#else
typedef struct stat data_status;
inline int data_status_of(int fd, data_status* s) { return fstat(fd, s); }
inline int data_status_of(const char* path, data_status* s) { return stat(path, s); }
#endif

// What a file that is not a regular one is, for "file is a ...".
inline const char* data_file_type(const data_status& s)
{
    if (S_ISDIR(s.st_mode))
        return "folder";
    if (S_ISCHR(s.st_mode))
        return "character device";
#ifdef S_ISFIFO
    if (S_ISFIFO(s.st_mode))
        return "FIFO";
#endif
#ifdef S_ISBLK
    if (S_ISBLK(s.st_mode))
        return "block device";
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(s.st_mode))
        return "socket";
#endif
    return "special file";
}

// Opens the data file at `path` for reading, and gives its size. -1, with
// SDL's error saying why, when it cannot be opened, is not a regular file,
// or holds more than `limit` bytes (`what` names the kind of file the bound
// is for: "picture", "sound").
inline int open_data_file(const char* path, Uint64 limit, const char* what, Uint64* size)
{
    // O_NONBLOCK: opening a FIFO with no writer would wait for one. The
    // type is then asked of the opened file, so nothing can swap it between.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_BINARY | O_CLOEXEC);
    data_status s;
    if (fd < 0) {
        // Windows refuses to open a folder; say what it is.
        if (data_status_of(path, &s) == 0 && !S_ISREG(s.st_mode))
            SDL_SetError("file is a %s, not a regular file", data_file_type(s));
        else
            SDL_SetError("Couldn't open %s", path);
        return -1;
    }
    if (data_status_of(fd, &s) != 0) {
        SDL_SetError("cannot read the file's size: %s", strerror(errno));
    } else if (!S_ISREG(s.st_mode)) {
        SDL_SetError("file is a %s, not a regular file", data_file_type(s));
    } else if ((Uint64)s.st_size > limit) {
        SDL_SetError("file is %llu bytes, over the %llu bytes a %s may have", (unsigned long long)s.st_size,
            (unsigned long long)limit, what);
    } else {
        *size = (Uint64)s.st_size;
        return fd;
    }
    close(fd);
    return -1;
}

// Reads `count` bytes of `fd` into `to`. False, with SDL's error saying why,
// on a read error or when the file ends first (it shrank since it was
// opened): `at` is where the read starts, for the message.
inline bool read_data_bytes(int fd, Uint8* to, Uint64 count, Uint64 at)
{
    for (Uint64 done = 0; done < count;) {
        // Windows' read takes an unsigned int count.
        unsigned block = count - done < (1u << 30) ? (unsigned)(count - done) : 1u << 30;
        long n = (long)read(fd, to + done, block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SDL_SetError("read failed at byte %llu: %s", (unsigned long long)(at + done), strerror(errno));
            return false;
        }
        if (n == 0) {
            SDL_SetError(
                "file ends at byte %llu, short of the size it had when opened", (unsigned long long)(at + done));
            return false;
        }
        done += (Uint64)n;
    }
    return true;
}
