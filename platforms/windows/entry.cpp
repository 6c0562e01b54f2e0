// demo.exe's side of the shared entry (platforms/sdl2/entry.h): paths the
// Windows way, from the folder it was started in (console.cpp keeps it).
#include "platforms/sdl2/entry.h"

#include "console.h"

#include <windows.h>

#include <cstdlib>

const char program_file[] = "demo.exe";
const char data_folder[] = "data\\";

bool entry_out_dir(std::string& dir)
{
    wchar_t here[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, here);
    SetCurrentDirectoryW(started_in());
    char full[MAX_PATH];
    bool ok = _fullpath(full, dir.c_str(), MAX_PATH) != NULL;
    SetCurrentDirectoryW(here);
    if (ok)
        dir = full;
    DWORD attributes = ok ? GetFileAttributesA(full) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string entry_path(const std::string& dir, const char* name) { return dir + "\\" + name; }

bool entry_replace(const std::string& temp, const std::string& path)
{
    return MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}
