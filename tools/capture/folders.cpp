/*
 * Turns relative output names into absolute ones against the current folder, and tests an output
 * folder by really creating and removing a file in it.
 */
#include "folders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string absolute(const std::string& path)
{
    // An empty name stays empty, so an output that was not asked for is not turned into a folder
    // path.
    if (path.empty() || path[0] == '/')
        return path;
    char buf[4096];
    return std::string(getcwd(buf, sizeof buf) ? buf : ".") + "/" + path;
}

bool writable_dir(const std::string& dir, std::string& error)
{
    // EEXIST is also what a plain file of that name gives; the probe below then fails to open and
    // reports it.
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        error = dir + ": cannot make the folder: " + strerror(errno);
        return false;
    }
    std::string probe = dir + "/.capture-probe";
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        error = dir + ": cannot write there: " + strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}
