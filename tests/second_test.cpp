// The second scene's driver: loading, the growing square, the dissolve, and
// the end of the timeline.
#include "harness.h"

#include "data_files.h"
#include "demo.h"
#include "runtime/scene_table.h"
#include "timeline.h"

#include <gtest/gtest.h>

#include <set>

// The scene's first frame is drawn at second_first_frame, as in a run.
struct Second : scene_stage {
    void SetUp() override
    {
        scene_stage::SetUp();
        virtual_clock.now = second_first_frame;
    }

    // Draws the frame at scene clock `elapsed`.
    void frame_at(Sint32 elapsed)
    {
        virtual_clock.now = second_first_frame + elapsed;
        Pissapaska.piirra();
    }
};

TEST_F(Second, FirstFrameLoadsBothPicturesBetweenTwoMoiLines)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    remove(satan_path);
    Pissapaska.piirra();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "moi\nmoi\n");
    EXPECT_EQ(err, "data/satan.png: cannot load picture: Couldn't open data/satan.png\n");
    EXPECT_EQ(Pissapaska.loaded, 1);
    EXPECT_EQ(Pissapaska.start_ticks, (Sint32)second_first_frame);
    ASSERT_NE(Pissapaska.background, nullptr);
    EXPECT_TRUE(Pissapaska.background->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(Pissapaska.background->format->colorkey, 0u);

    testing::internal::CaptureStdout();
    frame_at(40);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Second, HiddenPictureIsKeyedWhite)
{
    Pissapaska.piirra();
    ASSERT_NE(Pissapaska.hidden, nullptr);
    EXPECT_TRUE(Pissapaska.hidden->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(Pissapaska.hidden->format->colorkey, 0xFFFFFFu);
}

TEST_F(Second, GrowingSquare)
{
    Pissapaska.piirra();
    struct {
        Sint32 elapsed;
        int left, top, side;
    } cases[] = {
        {5000, 0, 0, 0},
        {5009, 0, 0, 0},
        {5010, 399, 299, 2},
        {5105, 390, 290, 20},
    };
    for (auto c : cases) {
        SDL_FillRect(screen, NULL, 0);
        frame_at(c.elapsed);
        // Count the square's pixels in a window around the centre, away from
        // the circles.
        int count = 0, left = 800, top = 600;
        for (int y = 280; y < 320; y++)
            for (int x = 380; x < 420; x++)
                if (pixel_at(screen, x, y)) {
                    count++;
                    left = std::min(left, x);
                    top = std::min(top, y);
                    EXPECT_EQ(pixel_at(screen, x, y), coord_pixel(x, y));
                }
        EXPECT_EQ(count, c.side * c.side) << c.elapsed;
        if (c.side) {
            EXPECT_EQ(left, c.left) << c.elapsed;
            EXPECT_EQ(top, c.top) << c.elapsed;
        }
    }
}

TEST_F(Second, DissolvePunchesFiveThousandHolesRowFirst)
{
    Pissapaska.piirra();
    srand(1234);
    std::set<std::pair<int, int>> expected;
    for (int n = 0; n < 5000; n++) {
        int row = rand() % 600;
        expected.insert({row, rand() % 800});
    }
    srand(1234);
    frame_at(9000);
    std::set<std::pair<int, int>> holes;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            if (pixel_at(Pissapaska.background, x, y) == 0)
                holes.insert({y, x});
    EXPECT_EQ(holes, expected);

    // The holes show from the next frame: the hidden picture, or black where
    // it is white or does not reach.
    frame_at(9040);
    for (auto [y, x] : expected) {
        Uint32 want = x < 300 && y < 200 && (x + y) % 3 ? 0x00FF00u : 0u;
        ASSERT_EQ(pixel_at(screen, x, y) & 0xFF00FF, want & 0xFF00FF) << x << "," << y;
    }
}

TEST_F(Second, LastRevealFrameAndFirstDissolveFrame)
{
    Pissapaska.piirra();
    SDL_FillRect(screen, NULL, 0xABCDEF);
    frame_at(8999);
    EXPECT_EQ(Pissapaska.radius, 899);
    EXPECT_EQ(pixel_at(screen, 0, 0), 0xABCDEFu) << "the reveal never clears";
    frame_at(9000);
    EXPECT_EQ(pixel_at(screen, 0, 0), coord_pixel(0, 0)) << "the dissolve draws the whole picture";
}

// A background smaller than the screen bounds the circles' copies and the
// holes: the scene reads and writes only the picture's own pixels. After the
// loading frame, the picture and the screen are swapped for copies with a
// guard around them; the picture's guard reaches as far as the screen does.
TEST_F(Second, SmallBackgroundStaysInsideItsOwnPixels)
{
    SDL_Surface* small = make_picture(400, 300, coord_pixel);
    save_picture(small, tausta_path);
    SDL_FreeSurface(small);
    frame_at(0);
    ASSERT_NE(Pissapaska.background, nullptr);
    EXPECT_EQ(Pissapaska.background->w, 400);
    EXPECT_EQ(Pissapaska.background->h, 300);

    guarded_surface picture(400, 300, 400, coord_pixel), view(800, 600, 16);
    SDL_SetColorKey(picture.surface, SDL_SRCCOLORKEY, 0);
    SDL_Surface* loaded = Pissapaska.background;
    SDL_Surface* video = screen;
    Pissapaska.background = picture.surface;
    screen = view.surface;
    int guard_shown = 0;
    for (Sint32 e = 40; e < 12000; e += 40) {
        frame_at(e);
        guard_shown += guard_pixels_in(screen);
    }
    Pissapaska.background = loaded;
    screen = video;

    EXPECT_EQ(picture.damage(), "") << "a hole outside the picture";
    EXPECT_EQ(view.damage(), "") << "written outside the screen";
    EXPECT_EQ(guard_shown, 0) << "pixels read from outside the picture";
    int shown = 0;
    for (int y = 0; y < 300; y++)
        for (int x = 0; x < 400; x++)
            shown += pixel_at(view.surface, x, y) == coord_pixel(x, y);
    EXPECT_GT(shown, 0) << "the picture is not shown";
}

TEST_F(Second, EndsOnceTheClockPassesItsEnd)
{
    const int second = scene_index("second");
    struct {
        Uint32 clock;
        int skene;
    } cases[] = {{scene_end(second), second}, {scene_end(second) + 1, second + 1}};
    for (auto c : cases) {
        skene = second;
        virtual_clock.now = c.clock;
        skene2();
        EXPECT_EQ(skene, c.skene) << c.clock;
    }
}
