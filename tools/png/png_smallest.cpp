// png_smallest: a PNG written again in the fewest bytes of the encodings
// optipng's second level tries, with the same pixels. The page's copies of
// the pictures go through it: a phone on a slow network waits for every byte.
//   png_smallest IN OUT
// The encodings: each of zlib's four strategies at level 9, with no filter
// and with libpng's choice of one a row, on a thread each (the dithered
// gradients compress best with Huffman codes alone). The smallest is read
// back and its pixels compared with IN's before it is written; OUT gets IN's
// own bytes when none is smaller. Takes 8-bit RGB or RGBA without
// interlacing, as the asset generator writes them.
#include "tools/files/output.h"
#include "tools/png/png_rows.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

struct pixels {
    png_uint_32 w = 0, h = 0;
    int colour_type = 0;
    std::vector<png_byte> bytes; // the rows, each w * channels bytes
    size_t row_bytes() const { return (size_t)w * (colour_type == PNG_COLOR_TYPE_RGB ? 3 : 4); }
};

struct memory_reader {
    const std::vector<char>& bytes;
    size_t at;
};

static void read_memory(png_structp png, png_bytep out, size_t size)
{
    memory_reader* r = (memory_reader*)png_get_io_ptr(png);
    if (size > r->bytes.size() - r->at)
        png_error(png, "the file ends early");
    std::memcpy(out, r->bytes.data() + r->at, size);
    r->at += size;
}

static void read_failed(png_structp png, png_const_charp message)
{
    std::snprintf((char*)png_get_error_ptr(png), 200, "%s", message);
    png_longjmp(png, 1);
}

// Decodes `bytes` into `out`; false with the reason in `error`. The frame
// that sets libpng's jump holds no C++ object: `out` is sized before it.
static bool decode_rows(png_structp png, png_infop info, memory_reader& r, pixels& out, char* error)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &r, read_memory);
    png_read_info(png, info);
    int depth, interlace;
    png_get_IHDR(png, info, &out.w, &out.h, &depth, &out.colour_type, &interlace, NULL, NULL);
    if (depth != 8 || interlace != PNG_INTERLACE_NONE
        || (out.colour_type != PNG_COLOR_TYPE_RGB && out.colour_type != PNG_COLOR_TYPE_RGB_ALPHA)
        || png_get_valid(png, info, PNG_INFO_tRNS)) {
        std::snprintf(error, 200, "not an 8-bit RGB or RGBA picture without interlacing or tRNS");
        return false;
    }
    if ((unsigned long long)out.w * out.h * 4 > 1ull << 30) {
        std::snprintf(error, 200, "%u x %u pixels is too large", out.w, out.h);
        return false;
    }
    return true;
}

static bool read_rows(png_structp png, pixels& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (png_uint_32 y = 0; y < out.h; y++)
        png_read_row(png, &out.bytes[y * out.row_bytes()], NULL);
    png_read_end(png, NULL);
    return true;
}

static bool decode(const std::vector<char>& bytes, pixels& out, std::string& error)
{
    char message[200] = "out of memory";
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, read_failed, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    memory_reader r = {bytes, 0};
    bool ok = info && decode_rows(png, info, r, out, message);
    if (ok) {
        out.bytes.resize(out.row_bytes() * out.h);
        ok = read_rows(png, out);
    }
    png_destroy_read_struct(&png, &info, NULL);
    if (!ok)
        error = message;
    return ok;
}

static void fill_row(void* ctx, int y, png_byte* row)
{
    const pixels& p = *(const pixels*)ctx;
    std::memcpy(row, &p.bytes[(size_t)y * p.row_bytes()], p.row_bytes());
}

// One encoding into memory; empty, with libpng's reason, when it fails.
struct encoding {
    std::vector<char> bytes;
    char error[200] = "";
};

static void encode(const pixels& p, int strategy, int filters, encoding& out)
{
    std::vector<png_byte> row(p.row_bytes());
    png_rows rows = {(int)p.w, (int)p.h, p.colour_type, 8, NULL, 0, 9, filters, fill_row, (void*)&p};
    rows.strategy = strategy;
    char* data = NULL;
    size_t size = 0;
    FILE* memory = open_memstream(&data, &size);
    if (!memory) {
        std::snprintf(out.error, sizeof out.error, "out of memory");
        return;
    }
    bool ok = write_png_rows(memory, rows, row.data(), out.error, sizeof out.error);
    ok = std::fclose(memory) == 0 && ok;
    if (ok)
        out.bytes.assign(data, data + size);
    std::free(data);
}

static int failed(const std::string& file, const std::string& why)
{
    std::fprintf(stderr, "png_smallest: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_smallest IN.png OUT.png\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    std::ifstream file(in, std::ios::binary);
    if (!file)
        return failed(in, std::strerror(errno));
    const std::vector<char> original((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return failed(in, "cannot read");
    pixels p;
    std::string error;
    if (!decode(original, p, error))
        return failed(in, error);

    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE};
    const int filter_sets[] = {PNG_FILTER_NONE, PNG_ALL_FILTERS};
    encoding tried[4][2];
    std::vector<std::thread> threads;
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 2; ++k)
            threads.emplace_back(encode, std::cref(p), strategies[s], filter_sets[k], std::ref(tried[s][k]));
    for (std::thread& t : threads)
        t.join();
    const std::vector<char>* best = &original;
    for (const auto& by_strategy : tried)
        for (const encoding& e : by_strategy) {
            if (e.bytes.empty())
                return failed(in, std::string("cannot encode: ") + e.error);
            if (e.bytes.size() < best->size())
                best = &e.bytes;
        }

    pixels again;
    if (!decode(*best, again, error))
        return failed(in, "the smaller encoding does not read back: " + error);
    if (again.w != p.w || again.h != p.h || again.colour_type != p.colour_type || again.bytes != p.bytes)
        return failed(in, "the smaller encoding reads back other pixels");

    staged target;
    if (!stage_file(out, target, error))
        return failed(out, error);
    FILE* f = std::fopen(target.temp.c_str(), "wb");
    bool ok = f && std::fwrite(best->data(), 1, best->size(), f) == best->size();
    ok = f && std::fclose(f) == 0 && ok;
    if (!ok) {
        error = std::strerror(errno);
        discard(target);
        return failed(out, "cannot write: " + error);
    }
    if (!commit_files({target}, error)) {
        discard(target);
        return failed(out, error);
    }
    return 0;
}
