// Loading pictures, and converting them to the screen's format for the
// scenes' direct pixel work (32-bit words). A picture that could not be
// decoded or converted is reported on standard error with its path and the
// reason, and comes back null; the scenes then skip what needs it.
#pragma once

#include "data_bounds.h"

#include <SDL.h>

// IMG_Load, with IMG_GetError() saying why a file is refused before the
// image loader sees it: one that is not a regular file (a folder, a FIFO, a
// device: never waited on), one of more than largest_picture_bytes, a PNG
// file that ends before its IEND chunk (the image loader ignores short reads,
// and on such a file it can re-read a stale chunk header forever), or one
// whose header declares more pixels than a picture may have. A PNG file is
// read up to its IEND chunk only.
SDL_Surface* load_picture(const char* path);

SDL_Surface* display_copy(const char* path, SDL_Surface* loaded);

// The picture at `path` in the screen's format, ready for the scenes' pixel
// work: load_picture, then display_copy, the decoded original freed. Null,
// with the message on standard error, when either step fails.
SDL_Surface* load_display_picture(const char* path);
