// The process entry. Where SDL renames main (Windows, macOS) its own entry
// layer calls SDL_main; elsewhere this does.
#include <SDL.h>

#include "main.h"

#ifndef main
int main(int argc, char* argv[]) { return SDL_main(argc, argv); }
#endif
