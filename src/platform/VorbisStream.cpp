/*
 * Decodes Ogg Vorbis data held in a shared byte vector into 16-bit stereo frames. Open gives
 * vorbisfile callbacks that read, seek and tell within those bytes, then checks the format and
 * notes rate, channels and length. ReadStereo pulls PCM through ov_read, brings it to two channels
 * and keeps surplus frames for the next call; SeekFrame drops that surplus. The callbacks and the
 * decoder share one Source, which lives as long as the stream.
 */
#include "platform/VorbisStream.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat {

struct VorbisStream::Source {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    // Stays between 0 and bytes->size(), so the subtraction in ReadCallback cannot wrap.
    size_t pos = 0;
    OggVorbis_File file{};
    // Set once ov_open_callbacks has succeeded. After a failed open vorbisfile has cleared its own
    // state, so the destructor must not call ov_clear then.
    bool opened = false;
};

namespace {

size_t ReadCallback(void* ptr, size_t size, size_t count, void* data) {
    auto* s = static_cast<VorbisStream::Source*>(data);
    if (size == 0) return 0;
    size_t avail = s->bytes->size() - s->pos;
    // Whole items only, as fread counts them: with 100 bytes left, a request for 4096 items of 1
    // byte gets 100, and the next one 0, the end of the data.
    size_t n = std::min(count, avail / size);
    std::memcpy(ptr, s->bytes->data() + s->pos, n * size);
    s->pos += n * size;
    return n;
}

int SeekCallback(void* data, ogg_int64_t offset, int whence) {
    auto* s = static_cast<VorbisStream::Source*>(data);
    int64_t base = whence == SEEK_CUR ? int64_t(s->pos) : whence == SEEK_END ? int64_t(s->bytes->size()) : 0;
    int64_t target = base + offset;
    // The position just past the last byte is allowed: vorbisfile seeks there to learn the length.
    if (target < 0 || target > int64_t(s->bytes->size())) return -1;
    s->pos = size_t(target);
    return 0;
}

long TellCallback(void* data) {
    return long(static_cast<VorbisStream::Source*>(data)->pos);
}

const char* DescribeError(long code) {
    switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "damaged Vorbis header";
    case OV_EBADLINK: return "damaged Ogg stream";
    case OV_EFAULT: return "decoder fault";
    default: return "damaged Ogg Vorbis data";
    }
}

} // namespace

VorbisStream::VorbisStream() : mSource(std::make_unique<Source>()) {}

VorbisStream::~VorbisStream() {
    if (mSource->opened) ov_clear(&mSource->file);
}

std::unique_ptr<VorbisStream> VorbisStream::Open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                                 std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "empty file";
        return nullptr;
    }
    std::unique_ptr<VorbisStream> stream(new VorbisStream());
    stream->mSource->bytes = std::move(bytes);
    // No close callback: the bytes belong to the shared_ptr in Source, not to the decoder.
    ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    int rc = ov_open_callbacks(stream->mSource.get(), &stream->mSource->file, nullptr, 0, callbacks);
    if (rc != 0) {
        error = DescribeError(rc);
        return nullptr;
    }
    stream->mSource->opened = true;
    vorbis_info* info = ov_info(&stream->mSource->file, -1);
    if (!info || info->channels < 1 || info->rate < 1 || info->rate > 384000) {
        error = "unsupported Vorbis stream format";
        return nullptr;
    }
    stream->mRate = int(info->rate);
    stream->mChannels = info->channels;
    ogg_int64_t total = ov_pcm_total(&stream->mSource->file, -1);
    stream->mTotalFrames = total < 0 ? -1 : total;
    return stream;
}

long VorbisStream::ReadStereo(int16_t* out, long maxFrames) {
    long written = 0;
    // Frames left over from a link with fewer channels than the last read
    // was sized for come first.
    while (written < maxFrames && mCarryPos < mCarry.size()) {
        out[written * 2] = mCarry[mCarryPos];
        out[written * 2 + 1] = mCarry[mCarryPos + 1];
        mCarryPos += 2;
        ++written;
    }
    if (mCarryPos == mCarry.size()) {
        mCarry.clear();
        mCarryPos = 0;
    }
    while (written < maxFrames) {
        vorbis_info* info = ov_info(&mSource->file, -1);
        int channels = info && info->channels > 0 ? info->channels : mChannels;
        // Sized by the current link's channels. Asked for 100 frames at 6 channels, this wants 600
        // samples (1200 bytes); if the read comes from a stereo link, those bytes can hold 300
        // frames: 100 go to out and 200 to mCarry.
        size_t want = size_t(maxFrames - written) * size_t(channels);
        if (mScratch.size() < want) mScratch.resize(want);
        int bitstream = 0;
        long bytes = ov_read(&mSource->file, reinterpret_cast<char*>(mScratch.data()),
                             int(std::min<size_t>(want * 2, 1 << 20)), &bitstream);
        // A hole is a gap in the data, not the end: decoding goes on behind it.
        if (bytes == OV_HOLE) continue;
        if (bytes < 0) {
            mError = DescribeError(bytes);
            // Frames already written are handed over first; -1 is returned only when this call
            // wrote none.
            return written > 0 ? written : -1;
        }
        if (bytes == 0) break;
        // A chained stream may change its channel count from one link to the
        // next: the read may hold more frames than are still wanted.
        info = ov_info(&mSource->file, bitstream);
        if (info && info->channels > 0) channels = info->channels;
        long frames = bytes / long(2 * channels);
        const int16_t* in = mScratch.data();
        for (long i = 0; i < frames; ++i, in += channels) {
            int16_t left = in[0], right = channels > 1 ? in[1] : in[0];
            if (written < maxFrames) {
                out[written * 2] = left;
                out[written * 2 + 1] = right;
                ++written;
            } else {
                mCarry.push_back(left);
                mCarry.push_back(right);
            }
        }
    }
    return written;
}

bool VorbisStream::SeekFrame(int64_t frame) {
    // The carried frames belong to the old position and would otherwise be played before the new
    // one.
    mCarry.clear();
    mCarryPos = 0;
    return ov_pcm_seek(&mSource->file, frame < 0 ? 0 : frame) == 0;
}

} // namespace plat
