// The opening scene's driver: its clock marks, its pictures and its sounds.
#include "harness.h"

#include "data_files.h"
#include "demo.h"
#include "runtime/scene_table.h"
#include "timeline.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

// Runs the opening scene without the frame loop: the tests set the virtual clock by hand, call
// skene1(), and read back what it left in the globals skene and temppeli and in Kommando's
// pictures. The sound test calls Kommando.audio() instead and records what gets played.
struct Opening : scene_stage {};

TEST_F(Opening, ClockMarksAreStrict)
{
    const int opening = scene_index("opening");
    const Uint32 end = scene_end(opening);
    struct {
        Uint32 clock;
        int temppeli, skene;
    } cases[] = {
        {0, 0, opening},
        {opening_after, 0, opening},
        {opening_after + 1, 1, opening},
        {end, 1, opening},
        {end + 1, 1, opening + 1},
    };
    for (auto c : cases) {
        virtual_clock.now = c.clock;
        // skene is put back for each row but temppeli is not, so the rows expecting 0 must come
        // before those expecting 1.
        skene = opening;
        skene1();
        EXPECT_EQ(temppeli, c.temppeli) << c.clock;
        EXPECT_EQ(skene, c.skene) << c.clock;
    }
}

TEST_F(Opening, NothingIsDrawnDuringTheFirstTwoSeconds)
{
    SDL_FillRect(screen, NULL, 0x123456);
    virtual_clock.now = opening_after;
    skene1();
    EXPECT_EQ(pixel_at(screen, 400, 300), 0x123456u);
    EXPECT_EQ(Kommando.cross_image, nullptr);
}

TEST_F(Opening, PicturesLoadOnceAndTheSceneClockStartsAfterThem)
{
    // The clock moves on by one per read, so start_ticks shows which read set it: 2001 would mean
    // the scene clock started before the loading.
    virtual_clock.now = 2001;
    virtual_clock.step_per_read = 1;
    skene1();
    // Read at 2001 for the mark, then after loading.
    EXPECT_EQ(Kommando.start_ticks, 2002);
    ASSERT_NE(Kommando.cross_image, nullptr);
    ASSERT_NE(Kommando.zipper_image, nullptr);
    ASSERT_NE(Kommando.hat_image, nullptr);
    EXPECT_EQ(Kommando.cross_image->format->BitsPerPixel, 32);
    EXPECT_TRUE(Kommando.zipper_image->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(Kommando.zipper_image->format->colorkey, 0xFFFFFFu);
    EXPECT_FALSE(Kommando.cross_image->flags & SDL_SRCCOLORKEY);
    EXPECT_FALSE(Kommando.hat_image->flags & SDL_SRCCOLORKEY);

    SDL_Surface* cross = Kommando.cross_image;
    skene1();
    EXPECT_EQ(Kommando.cross_image, cross);
    EXPECT_EQ(temppeli, 1);
}

TEST_F(Opening, BadPicturesAreReportedAndTheSceneGoesOn)
{
    struct {
        const char* file;
        const char* bytes;
    } cases[] = {
        {cross_path, nullptr},
        {zipper_path, ""},
        {pitkahatti_path, "not a picture"},
    };
    for (auto c : cases) {
        scratch_dir own;
        reset_program();
        SDL_Init(SDL_INIT_VIDEO);
        screen = SDL_SetVideoMode(800, 600, 32, 0);
        // Null bytes mean a missing file. The cast makes both arms of the conditional void.
        c.bytes ? write_file(c.file, c.bytes) : (void)remove(c.file);
        testing::internal::CaptureStderr();
        const int opening = scene_index("opening");
        // Playing the scene to its hand-over lets a message repeated on later frames show up in
        // the capture.
        for (Uint32 t = opening_after + 1; skene == opening; t += 40) {
            virtual_clock.now = t;
            skene1();
        }
        std::string err = testing::internal::GetCapturedStderr();
        // rfind from position 0 can match only at the start, so this tests a prefix.
        EXPECT_EQ(err.rfind(std::string(c.file) + ": cannot load picture: ", 0), 0u) << err;
        // The first newline must also be the last character.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_EQ(skene, opening + 1) << c.file;
    }
}

TEST_F(Opening, SoundsLoadAtStartUpAndTheFirstStarts)
{
    // Mix_LoadWAV converts to the open device's format, so the mixer must be opened before audio()
    // loads anything.
    Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    std::vector<Mix_Chunk*> played;
    virtual_clock.on_play = [&](Mix_Chunk* c, Uint32) { played.push_back(c); };
    Kommando.audio();
    ASSERT_NE(Kommando.sample_chunk, nullptr);
    ASSERT_NE(Kommando.paras_chunk, nullptr);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], Kommando.sample_chunk);
    Mix_CloseAudio();
}
