/*
 * Resolves the running executable through /proc/self/exe and picks the data folder by whether a
 * CMakeCache.txt lies beside it; if the link cannot be read, the current folder stands in.
 */
#include "default_data.h"

#include <sys/stat.h>
#include <unistd.h>

std::string default_data_dir()
{
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = ".";
    if (n > 0) {
        exe[n] = 0;
        dir = exe;
        dir = dir.substr(0, dir.rfind('/'));
    }
    struct stat st;
    if (stat((dir + "/CMakeCache.txt").c_str(), &st) == 0)
        return dir + "/" CAPTURE_BUILD_DATA;
    return dir + "/" CAPTURE_INSTALLED_DATA;
}
