#include "font.h"

#include "data_files.h"
#include "runtime/picture.h"
#include "runtime/state.h"

// Runs during static construction, before SDL is started: the image loader
// needs nothing more for a plain software surface.
font::font() { load_strip(); }

// A missing strip leaves entry 0 null and every word transparent.
void font::load_strip()
{
    work_surface = load_picture(font_path);
    surfaces.push_back(work_surface);
}

void font::back_to_start()
{
    src_rect = dest_rect = SDL_Rect();
    load_strip();
}

// Frees no surface: whatever was not flushed lives until the process ends.
font::~font() {}

void font::text(std::string word)
{
    src_rect.x = 0;
    src_rect.w = 60;
    dest_rect.y = 0;
    dest_rect.h = 0;

    work_surface = SDL_CreateRGBSurface(0, word.size() * 15, 15, 32, 0, 0, 0, 0);
    if (work_surface) {
        for (unsigned i = 0; i < word.size(); i++) {
            Sint8 code = word[i];
            src_rect.y = code * 27 - 2619;
            // The height is the slot's start row plus 27, not 27: clipping
            // against the strip and the 15-row word keeps what is drawn.
            src_rect.h = (Uint16)src_rect.y + 27;
            dest_rect.x = i * 15;
            dest_rect.w = i * 15 + 15;
            // Each glyph may reach 60 columns, over the next three cells;
            // those characters, blitted later, land over its overhang.
            SDL_BlitSurface(surfaces[0], &src_rect, work_surface, &dest_rect);
        }
        SDL_SetColorKey(work_surface, SDL_SRCCOLORKEY, SDL_MapRGB(work_surface->format, 0, 0, 0));
    }
    surfaces.push_back(work_surface);
}

void font::draw(int x, int y, int index)
{
    if (index < 0 || (size_t)index >= surfaces.size() || !surfaces[index])
        return;
    dest_rect.x = x;
    dest_rect.y = y;
    SDL_BlitSurface(surfaces[index], NULL, screen, &dest_rect);
}

// Frees the entry (or with 69 every word) and then work_surface, the newest
// surface. A freed entry is set to null in the list, and work_surface too, so
// nothing is freed twice and a flushed word is never drawn.
void font::flush(int index)
{
    auto release = [this](SDL_Surface*& entry) {
        if (entry == work_surface)
            work_surface = NULL;
        SDL_FreeSurface(entry);
        entry = NULL;
    };
    if (index == 69) {
        for (size_t i = 1; i < surfaces.size(); i++)
            release(surfaces[i]);
    } else if (index >= 0 && (size_t)index < surfaces.size()) {
        release(surfaces[index]);
    }
    for (SDL_Surface*& entry : surfaces)
        if (work_surface && entry == work_surface)
            release(entry);
}

void font::drop_words()
{
    flush(69);
    surfaces.resize(1);
    work_surface = surfaces[0];
}

void font::free_surfaces()
{
    for (SDL_Surface* s : surfaces)
        SDL_FreeSurface(s);
    surfaces.clear();
    work_surface = NULL;
}
