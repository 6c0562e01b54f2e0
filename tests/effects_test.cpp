// The three pixel effects, checked against worked figures on an 800 x 600
// software screen. Pictures encode their own coordinates in every pixel, so a
// wrong mapping, a rounding instead of a truncation or a wrong loop order
// shows in the value that lands. The screen has a guard around it: no effect
// may write outside it.
#include "harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

struct Effects : testing::Test {
    std::unique_ptr<guarded_surface> guarded;
    void SetUp() override
    {
        reset_program();
        guarded.reset(new guarded_surface(800, 600, 16));
        screen = guarded->surface;
    }
    void TearDown() override
    {
        EXPECT_EQ(guarded->damage(), "") << "written outside the screen";
        guarded.reset();
        screen = NULL;
    }
};

// ---- cross, hat and zipper ----

static Uint32 zipper_pixel(int x, int y) { return 0x200000 | coord_pixel(x, y); }

// Draws the opening scene's frame at scene clock t with a 200 x 300 cross and
// an 800 x 600 zipper; the hat is left out.
static void cross_frame(Sint32 t)
{
    Kommando.cross_image = make_picture(200, 300, coord_pixel);
    Kommando.zipper_image = make_picture(800, 600, zipper_pixel);
    Kommando.start_ticks = 10000;
    virtual_clock.now = 10000 + t;
    Kommando.piirra();
}

TEST_F(Effects, CrossAtRestAndItsMirror)
{
    cross_frame(0);
    for (int i = 0; i < 200; i++)
        for (int j = 0; j < 299; j++) { // row 449 is the zipper's
            ASSERT_EQ(pixel_at(screen, 200 + i, 150 + j), coord_pixel(i, j)) << i << "," << j;
            ASSERT_EQ(pixel_at(screen, 600 - i, 150 + j), coord_pixel(i, j)) << i << "," << j;
        }
    EXPECT_EQ(pixel_at(screen, 400, 300), 0u) << "column 400 gets no cross pixel";
    EXPECT_EQ(pixel_at(screen, 199, 300), 0u);
    EXPECT_EQ(pixel_at(screen, 601, 300), 0u);
    // The zipper from source (0, 449) at (200, 449).
    EXPECT_EQ(pixel_at(screen, 200, 449), zipper_pixel(0, 449));
    EXPECT_EQ(pixel_at(screen, 799, 599), zipper_pixel(599, 599));
    EXPECT_EQ(pixel_at(screen, 199, 449), 0u);
}

TEST_F(Effects, CrossSplitsRisesAndTurnsOver)
{
    struct {
        Sint32 t;
        int zipper_row;
        int first_row, last_row; // drawn cross rows, above the zipper
        int (*left)(int i);      // screen column of source column i
        int (*mirrored)(int i);
        int source_row_offset; // source row = screen row + offset
    } cases[] = {
        // Both halves collapse onto one column; the last column written wins.
        {2400, 249, 0, 248, [](int) { return 290; }, [](int) { return 510; }, 50},
        {2800, 49, 0, 48, [](int i) { return 380 - i; }, [](int i) { return 420 + i; }, 250},
    };
    for (auto c : cases) {
        SetUp();
        cross_frame(c.t);
        for (int y = c.first_row; y <= c.last_row; y++)
            for (int i = 0; i < 200; i++) {
                int winner = c.left(i) == c.left(199) ? 199 : i;
                ASSERT_EQ(pixel_at(screen, c.left(i), y), coord_pixel(winner, y + c.source_row_offset))
                    << "t " << c.t << " column " << i << " row " << y;
                ASSERT_EQ(pixel_at(screen, c.mirrored(i), y), coord_pixel(winner, y + c.source_row_offset))
                    << "t " << c.t << " column " << i << " row " << y;
            }
        EXPECT_EQ(pixel_at(screen, 200, c.zipper_row), zipper_pixel(0, c.zipper_row)) << c.t;
        EXPECT_NE(pixel_at(screen, 200, c.zipper_row - 1), zipper_pixel(0, c.zipper_row - 1)) << c.t;
        TearDown();
    }
    SetUp();
}

TEST_F(Effects, CrossGoneAndWholeZipperShownAtThreeSeconds)
{
    cross_frame(3000);
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 5)
            ASSERT_EQ(pixel_at(screen, x, y), x >= 200 ? zipper_pixel(x - 200, y) : 0u) << x << "," << y;
}

// The hat's window, read back from the screen: the hat's pixel (x, y) holds
// x and y, and screen (400, 100) shows hat (400 + wobble, 100 + scroll).
TEST_F(Effects, HatWobblesAndScrolls)
{
    struct {
        Sint32 t;
        int dx, dy;
    } cases[] = {
        {0, 0, 0},
        {100, 3, 0},
        {700, -2, 0},
        {3000, (int)(8 * sin(15.0)), 0},
        {3001, (int)(8 * sin(15.005)), -5},
        {16004, (int)(8 * sin(80.02)), 2600},
        {16400, (int)(8 * sin(82.0)), 2600},
    };
    Kommando.hat_image = make_picture(800, 3200, [](int x, int y) { return Uint32(x << 12 | y); });
    for (auto c : cases) {
        Kommando.start_ticks = 0;
        Kommando.src_rect.w = 800; // as the previous frame left it
        Kommando.src_rect.h = 600;
        virtual_clock.now = c.t;
        Kommando.piirra();
        Uint32 p = pixel_at(screen, 400, 100);
        EXPECT_EQ(int(p >> 12) - 400, c.dx) << "t " << c.t;
        EXPECT_EQ(int(p & 0xFFF) - 100, c.dy) << "t " << c.t;
    }
}

TEST_F(Effects, NoHatOnTheScenesFirstFrame)
{
    Kommando.hat_image = make_picture(800, 3200, [](int, int) { return 0x808080u; });
    virtual_clock.now = Kommando.start_ticks = 5000;
    Kommando.piirra();
    EXPECT_EQ(pixel_at(screen, 400, 100), 0u);
    Kommando.piirra();
    EXPECT_EQ(pixel_at(screen, 400, 100), 0x808080u);
}

TEST_F(Effects, SecondSoundStartsOnceAfterTwoAndAHalfSeconds)
{
    Mix_Chunk chunk{};
    Kommando.paras_chunk = &chunk;
    std::vector<Uint32> starts;
    virtual_clock.on_play = [&](Mix_Chunk* c, Uint32 at) {
        EXPECT_EQ(c, &chunk);
        starts.push_back(at);
    };
    for (Sint32 t : {0, 2500, 2501, 2540, 9000}) {
        virtual_clock.now = t;
        Kommando.piirra();
    }
    EXPECT_EQ(starts, std::vector<Uint32>{2501});
    EXPECT_EQ(Kommando.cue_played, 1);
    Kommando.paras_chunk = NULL; // the test's own
}

// Crosses of any size, wider and taller than the screen too, split, rise and
// leave it: nothing is written outside the screen, nothing is read from
// outside the cross, and what lands is the cross's own pixels.
TEST_F(Effects, AnyCrossSizeStaysOnTheScreen)
{
    for (auto [w, h] : {std::pair{1, 1}, {399, 600}, {700, 900}, {1, 1200}}) {
        reset_program();
        guarded_surface view(800, 600, 16), cross(w, h, 16, coord_pixel);
        screen = view.surface;
        Kommando.cross_image = cross.surface;
        Kommando.zipper_image = make_picture(10, 10, zipper_pixel);
        int drawn = 0;
        for (Sint32 t = 0; t < 17000; t += 97) {
            virtual_clock.now = t;
            SDL_FillRect(screen, NULL, 0);
            Kommando.piirra();
            for (int y = 0; y < 600; y++)
                for (int x = 0; x < 800; x++)
                    if (Uint32 p = pixel_at(screen, x, y)) {
                        drawn++;
                        bool cross_pixel = p >> 20 == 1 && (p >> 10 & 0x3FF) < (Uint32)w;
                        ASSERT_TRUE(cross_pixel || p >> 20 == 3) // or the zipper's
                            << w << "x" << h << " t " << t << " at " << x << "," << y << ": " << std::hex << p;
                    }
        }
        EXPECT_GT(drawn, 0) << w << "x" << h;
        EXPECT_EQ(view.damage(), "") << w << "x" << h << ": written outside the screen";
        EXPECT_EQ(cross.damage(), "") << w << "x" << h;
        SDL_FreeSurface(Kommando.zipper_image);
        Kommando.zipper_image = NULL;
        Kommando.cross_image = NULL; // the test's own
    }
    screen = guarded->surface;
}

// ---- circle reveal ----

static std::set<std::pair<int, int>> circle(int cx, int cy, Sint32 elapsed)
{
    SDL_FillRect(screen, NULL, 0);
    Pissapaska.background = make_picture(800, 600, coord_pixel);
    Pissapaska.elapsed = elapsed;
    Pissapaska.point_x = cx;
    Pissapaska.point_y = cy;
    Pissapaska.bresenham();
    std::set<std::pair<int, int>> written;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            if (Uint32 p = pixel_at(screen, x, y)) {
                EXPECT_EQ(p, coord_pixel(x, y));
                written.insert({x, y});
            }
    SDL_FreeSurface(Pissapaska.background);
    Pissapaska.background = NULL;
    return written;
}

// The radius is elapsed / 10, truncated.
TEST_F(Effects, CircleOutlines)
{
    using S = std::set<std::pair<int, int>>;
    struct {
        Sint32 elapsed;
        S points;
    } cases[] = {
        {0, {{400, 300}}},
        {9, {{400, 300}}},
        {10, {{401, 300}, {399, 300}, {400, 301}, {400, 299}}},
        {39,
            {{400, 303}, {400, 297}, {403, 300}, {397, 300}, {401, 303}, {399, 303}, {401, 297}, {399, 297}, {403, 301},
                {403, 299}, {397, 301}, {397, 299}, {402, 302}, {398, 302}, {402, 298}, {398, 298}}},
    };
    for (auto& c : cases)
        EXPECT_EQ(circle(400, 300, c.elapsed), c.points) << c.elapsed;
}

// The scene draws some outlines twice, the second time around the centre the
// first left behind moved on by one pixel right and down.
TEST_F(Effects, CircleDrawnAgainFromTheCentreLeftBehind)
{
    std::set<std::pair<int, int>> first = circle(400, 300, 39), again;
    Pissapaska.background = make_picture(800, 600, coord_pixel);
    Pissapaska.elapsed = 39;
    Pissapaska.point_x = 400;
    Pissapaska.point_y = 300;
    Pissapaska.bresenham();
    SDL_FillRect(screen, NULL, 0);
    Pissapaska.point_x++, Pissapaska.point_y++, Pissapaska.bresenham();
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            if (pixel_at(screen, x, y))
                again.insert({x, y});
    SDL_FreeSurface(Pissapaska.background);
    Pissapaska.background = NULL;
    std::set<std::pair<int, int>> shifted;
    for (auto [x, y] : first)
        shifted.insert({x + 1, y + 1});
    EXPECT_EQ(again, shifted);
}

TEST_F(Effects, CircleClippedAtTheScreensEdges)
{
    auto big = circle(300, 300, 3000);
    EXPECT_FALSE(big.count({300, 0})) << "row 0 is never written";
    EXPECT_FALSE(big.count({0, 300})) << "column 0 is never written";
    EXPECT_TRUE(big.count({600, 300}));

    auto corner = circle(771, 571, 8999);
    EXPECT_FALSE(corner.empty());
    for (auto [x, y] : corner) {
        EXPECT_TRUE(x >= 1 && x <= 76 && y >= 1 && y <= 107) << x << "," << y;
    }
}

// ---- glow blobs ----

static Uint32 glow_at_step(int i, int j)
{
    // At t = 0 the first box starts at (1, 50), apart from the second.
    return pixel_at(screen, 1 + i, 50 + j);
}

TEST_F(Effects, GlowValues)
{
    virtual_clock.now = 15000;
    Pissapaska.start_ticks = 0;
    Pissapaska.metat();
    struct {
        int i, j;
        Uint32 glow;
    } cases[] = {
        {120, 120, 0},        // centre: nothing
        {121, 120, 0x7F7F00}, // d2 = 1, capped
        {121, 121, 0x7F7F00}, // d2 = 2
        {120, 130, 0x7F7F00}, // d2 = 100: v = 127 exactly
        {121, 130, 0x7E7E00}, // d2 = 101
        {0, 120, 0x0A0A00},   // middle of an edge
        {0, 0, 0x070700},     // corner
        {239, 239, Uint32(int(1270.0 / sqrt(119 * 119 * 2))) * 0x10100},
    };
    // The second box is the first mirrored: step (i, j) lands at (800 - i,
    // 45 + j), its column i = 0 beyond the screen.
    for (auto c : cases) {
        EXPECT_EQ(glow_at_step(c.i, c.j), c.glow) << "first box, step " << c.i << "," << c.j;
        if (c.i > 0) {
            EXPECT_EQ(pixel_at(screen, 800 - c.i, 45 + c.j), c.glow) << "second box, step " << c.i << "," << c.j;
        }
    }
}

TEST_F(Effects, GlowAddsWithCarriesBetweenBytes)
{
    set_pixel(screen, 1 + 121, 50 + 120, 0x00C0C0C0);
    virtual_clock.now = 15000;
    Pissapaska.metat();
    EXPECT_EQ(pixel_at(screen, 122, 170), 0x01403FC0u);

    // Where the boxes meet, a pixel receives both capped values.
    SDL_FillRect(screen, NULL, 0);
    virtual_clock.now = 15000 + 2795;
    Pissapaska.metat();
    int y1 = Pissapaska.blob1_y;
    EXPECT_EQ(pixel_at(screen, 401, y1 + 120), 0x00FEFE00u);
}

TEST_F(Effects, BlobPositionsTruncateTowardZero)
{
    struct {
        Sint32 t;
        int blob1_x, blob2_x;
    } cases[] = {
        {-30, -2, 803},
        {-29, -1, 802},
        {-20, -1, 802},
        {-19, 0, 801},
        {-1, 0, 800},
        {0, 1, 800},
        {9, 1, 799},
        {10, 2, 799},
        {7991, 800, 0},
        {8009, 801, 0},
        {8010, 802, -1},
    };
    for (auto c : cases) {
        virtual_clock.now = 15000 + c.t;
        Pissapaska.metat();
        EXPECT_EQ(Pissapaska.blob1_x, c.blob1_x) << "t " << c.t;
        EXPECT_EQ(Pissapaska.blob2_x, c.blob2_x) << "t " << c.t;
    }
}

TEST_F(Effects, BlobsOffTheScreenChangeNothing)
{
    SDL_FillRect(screen, NULL, 0x112233);
    for (Sint32 t : {-15000, -2410, 8010, 30000}) {
        virtual_clock.now = 15000 + t;
        Pissapaska.metat();
    }
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3)
            ASSERT_EQ(pixel_at(screen, x, y), 0x112233u);
}
