/*
 * Stages an output under a temporary name, moves it into place, or clears it away. A caller gets a
 * `staged` pair from stage_file() or stage_dir(), fills the temporary, then hands the pair to
 * commit_files() or commit_dir(); on failure it goes to discard() or give_up() instead. The
 * functions share no state but that pair and the signal flag that give_up() reads.
 */
#include "tools/files/output.h"

#include "tools/files/interrupt.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// ".NAME.tmp-XXXXXX" in the target's folder; the target's trailing slashes
// do not count.
static std::string temp_name(std::string target)
{
    // "out/frames/" gives "out/.frames.tmp-XXXXXX", and a bare "a.png" gives
    // "./.a.png.tmp-XXXXXX". Staying in the target's folder matters because rename() cannot cross
    // file systems.
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return dir + (slash == std::string::npos ? "/." : ".") + name + ".tmp-XXXXXX";
}

static mode_t creation_mask()
{
    // umask() tells the mask only by replacing it, so a second call puts it back.
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

bool stage_file(const std::string& target, staged& s, std::string& error)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = target + ": cannot write: it is a folder";
        return false;
    }
    if (!target.empty() && target.back() == '/') {
        error = target + ": cannot write: a file's name cannot end in /";
        return false;
    }
    std::string t = temp_name(target);
    int fd = mkstemp(&t[0]);
    if (fd < 0) {
        error = target + ": cannot write: " + strerror(errno);
        return false;
    }
    // mkstemp() makes the file 0600, and rename() would carry that over to the target. With a mask
    // of 022 this gives 0644.
    fchmod(fd, 0666 & ~creation_mask());
    close(fd);
    s = {target, t};
    return true;
}

bool stage_dir(const std::string& target, staged& s, std::string& error)
{
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISDIR(st.st_mode)) {
        error = target + ": cannot make the folder: a file is in its place";
        return false;
    }
    // Its files are replaced one by one at the end: the folder must take them.
    if (exists && access(target.c_str(), W_OK | X_OK) != 0) {
        error = target + ": cannot write there: " + strerror(errno);
        return false;
    }
    std::string t = temp_name(target);
    if (!mkdtemp(&t[0])) {
        error = target + ": cannot make the folder: " + strerror(errno);
        return false;
    }
    // mkdtemp() makes the folder 0700; with a mask of 022 it becomes 0755.
    chmod(t.c_str(), 0777 & ~creation_mask());
    s = {target, t};
    return true;
}

static void hold_interrupts(bool hold)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, NULL);
}

bool commit_files(const std::vector<staged>& files, std::string& error)
{
    struct stat st;
    // All targets are checked before the first rename, so a folder among them stops the set while
    // nothing has moved.
    for (const staged& f : files)
        if (stat(f.target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            error = f.target + ": cannot write: it is a folder";
            return false;
        }
    hold_interrupts(true);
    bool ok = true;
    // After one failed rename the rest are skipped, and `error` keeps the first reason.
    for (const staged& f : files)
        if (ok && rename(f.temp.c_str(), f.target.c_str()) != 0) {
            error = f.target + ": cannot put in place: " + strerror(errno);
            ok = false;
        }
    hold_interrupts(false);
    return ok;
}

// The names are collected before the caller renames or unlinks anything, so the folder does not
// change under readdir(). A path that cannot be opened as a folder gives an empty list.
static std::vector<std::string> entries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

bool commit_dir(const staged& dir, std::string& error)
{
    hold_interrupts(true);
    bool ok = true;
    if (rename(dir.temp.c_str(), dir.target.c_str()) != 0) {
        // `target` exists: its files are replaced, any others stay.
        for (const std::string& name : entries(dir.temp))
            if (ok && rename((dir.temp + "/" + name).c_str(), (dir.target + "/" + name).c_str()) != 0) {
                error = dir.target + "/" + name + ": cannot put in place: " + strerror(errno);
                ok = false;
            }
        if (ok)
            rmdir(dir.temp.c_str());
    }
    hold_interrupts(false);
    return ok;
}

// An empty temporary name would be found at position 0 for ever, hence the early return.
std::string as_target(const staged& s, std::string message)
{
    if (s.temp.empty())
        return message;
    for (size_t at; (at = message.find(s.temp)) != std::string::npos;)
        message.replace(at, s.temp.size(), s.target);
    return message;
}

// For a plain file entries() is empty and rmdir() fails, which leads to the unlink(). A folder is
// emptied one level deep, which rmdir() needs.
void discard(const staged& s)
{
    if (s.temp.empty())
        return;
    for (const std::string& name : entries(s.temp))
        unlink((s.temp + "/" + name).c_str());
    if (rmdir(s.temp.c_str()) != 0)
        unlink(s.temp.c_str());
}

int fail(const std::string& message)
{
    fprintf(stderr, "capture: %s\n", message.c_str());
    return 1;
}

int give_up(const staged& out, const std::string& error)
{
    // The temporaries go first, whichever way the capture ended. SIGINT is 2, so an interrupt by
    // it returns 130.
    discard(out);
    if (interrupted_by) {
        fprintf(stderr, "capture: interrupted; %s left as it was\n", out.target.c_str());
        return 128 + interrupted_by;
    }
    return fail(error);
}
