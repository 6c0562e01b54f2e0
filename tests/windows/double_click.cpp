// Starts a program as Explorer starts it on a double-click, for
// tests/windows/wine_test.sh: no console (this launcher gives up its own first),
// no standard handles, none inherited. While it runs, a message box of its
// titled "demo" is looked for; its text is written out and the box closed.
// Then the program's exit status.
//   double_click.exe REPORT SECONDS PROGRAM [ARGUMENTS...]
// REPORT gets "box: LINE" for each line of each box, then "status: N". The
// launcher's status: 0 once the program has ended, 2 on bad arguments, 3 if
// the program could not be started, 4 if it still ran after SECONDS (it is
// ended then).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
struct search {
    DWORD process;
    HWND box;
};

BOOL CALLBACK look(HWND window, LPARAM data)
{
    search& s = *(search*)data;
    wchar_t cls[16], title[16];
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == s.process && GetClassNameW(window, cls, 16) && wcscmp(cls, L"#32770") == 0
        && GetWindowTextW(window, title, 16) && wcscmp(title, L"demo") == 0) {
        s.box = window;
        return FALSE;
    }
    return TRUE;
}

std::string utf8(const wchar_t* text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, NULL, NULL);
    return out;
}

// The command line, each argument quoted as CommandLineToArgvW reads it back.
std::wstring quoted(int argc, wchar_t** argv)
{
    std::wstring line;
    for (int i = 0; i < argc; i++) {
        if (i)
            line += L' ';
        line += L'"';
        size_t slashes = 0;
        for (const wchar_t* c = argv[i];; c++) {
            if (*c == L'\\') {
                slashes++;
                continue;
            }
            if (*c == 0 || *c == L'"')
                line.append(*c ? slashes * 2 + 1 : slashes * 2, L'\\');
            else
                line.append(slashes, L'\\');
            slashes = 0;
            if (*c == 0)
                break;
            line += *c;
        }
        line += L'"';
    }
    return line;
}
} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4 || _wtoi(argv[2]) <= 0) {
        fputs("usage: double_click.exe REPORT SECONDS PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    FILE* report = _wfopen(argv[1], L"w");
    if (!report) {
        fprintf(stderr, "double_click.exe: cannot write %s\n", utf8(argv[1]).c_str());
        return 2;
    }
    DWORD deadline = GetTickCount() + 1000u * (DWORD)_wtoi(argv[2]);
    // Explorer has no console for the program to attach to.
    FreeConsole();

    std::wstring line = quoted(argc - 3, argv + 3);
    STARTUPINFOW start;
    ZeroMemory(&start, sizeof start);
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = start.hStdOutput = start.hStdError = NULL;
    PROCESS_INFORMATION child;
    if (!CreateProcessW(argv[3], &line[0], NULL, NULL, FALSE, DETACHED_PROCESS, NULL, NULL, &start, &child)) {
        fprintf(report, "cannot start: error %lu\n", GetLastError());
        fclose(report);
        return 3;
    }
    CloseHandle(child.hThread);

    while (WaitForSingleObject(child.hProcess, 50) == WAIT_TIMEOUT) {
        if ((LONG)(GetTickCount() - deadline) > 0) {
            TerminateProcess(child.hProcess, 99);
            fclose(report);
            return 4;
        }
        search s = {child.dwProcessId, NULL};
        EnumWindows(look, (LPARAM)&s);
        if (!s.box)
            continue;
        wchar_t text[4096];
        GetDlgItemTextW(s.box, 0xFFFF, text, 4096);
        std::string said = utf8(text);
        for (size_t from = 0; from <= said.size();) {
            size_t end = said.find('\n', from);
            if (end == std::string::npos)
                end = said.size();
            std::string one = said.substr(from, end - from);
            if (!one.empty() && one.back() == '\r')
                one.pop_back();
            if (!one.empty())
                fprintf(report, "box: %s\n", one.c_str());
            from = end + 1;
        }
        PostMessageW(s.box, WM_CLOSE, 0, 0);
        // Until the box is gone, so that it is read once.
        while (IsWindow(s.box) && WaitForSingleObject(child.hProcess, 50) == WAIT_TIMEOUT)
            if ((LONG)(GetTickCount() - deadline) > 0)
                break;
    }
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    fprintf(report, "status: %lu\n", status);
    fclose(report);
    return 0;
}
