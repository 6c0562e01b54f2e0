// The portable Linux build's side of the shared entry
// (platforms/sdl2/entry.h). Its data files are read from the folder the
// binary is in, whatever the folder it was started from: before the
// program's global objects are built (the font strip is read as it is
// built), the working folder becomes the binary's (/proc/self/exe). Its
// output and messages go to standard output and error, as the Debian build's.
#include "platforms/sdl2/entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

const char program_file[] = "demo";
const char data_folder[] = "data/";

namespace {
// A plain array: a global std::string would be built after this runs.
char start_folder[PATH_MAX];

__attribute__((constructor(101))) void start()
{
    if (!getcwd(start_folder, sizeof start_folder))
        start_folder[0] = 0;
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return;
    exe[n] = 0;
    std::string folder(exe);
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && chdir(slash ? folder.substr(0, slash).c_str() : "/") != 0)
        fprintf(stderr, "demo: cannot enter %s, where its data is: reading it from here\n",
            folder.substr(0, slash).c_str());
}
} // namespace

bool entry_out_dir(std::string& dir)
{
    if (dir[0] != '/')
        dir = std::string(start_folder) + "/" + dir;
    struct stat s;
    return stat(dir.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

std::string entry_path(const std::string& dir, const char* name) { return dir + "/" + name; }

bool entry_replace(const std::string& temp, const std::string& path) { return rename(temp.c_str(), path.c_str()) == 0; }
