// IMG_Load: PNG through stb_image (a picture larger than the
// program allows refused from its header), into the surfaces
// SDL_image gives natively (24-bit R, G, B bytes, or 32-bit R, G, B, A with
// per-pixel alpha), with SDL_image's failure texts.
#include <SDL_image.h>

#include "layer.h"

#include "data_bounds.h"

#include <string.h>

#include <utility>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 100000000
#include <stb/stb_image.h>

SDL_Surface* IMG_Load(const char* file) { return IMG_Load_RW(SDL_RWFromFile(file, "rb"), 1); }

// Pictures decoded ahead, kept with their file's bytes and their display
// format (the page does it while it waits for its gesture): the scenes'
// loading of the same bytes then takes the surface instead of decoding again,
// and its conversion the twin instead of converting again.
// Each instance of the program loads each picture once; a second load of the
// same bytes decodes them.
namespace {
struct decoded {
    std::vector<Uint8> bytes;
    SDL_Surface* surface;
    SDL_Surface* converted;
    Uint32 flags; // the surface's when converted
};
std::vector<decoded> ahead;
std::vector<decoded> handed; // the last taken by a load, its twin not yet

} // namespace

extern "C" void web_decode_ahead(const char* file)
{
    SDL_RWops* rw = SDL_RWFromFile(file, "rb");
    if (!rw)
        return;
    int size;
    const Uint8* bytes = layer_rw_rest(rw, &size);
    std::vector<Uint8> copy(bytes, bytes + size);
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (s)
        ahead.push_back({std::move(copy), s, SDL_DisplayFormat(s), s->flags});
}

SDL_Surface* layer_converted_ahead(SDL_Surface* picture)
{
    for (size_t i = 0; i < handed.size(); i++)
        if (handed[i].surface == picture) {
            SDL_Surface* twin = handed[i].flags == picture->flags ? handed[i].converted : NULL;
            if (!twin)
                SDL_FreeSurface(handed[i].converted);
            handed.erase(handed.begin() + i);
            return twin;
        }
    return NULL;
}

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc)
{
    if (!src) {
        // SDL_RWFromFile has said why.
        return NULL;
    }
    int size;
    const Uint8* bytes = layer_rw_rest(src, &size);
    static const Uint8 png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    SDL_Surface* s = NULL;
    int w, h, n;
    for (size_t i = 0; i < ahead.size() && !s; i++)
        if (ahead[i].bytes.size() == (size_t)size && memcmp(ahead[i].bytes.data(), bytes, size) == 0) {
            s = ahead[i].surface;
            // Only the last picture handed out is converted next (a picture
            // the program loaded and did not convert gives up its twin).
            for (decoded& d : handed)
                SDL_FreeSurface(d.converted);
            handed.clear();
            if (ahead[i].converted)
                handed.push_back({{}, s, ahead[i].converted, ahead[i].flags});
            ahead.erase(ahead.begin() + i);
        }
    if (s) {
        // decoded ahead
    } else if (size < 8 || memcmp(bytes, png_signature, 8) != 0) {
        SDL_SetError("Unsupported image format");
    } else if (stbi_info_from_memory(bytes, size, &w, &h, &n) && (Uint64)w * h > largest_picture_pixels) {
        SDL_SetError(picture_too_large, (unsigned)w, (unsigned)h, (unsigned)(largest_picture_pixels >> 20));
    } else {
        Uint8* decoded = stbi_load_from_memory(bytes, size, &w, &h, &n, 0);
        if (!decoded) {
            const char* why = stbi_failure_reason();
            bool memory = why && (!strcmp(why, "outofmem") || !strcmp(why, "too large"));
            SDL_SetError(memory ? "Out of memory" : "Error reading the PNG file.");
        } else {
            bool alpha = n == 2 || n == 4;
            int bytes_out = alpha ? 4 : 3;
            s = layer_new_surface(w, h, bytes_out, 0xFF, 0xFF00, 0xFF0000, alpha ? 0xFF000000 : 0);
            for (int y = 0; s && y < h; y++) {
                const Uint8* in = decoded + (size_t)y * w * n;
                Uint8* out = (Uint8*)s->pixels + y * s->pitch;
                for (int x = 0; x < w; x++, in += n, out += bytes_out) {
                    bool grey = n < 3;
                    out[0] = in[0];
                    out[1] = grey ? in[0] : in[1];
                    out[2] = grey ? in[0] : in[2];
                    if (alpha)
                        out[3] = in[n - 1];
                }
            }
            stbi_image_free(decoded);
        }
    }
    if (freesrc)
        SDL_RWclose(src);
    return s;
}
