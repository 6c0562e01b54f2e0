// The PNG writer every tool and test shares: libpng's errors come back as a
// false result with libpng's reason, after its longjmp, with nothing of ours
// left half-destroyed (the sanitizer build would see it).
#include "png_file.h"
#include "tools/png/png_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static void grey_ramp(void*, int y, png_byte* row)
{
    for (int x = 0; x < 4; x++)
        row[x] = (png_byte)(x * 60 + y);
}

TEST(Png, LibpngErrorsComeBackAsTheirReason)
{
    struct {
        const char* what;
        png_rows rows;
        const char* mode; // how the file is opened: "rb" refuses every write
        const char* reason;
    } cases[] = {
        {"no width", {0, 4, PNG_COLOR_TYPE_GRAY, 8, NULL, 0, -1, -1, grey_ramp, NULL}, "wb",
         "Invalid IHDR data"},
        {"palette of 16 bits", {4, 4, PNG_COLOR_TYPE_PALETTE, 16, NULL, 0, -1, -1, grey_ramp, NULL}, "wb",
         "Invalid IHDR data"},
        {"a file that takes no bytes", {4, 4, PNG_COLOR_TYPE_GRAY, 8, NULL, 0, -1, -1, grey_ramp, NULL}, "rb",
         "Write Error"},
        {"a good one", {4, 4, PNG_COLOR_TYPE_GRAY, 8, NULL, 0, 9, -1, grey_ramp, NULL}, "wb", ""},
    };
    std::string path = testing::TempDir() + "png-test-" + std::to_string(getpid()) + ".png";
    for (auto& c : cases) {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (std::string(c.mode) == "rb")
            f = freopen(path.c_str(), "rb", f);
        std::vector<png_byte> row(64);
        char error[200] = "unset";
        bool ok = write_png_rows(f, c.rows, row.data(), error, sizeof error);
        fclose(f);
        EXPECT_EQ(ok, c.reason[0] == 0) << c.what << ": " << error;
        EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // The capture's writer names the file.
    Uint32 pixels[4] = {};
    std::string error;
    EXPECT_FALSE(save_png(path + "/none.png", pixels, 2, 2, 8, error));
    EXPECT_EQ(error.rfind(path + "/none.png: ", 0), 0u) << error;
    remove(path.c_str());
}
