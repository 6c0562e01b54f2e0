// Word surfaces rendered from a font strip made here: glyph k is a 10 x 15
// block of value k + 1 at the top of its slot, the rest of the strip black.
#include "harness.h"

#include <gtest/gtest.h>

static SDL_Surface* strip()
{
    return make_picture(60, 26 * 27, [](int x, int y) {
        return x < 10 && y % 27 < 15 ? Uint32(y / 27 + 1) : 0u;
    });
}

static void use_strip(SDL_Surface* s)
{
    reset_program();
    Font.surfaces[0] = s;
    Font.work_surface = s;
}

TEST(Font, GlyphRectangles)
{
    struct { const char* word; Sint16 y; Uint16 h; } cases[] = {
        {"a", 0, 27}, {"b", 27, 54}, {"z", 675, 702},
    };
    use_strip(strip());
    for (auto c : cases) {
        Font.text(c.word);
        EXPECT_EQ(Font.src_rect.x, 0) << c.word;
        EXPECT_EQ(Font.src_rect.y, c.y) << c.word;
        EXPECT_EQ(Font.src_rect.w, 60) << c.word;
        EXPECT_EQ(Font.src_rect.h, c.h) << c.word;
    }
}

TEST(Font, WordSurfacesAreKeyedAndListedInOrder)
{
    SDL_Surface* s = strip();
    use_strip(s);
    const char* words[] = {"welcome", "party", "greetingsto", "artists", "code", "music", "love", ""};
    for (const char* w : words)
        Font.text(w);
    ASSERT_EQ(Font.surfaces.size(), 9u);
    EXPECT_EQ(Font.surfaces[0], s);
    for (int i = 1; i <= 8; i++) {
        SDL_Surface* w = Font.surfaces[i];
        ASSERT_NE(w, nullptr) << words[i - 1];
        EXPECT_EQ(w->w, (int)strlen(words[i - 1]) * 15) << words[i - 1];
        EXPECT_EQ(w->h, 15);
        EXPECT_EQ(w->format->BitsPerPixel, 32);
        EXPECT_TRUE(w->flags & SDL_SRCCOLORKEY);
        EXPECT_EQ(w->format->colorkey, 0u);
    }
    EXPECT_EQ(Font.work_surface, Font.surfaces[8]);
}

TEST(Font, EachCellEndsWithItsOwnGlyph)
{
    use_strip(strip());
    Font.text("greetingsto");
    SDL_Surface* w = Font.work_surface;
    const char* word = "greetingsto";
    for (int i = 0; i < 11; i++) {
        EXPECT_EQ(pixel_at(w, 15 * i, 0), Uint32(word[i] - 'a' + 1)) << "cell " << i;
        EXPECT_EQ(pixel_at(w, 15 * i + 9, 14), Uint32(word[i] - 'a' + 1)) << "cell " << i;
        EXPECT_EQ(pixel_at(w, 15 * i + 10, 7), 0u) << "cell " << i;
    }
}

TEST(Font, OddCharactersDrawNothingOrWhatTheStripHolds)
{
    use_strip(strip());
    Font.text("a b");     // after the space, the later characters land below the word
    EXPECT_EQ(pixel_at(Font.work_surface, 0, 0), 1u);
    EXPECT_EQ(pixel_at(Font.work_surface, 15, 0), 0u);
    EXPECT_EQ(pixel_at(Font.work_surface, 30, 0), 0u);
    Font.text("{\x80~");  // above 'z' the strip has ended; 0x80 counts as negative
    for (int x = 0; x < 45; x++)
        EXPECT_EQ(pixel_at(Font.work_surface, x, 5), 0u);
}

TEST(Font, MissingStripGivesTransparentWordsOfFullSize)
{
    use_strip(nullptr);
    Font.text("welcome");
    SDL_Surface* w = Font.work_surface;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->w, 105);
    for (int y = 0; y < 15; y++)
        for (int x = 0; x < 105; x++)
            ASSERT_EQ(pixel_at(w, x, y), 0u);
}

TEST(Font, DrawBlitsTheWordKeyedOntoTheScreen)
{
    use_strip(strip());
    screen = make_screen();
    SDL_FillRect(screen, NULL, 0x777777);
    Font.text("ab");
    Font.draw(100, 50, 1);
    EXPECT_EQ(pixel_at(screen, 100, 50), 1u);
    EXPECT_EQ(pixel_at(screen, 115, 64), 2u);
    EXPECT_EQ(pixel_at(screen, 112, 50), 0x777777u) << "black is transparent";
    Font.draw(0, 0, 7); // no such entry: nothing happens
    SDL_FreeSurface(screen);
}

TEST(Font, FlushFreesEverySurfaceOnce)
{
    SDL_Surface* s = strip();
    use_strip(s);
    for (const char* w : {"welcome", "party", "greetingsto", "artists", "code", "music", "love"})
        Font.text(w);
    Font.flush(69);
    EXPECT_EQ(Font.surfaces[0], s);
    for (int i = 1; i <= 7; i++)
        EXPECT_EQ(Font.surfaces[i], nullptr);
    EXPECT_EQ(Font.work_surface, nullptr);
    Font.flush(69); // again: nothing left to free
    Font.flush(3);
    screen = make_screen();
    Font.draw(0, 0, 3); // a flushed word is not drawn
    SDL_FreeSurface(screen);

    // A single entry, then the newest surface with it.
    Font.text("code");
    Font.text("love");
    Font.flush(9);
    EXPECT_NE(Font.surfaces[8], nullptr);
    EXPECT_EQ(Font.surfaces[9], nullptr);
    Font.flush(8);
    EXPECT_EQ(Font.surfaces[8], nullptr);
    EXPECT_EQ(Font.surfaces[0], s);
}

// A row of more than 1092 characters does not fit a 16-bit pitch: the library
// makes no surface, and the word is listed as null and skipped.
TEST(Font, WordTooLongForASurfaceIsSkipped)
{
    use_strip(strip());
    Font.text(std::string(1100, 'a'));
    ASSERT_EQ(Font.surfaces.size(), 2u);
    EXPECT_EQ(Font.surfaces[1], nullptr);
    EXPECT_EQ(Font.work_surface, nullptr);
    screen = make_screen();
    Font.draw(0, 0, 1);
    Font.flush(69);
    Font.text("love"); // the next word is made as usual
    ASSERT_NE(Font.surfaces[2], nullptr);
    EXPECT_EQ(Font.surfaces[2]->w, 60);
    SDL_FreeSurface(screen);
}
