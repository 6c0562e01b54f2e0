// Writes a Windows icon (.ico) holding one picture per size, for demo.exe's
// resources.
#pragma once
#include <string>
#include <vector>

#include "canvas.h"

// Each picture square, 1 to 256 pixels a side: those under 256 as 32-bit
// bitmaps, which every Windows reads, the 256 one as a PNG, as Windows keeps
// its large icons. Opaque, rounded as the PNGs are.
// Into a stream the caller opened and closes; `name` names it in a message.
bool write_ico(FILE* f, const std::string& name, const std::vector<Image>& pictures);
