// demo.exe is a program of the GUI subsystem: double-clicked, it opens no
// console window. Run from a console (cmd, PowerShell), it writes its frame
// report, "moi" lines and messages there, as on Linux; with its output
// redirected, into the file or pipe. With neither, what it writes is kept in
// temporary files, and when it ends the messages among it (not the frame
// report's numbers or the "moi" lines) are shown in a message box.
//
// Its data files are read from the folder demo.exe is in, whatever the
// folder it was started from: the working folder is changed before the
// program's global objects are built (the font strip is read as it is built).
#include "console.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
wchar_t start_folder[MAX_PATH];
wchar_t kept_out[MAX_PATH], kept_err[MAX_PATH];

bool has_handle(DWORD which)
{
    HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE;
}

std::string read_all(const wchar_t* path)
{
    std::string text;
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    fclose(f);
    return text;
}

// A line of the frame report (a number) or a "moi" line.
bool report_line(const std::string& line)
{
    if (line == "moi" || line.empty())
        return true;
    for (char c : line)
        if (!isdigit((unsigned char)c))
            return false;
    return true;
}

void show_kept()
{
    fflush(stdout);
    fflush(stderr);
    std::string said = *kept_err ? read_all(kept_err) : "";
    std::string out = *kept_out ? read_all(kept_out) : "";
    for (size_t from = 0; from < out.size();) {
        size_t end = out.find('\n', from);
        if (end == std::string::npos)
            end = out.size();
        std::string line = out.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!report_line(line))
            said += line + "\n";
        from = end + 1;
    }
    for (FILE* f : {stdout, stderr})
        fclose(f);
    for (const wchar_t* path : {kept_out, kept_err})
        if (*path)
            DeleteFileW(path);
    if (!said.empty())
        MessageBoxA(NULL, said.c_str(), "demo", MB_OK | MB_ICONWARNING);
}

void keep(FILE* stream, wchar_t* path)
{
    wchar_t dir[MAX_PATH];
    if (GetTempPathW(MAX_PATH, dir) && GetTempFileNameW(dir, L"demo", 0, path) && _wfreopen(path, L"w+", stream))
        return;
    *path = 0;
    freopen("NUL", "w", stream);
}

__attribute__((constructor(101))) void start()
{
    GetCurrentDirectoryW(MAX_PATH, start_folder);
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(NULL, exe, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        wchar_t* slash = wcsrchr(exe, L'\\');
        if (slash) {
            *slash = 0;
            SetCurrentDirectoryW(exe);
        }
    }

    bool out = has_handle(STD_OUTPUT_HANDLE), err = has_handle(STD_ERROR_HANDLE);
    if (out && err)
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            freopen("CONOUT$", "w", stdout);
        if (!err)
            freopen("CONOUT$", "w", stderr);
        return;
    }
    if (!out)
        keep(stdout, kept_out);
    if (!err)
        keep(stderr, kept_err);
    atexit(show_kept);
}
} // namespace

const wchar_t* started_in() { return start_folder; }
