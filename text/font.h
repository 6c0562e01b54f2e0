// Bitmap words from the font strip "font.png".
//
// The strip holds one glyph slot per letter 'a' to 'z', 27 rows apart, each
// glyph from column 0, at most 60 columns wide, in the top 15 rows of its
// slot. text() renders a word into a surface of its own (15 x 15 pixels a
// character, black keyed out) and appends it to `surfaces`; entry 0 is the
// strip itself. draw() blits an entry onto the screen by its index.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

class font {
public:
    font();
    ~font();
    // The start-up renders seven words with it that no scene ever draws: on
    // purpose, so start-up does the work and holds the memory it always has.
    void text(std::string word);
    void draw(int x, int y, int index);
    void flush(int index); // 69 flushes every word, keeping the strip
    void drop_words();     // frees every word: the list holds the strip alone again
    void free_surfaces();  // frees the strip and every word: the list is empty
    // As static construction leaves it, after free_surfaces(): the
    // rectangles zero, the strip decoded again.
    void back_to_start();

    SDL_Surface* work_surface;
    std::vector<SDL_Surface*> surfaces;
    SDL_Rect src_rect;
    SDL_Rect dest_rect;

private:
    void load_strip();
};

extern font Font;
