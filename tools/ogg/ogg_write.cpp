// Ogg Vorbis output: VBR quality 0.5, analysis in blocks of 1024 frames.
#include "tools/ogg/ogg_write.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>

namespace {

// Without `flush`, libogg hands out a page only once enough data has gathered; with it, whatever
// is waiting goes out, even as a short page. Returns false at the first short write.
bool write_pages(FILE* f, ogg_stream_state* os, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
        if (std::fwrite(page.header, 1, page.header_len, f) != (size_t)page.header_len)
            return false;
        if (std::fwrite(page.body, 1, page.body_len, f) != (size_t)page.body_len)
            return false;
    }
    return true;
}

} // namespace

bool write_ogg(
    const std::string& path, const std::vector<float>& left, const std::vector<float>& right, int rate, int serial)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = write_ogg(f, left, right, rate, serial);
    // fclose() stands first so that the file is closed even when encoding failed, and a failed
    // last flush counts as failure too.
    return std::fclose(f) == 0 && ok;
}

// Samples go into libvorbis's analysis buffer, come out as blocks, then as packets, and reach `f`
// as Ogg pages. `left` sets the length, so `right` must hold at least as many samples.
bool write_ogg(FILE* f, const std::vector<float>& left, const std::vector<float>& right, int rate, int serial)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, rate, 0.5f) != 0)
        return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // The three headers go in this order, and the flush makes the audio start on a fresh page, as
    // Vorbis in Ogg requires.
    bool ok = write_pages(f, &os, true);

    const size_t block = 1024;
    // 2500 frames go in as 1024, 1024 and 452, then a last pass with a count of 0. Empty input
    // goes straight to that last pass.
    size_t n = left.size(), pos = 0;
    for (bool done = false; !done && ok;) {
        size_t count = n - pos < block ? n - pos : block;
        if (count == 0) {
            // Zero frames mark the end of the stream.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, (int)count);
            for (size_t i = 0; i < count; ++i) {
                buf[0][i] = left[pos + i];
                buf[1][i] = right[pos + i];
            }
            vorbis_analysis_wrote(&vd, (int)count);
            pos += count;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here: the bitrate layer gets the block and hands out the finished
            // packets below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                ok = ok && write_pages(f, &os, false);
                if (op.e_o_s)
                    done = true;
            }
        }
        // Ends the loop after the closing pass even if no packet carried the end mark.
        if (count == 0)
            done = true;
    }
    ok = ok && write_pages(f, &os, true);
    // `vb` and `vd` were set up from `vi`, so it is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return ok;
}
