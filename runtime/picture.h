// Converting a decoded picture to the screen's format, for the scenes' direct
// pixel work (32-bit words). A picture that could not be decoded or converted
// is reported on standard error with its path and the reason, and comes back
// null; the scenes then skip what needs it.
#pragma once

#include <SDL.h>

SDL_Surface* display_copy(const char* path, SDL_Surface* loaded);
