// Where demo.exe's output goes (console.cpp).
#pragma once

// Before the program's global objects are built: the working folder becomes
// the one demo.exe is in, and standard output and error go to the console or
// are kept for a message box. The working folder it started in is kept.
const wchar_t* started_in();
