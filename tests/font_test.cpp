// Word surfaces rendered from a font strip made here: glyph k is a 10 x 15
// block of value k + 1 at the top of its slot, the rest of the strip black.
// The strip and the screens have a guard around them: a pixel read from
// outside the strip shows as guard_pixel in a word, a write outside the
// screen changes its guard.
#include "harness.h"

#include "demo.h"

#include <gtest/gtest.h>

// Kept for the process, as Font keeps entry 0.
static SDL_Surface* strip()
{
    guarded_surface* s = new guarded_surface(
        60, 26 * 27, 32, [](int x, int y) { return x < 10 && y % 27 < 15 ? Uint32(y / 27 + 1) : 0u; });
    return s->surface;
}

static int pixels_not(SDL_Surface* s, Uint32 value)
{
    int n = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            n += pixel_at(s, x, y) != value;
    return n;
}

static void use_strip(SDL_Surface* s)
{
    reset_program();
    Font.surfaces[0] = s;
    Font.work_surface = s;
}

TEST(Font, WordSurfacesAreKeyedAndListedInOrder)
{
    SDL_Surface* s = strip();
    use_strip(s);
    // The words the program renders at start-up, and an empty one.
    std::vector<const char*> words(std::begin(start_words), std::end(start_words));
    words.push_back("");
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
        EXPECT_EQ(guard_pixels_in(w), 0) << words[i - 1] << ": read from outside the strip";
    }
    EXPECT_EQ(Font.work_surface, Font.surfaces[8]);
}

// Every letter's slot, the first and the last too, and letters repeated and
// out of order: each cell holds its own glyph's top-left and bottom-right
// pixels, and nothing to the glyph's right.
TEST(Font, EachCellEndsWithItsOwnGlyph)
{
    for (const char* word : {"abcdefghijklmnopqrstuvwxyz", "greetingsto", "zza"}) {
        use_strip(strip());
        Font.text(word);
        SDL_Surface* w = Font.work_surface;
        for (int i = 0; word[i]; i++) {
            Uint32 glyph = word[i] - 'a' + 1;
            EXPECT_EQ(pixel_at(w, 15 * i, 0), glyph) << word << ", cell " << i;
            EXPECT_EQ(pixel_at(w, 15 * i + 9, 14), glyph) << word << ", cell " << i;
            EXPECT_EQ(pixel_at(w, 15 * i + 10, 7), 0u) << word << ", cell " << i;
        }
    }
}

TEST(Font, OddCharactersDrawNothingOrWhatTheStripHolds)
{
    use_strip(strip());
    Font.text("a b"); // after the space, the later characters land below the word
    EXPECT_EQ(pixel_at(Font.work_surface, 0, 0), 1u);
    EXPECT_EQ(pixel_at(Font.work_surface, 15, 0), 0u);
    EXPECT_EQ(pixel_at(Font.work_surface, 30, 0), 0u);
    EXPECT_EQ(guard_pixels_in(Font.work_surface), 0);
    // Above 'z' the strip has ended; 0x80 counts as negative and its slot
    // starts far above the strip. Nothing is read from outside it.
    for (const char* word : {"{", "~", "\x80", "\xff", "{\x80~"}) {
        Font.text(word);
        EXPECT_EQ(pixels_not(Font.work_surface, 0), 0) << "character " << (int)(Uint8)word[0];
    }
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

// "ab" is 30 x 15: 'a' fills columns 0-9 of its cell, 'b' columns 15-24.
TEST(Font, DrawBlitsTheWordKeyedOntoTheScreen)
{
    struct {
        int x, y;
        struct {
            int x, y;
            Uint32 value;
        } expect[3];
    } cases[] = {
        {100, 50, {{100, 50, 1}, {115, 64, 2}, {112, 50, 0x777777}}}, // black is transparent
        {790, 590, {{790, 590, 1}, {799, 599, 1}, {789, 590, 0x777777}}},
        {-10, -5, {{5, 0, 2}, {14, 9, 2}, {0, 0, 0x777777}}},
        {785, -14, {{785, 0, 1}, {799, 0, 0x777777}, {785, 1, 0x777777}}},
    };
    use_strip(strip());
    Font.text("ab");
    for (auto c : cases) {
        guarded_surface view(800, 600, 32);
        screen = view.surface;
        SDL_FillRect(screen, NULL, 0x777777);
        Font.draw(c.x, c.y, 1);
        for (auto e : c.expect)
            EXPECT_EQ(pixel_at(screen, e.x, e.y), e.value)
                << "drawn at " << c.x << "," << c.y << ": " << e.x << "," << e.y;
        EXPECT_EQ(view.damage(), "") << "drawn at " << c.x << "," << c.y;
    }
    screen = NULL;
}

// An entry with no surface, for whatever reason, is not drawn: nothing is
// written on the screen or beyond it.
TEST(Font, EntryWithoutASurfaceDrawsNothing)
{
    struct {
        const char* what;
        void (*make)();
        int index;
    } cases[] = {
        {"no such entry", [] { Font.text("ab"); }, 7},
        {"a negative index", [] { Font.text("ab"); }, -1},
        {"a word flushed with the rest", [] { Font.text("ab"), Font.text("cd"), Font.flush(69); }, 1},
        {"a word flushed alone", [] { Font.text("ab"), Font.text("cd"), Font.flush(1); }, 1},
        {"a word too long for a surface", [] { Font.text(std::string(1100, 'a')); }, 1},
    };
    for (auto& c : cases) {
        use_strip(strip());
        c.make();
        guarded_surface view(800, 600, 32);
        screen = view.surface;
        Font.draw(0, 0, c.index);
        EXPECT_EQ(pixels_not(screen, 0), 0) << c.what;
        EXPECT_EQ(view.damage(), "") << c.what;
        screen = NULL;
    }
}

TEST(Font, FlushFreesEverySurfaceOnce)
{
    SDL_Surface* s = strip();
    use_strip(s);
    for (const char* w : start_words)
        Font.text(w);
    Font.flush(69);
    EXPECT_EQ(Font.surfaces[0], s);
    for (int i = 1; i <= 7; i++)
        EXPECT_EQ(Font.surfaces[i], nullptr);
    EXPECT_EQ(Font.work_surface, nullptr);
    Font.flush(69); // again: nothing left to free
    Font.flush(3);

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
    Font.flush(69);
    Font.text("love"); // the next word is made as usual
    ASSERT_NE(Font.surfaces[2], nullptr);
    EXPECT_EQ(Font.surfaces[2]->w, 60);
}

// Dropping the words leaves the list as the constructor left it: the next
// word is entry 1 again, drawn from the same strip.
TEST(Font, DropWordsKeepsTheStripAlone)
{
    SDL_Surface* s = strip();
    use_strip(s);
    Font.text("code");
    Font.text("love");
    Font.drop_words();
    ASSERT_EQ(Font.surfaces.size(), 1u);
    EXPECT_EQ(Font.surfaces[0], s);
    EXPECT_EQ(Font.work_surface, s);
    Font.text("ab");
    ASSERT_EQ(Font.surfaces.size(), 2u);
    ASSERT_NE(Font.surfaces[1], nullptr);
    EXPECT_EQ(pixel_at(Font.surfaces[1], 0, 0), 1u);
    EXPECT_EQ(pixel_at(Font.surfaces[1], 15, 0), 2u);
}
