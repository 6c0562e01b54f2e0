// Where demo.exe's output goes (console.h).
//
// Started with nowhere to write (a double-click: no console and no standard
// handles), demo.exe does not run the program itself: it runs a second copy
// of itself whose standard output and error are temporary files, waits for
// it, shows the messages among what it wrote in a message box, and ends with
// its status. The copy is an ordinary run redirected to files, so it takes
// the path every other run takes: the C library's streams are set up from
// the handles it is given. (Reopening the streams in this process instead
// would need freopen() on a stream with no file behind it, which Windows'
// C library allows and Wine's refuses.)
#include "console.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
wchar_t start_folder[MAX_PATH];

bool has_handle(DWORD which)
{
    HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE;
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

std::string read_all(HANDLE file)
{
    std::string text;
    SetFilePointer(file, 0, NULL, FILE_BEGIN);
    char buffer[4096];
    for (DWORD n; ReadFile(file, buffer, sizeof buffer, &n, NULL) && n > 0;)
        text.append(buffer, n);
    return text;
}

// The messages among what the copy wrote: all of standard error, and
// standard output without the frame report and the "moi" lines.
std::string messages(HANDLE out, HANDLE err)
{
    std::string said = err ? read_all(err) : "", text = out ? read_all(out) : "";
    for (size_t from = 0; from < text.size();) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!report_line(line))
            said += line + "\n";
        from = end + 1;
    }
    return said;
}

// A handle the copy inherits: this process's own standard handle where it
// has one, or else a new temporary file, removed when its last handle is
// closed (`kept` then holds this process's handle to it). NULL on failure.
HANDLE for_copy(DWORD which, HANDLE& kept)
{
    kept = NULL;
    HANDLE h = NULL;
    if (has_handle(which)) {
        if (!DuplicateHandle(
                GetCurrentProcess(), GetStdHandle(which), GetCurrentProcess(), &h, 0, TRUE, DUPLICATE_SAME_ACCESS))
            return NULL;
        return h;
    }
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, dir) || !GetTempFileNameW(dir, L"demo", 0, path))
        return NULL;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, NULL, TRUE};
    h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        DeleteFileW(path);
        return NULL;
    }
    kept = h;
    return h;
}

// Runs the copy with its output kept, shows its messages and ends with its
// status. Returns only when the copy cannot be started; the program then
// runs here, its output lost.
void run_copy_and_show()
{
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(NULL, exe, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    HANDLE kept_out, kept_err, no_file;
    STARTUPINFOW start;
    ZeroMemory(&start, sizeof start);
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = has_handle(STD_INPUT_HANDLE) ? for_copy(STD_INPUT_HANDLE, no_file) : NULL;
    start.hStdOutput = for_copy(STD_OUTPUT_HANDLE, kept_out);
    start.hStdError = for_copy(STD_ERROR_HANDLE, kept_err);
    PROCESS_INFORMATION copy;
    // The copy ends with this process (ended from the Task Manager, say): it
    // runs in a job that is closed with this process's last handle to it.
    HANDLE job = CreateJobObjectW(NULL, NULL);
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
        ZeroMemory(&limits, sizeof limits);
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    bool started = start.hStdOutput && start.hStdError
        && CreateProcessW(exe, GetCommandLineW(), NULL, NULL, TRUE, CREATE_SUSPENDED, NULL, NULL, &start, &copy);
    for (HANDLE h : {start.hStdInput, start.hStdOutput, start.hStdError})
        if (h && h != kept_out && h != kept_err)
            CloseHandle(h);
    if (!started) {
        for (HANDLE h : {kept_out, kept_err, job})
            if (h)
                CloseHandle(h);
        return;
    }
    if (job)
        AssignProcessToJobObject(job, copy.hProcess);
    // The copy's window may come to the front, as this process's would.
    AllowSetForegroundWindow(copy.dwProcessId);
    ResumeThread(copy.hThread);
    CloseHandle(copy.hThread);
    WaitForSingleObject(copy.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(copy.hProcess, &status);
    std::string said = messages(kept_out, kept_err);
    if (!said.empty())
        MessageBoxA(NULL, said.c_str(), "demo", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    ExitProcess(status);
}

__attribute__((constructor(101))) void start()
{
    GetCurrentDirectoryW(MAX_PATH, start_folder);
    bool out = has_handle(STD_OUTPUT_HANDLE), err = has_handle(STD_ERROR_HANDLE);
    if (!out || !err) {
        if (AttachConsole(ATTACH_PARENT_PROCESS)) {
            if (!out)
                freopen("CONOUT$", "w", stdout);
            if (!err)
                freopen("CONOUT$", "w", stderr);
        } else
            run_copy_and_show();
    }
    // Under Wine, the X server going away ends the process from Xlib's own
    // handler, below the C library, whose buffers are then never written:
    // unbuffered, the frame report is in its file already, as the other
    // builds' is at their exit. A console attached to keeps its buffering.
    if (out)
        setvbuf(stdout, NULL, _IONBF, 0);

    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(NULL, exe, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        wchar_t* slash = wcsrchr(exe, L'\\');
        if (slash) {
            *slash = 0;
            SetCurrentDirectoryW(exe);
        }
    }
}
} // namespace

const wchar_t* started_in() { return start_folder; }
