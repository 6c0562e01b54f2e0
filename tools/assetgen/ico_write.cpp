// The .ico format: a directory of entries (size, bytes, offset), then each
// picture, a PNG or a bitmap without its file header whose height counts its
// colour rows and its 1-bit mask's rows together, bottom row first.
#include "ico_write.h"

#include "png_write.h"

#include <cstdint>
#include <cstdio>

namespace {
void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

std::vector<uint8_t> bitmap(const Image& img)
{
    std::vector<uint8_t> out;
    int mask_stride = (img.w + 31) / 32 * 4;
    put32(out, 40); // BITMAPINFOHEADER
    put32(out, (uint32_t)img.w);
    put32(out, (uint32_t)img.h * 2);
    put16(out, 1);  // planes
    put16(out, 32); // bits a pixel: B, G, R, A
    put32(out, 0);  // BI_RGB
    put32(out, (uint32_t)(img.w * 4 + mask_stride) * (uint32_t)img.h);
    for (int i = 0; i < 4; i++)
        put32(out, 0); // resolution, palette
    std::vector<uint8_t> row((size_t)img.w * 3);
    for (int y = img.h - 1; y >= 0; y--) {
        rgb8_row(img, y, row.data());
        for (int x = 0; x < img.w; x++) {
            out.push_back(row[(size_t)x * 3 + 2]);
            out.push_back(row[(size_t)x * 3 + 1]);
            out.push_back(row[(size_t)x * 3]);
            out.push_back(255);
        }
    }
    // The mask: every pixel shown.
    out.insert(out.end(), (size_t)mask_stride * img.h, 0);
    return out;
}
} // namespace

bool write_ico(FILE* f, const std::string& name, const std::vector<Image>& pictures)
{
    std::vector<std::vector<uint8_t>> images;
    for (const Image& img : pictures) {
        if (img.w != img.h || img.w < 1 || img.w > 256) {
            std::fprintf(
                stderr, "%s: a %dx%d picture: an icon's are square, 1 to 256 pixels\n", name.c_str(), img.w, img.h);
            return false;
        }
        std::vector<uint8_t> bytes;
        std::string error;
        if (img.w < 256)
            bytes = bitmap(img);
        else if (!png_rgba_bytes(img, bytes, error)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            return false;
        }
        images.push_back(std::move(bytes));
    }
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1); // an icon, not a cursor
    put16(out, (unsigned)images.size());
    uint32_t offset = 6 + 16 * (uint32_t)images.size();
    for (size_t i = 0; i < images.size(); i++) {
        int side = pictures[i].w;
        out.push_back((uint8_t)(side == 256 ? 0 : side)); // 0 stands for 256
        out.push_back((uint8_t)(side == 256 ? 0 : side));
        out.push_back(0); // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, (uint32_t)images[i].size());
        put32(out, offset);
        offset += (uint32_t)images[i].size();
    }
    for (const std::vector<uint8_t>& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return std::fwrite(out.data(), 1, out.size(), f) == out.size();
}
