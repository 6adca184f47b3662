/*
 * Encodes interleaved float samples as an Ogg Vorbis file. WriteOggVorbis sends three header
 * packets, then feeds the samples in blocks; drain turns what the encoder has ready into packets,
 * and WritePages moves finished pages to the file. The steps share ok, and once it is false no
 * more audio is encoded. The data goes to a temporary file, which is renamed to path only after a
 * complete write and close.
 */
#include "OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace synth {

namespace {

// info and comment are valid from construction on, the other three only once ready is set. The
// destructor frees them in reverse order, with info last because dsp refers to it.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool ready = false;
    Encoder() { vorbis_info_init(&info); vorbis_comment_init(&comment); }
    ~Encoder() {
        if (ready) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

bool WritePages(ogg_stream_state& stream, FILE* out, bool flush) {
    ogg_page page;
    // pageout gives only pages that libogg considers full enough, which keeps the overhead low;
    // flush forces out whatever is still waiting.
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        if (fwrite(page.header, 1, page.header_len, out) != static_cast<size_t>(page.header_len) ||
            fwrite(page.body, 1, page.body_len, out) != static_cast<size_t>(page.body_len))
            return false;
    }
    return true;
}

} // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                    double quality, std::string& error) {
    Encoder enc;
    if (vorbis_encode_init_vbr(&enc.info, channels, rate, static_cast<float>(quality)) != 0) {
        error = "the Vorbis encoder refused these settings";
        return false;
    }
    vorbis_comment_add_tag(&enc.comment, "ENCODER", "soundsynth");
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    // A fixed serial number keeps the output the same from one build to the next.
    ogg_stream_init(&enc.stream, 0x7e55a11e);
    enc.ready = true;

    const std::string tmp = path + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) { error = "cannot write " + tmp; return false; }
    bool ok = true;
    {
        ogg_packet header, headerComment, headerCode;
        vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&enc.stream, &header);
        ogg_stream_packetin(&enc.stream, &headerComment);
        ogg_stream_packetin(&enc.stream, &headerCode);
        // Flushing here ends the header pages, so the audio begins on a fresh page, as the Ogg
        // Vorbis format demands.
        ok = WritePages(enc.stream, out, true);
    }
    auto drain = [&] {
        while (ok && vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
            // The null packet hands the block to the bitrate manager, from which the inner loop
            // then collects the finished packets.
            vorbis_analysis(&enc.block, nullptr);
            vorbis_bitrate_addblock(&enc.block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&enc.dsp, &packet)) {
                ogg_stream_packetin(&enc.stream, &packet);
                ok = WritePages(enc.stream, out, false);
            }
        }
    };
    // Counts whole frames; samples left over at the end that do not fill one are not encoded.
    const size_t frames = samples.size() / channels;
    for (size_t done = 0; ok && done < frames;) {
        // 10000 frames go in as 4096, 4096 and 1808.
        const size_t n = std::min<size_t>(4096, frames - done);
        float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
        // The encoder wants one array per channel, so the interleaved samples are split here and
        // clamped to -1 to 1.
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = std::clamp(samples[(done + i) * channels + c], -1.0f, 1.0f);
        vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
        done += n;
        drain();
    }
    // Writing zero frames marks the end, so the drain that follows gets the blocks the encoder was
    // still holding back.
    vorbis_analysis_wrote(&enc.dsp, 0); // end of stream
    drain();
    ok = ok && WritePages(enc.stream, out, true);
    // fclose stands first so that the file is closed after a failure too, and an error in the last
    // write still counts.
    ok = (std::fclose(out) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace synth
