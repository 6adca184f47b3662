/*
 * Turns a whole sound file held in memory into interleaved stereo 16-bit samples. Decode looks at
 * the first four bytes and hands the file either to the RIFF chunk walker or to the Ogg Vorbis
 * stream reader. Both fill out only after their checks have passed, so a call that returns false
 * leaves it as it was.
 */
#include "platform/SoundDecoder.h"

#include "platform/VorbisStream.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat {
namespace {

// Built byte by byte, so p needs no alignment and the host's byte order does not matter: 44 AC 00
// 00 gives 44100.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Larger sounds are refused rather than decoded into memory.
constexpr size_t kMaxFrames = size_t(1) << 26;

} // namespace

// Walks the chunks after the 12-byte header and ends at the first data chunk, skipping chunks it
// does not know. The size stored in the RIFF header is not used; the bounds come from the vector.
bool SoundDecoder::DecodeWav(const std::vector<uint8_t>& bytes, PcmSound& out, std::string& error) {
    const uint8_t* data = bytes.data();
    size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    // Needing a full 8-byte chunk header here also keeps size - body below from wrapping.
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        uint32_t length = Le32(chunk + 4);
        size_t body = pos + 8;
        size_t avail = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || avail < 16) {
                error = "damaged WAVE format chunk";
                return false;
            }
            uint16_t format = Le16(data + body);
            channels = Le16(data + body + 2);
            rate = Le32(data + body + 4);
            bits = Le16(data + body + 14);
            // The sub-format sits in the 40-byte form of the chunk. A shorter extensible chunk
            // keeps 0xFFFE and is refused below.
            if (format == kFormatExtensible && length >= 40 && avail >= 40)
                format = Le16(data + body + 24); // the sub-format's first two bytes
            if (format != kFormatPcm) {
                error = "unsupported WAVE encoding (only PCM)";
                return false;
            }
            // The sample loop relies on these limits: frameBytes can only be 1, 2 or 4, so it
            // never divides by zero, and channels fits the two-element s.
            if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1 || rate > 384000) {
                error = "unsupported WAVE format (PCM 8 or 16 bit, mono or stereo)";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "WAVE data before its format";
                return false;
            }
            // A data chunk cut short keeps the whole frames it has.
            size_t dataBytes = std::min<size_t>(length, avail);
            size_t frameBytes = size_t(channels) * (bits / 8);
            // Rounds down to whole frames: 10 bytes of 16-bit stereo at 4 bytes a frame give 2
            // frames, and the last 2 bytes are dropped.
            size_t frames = dataBytes / frameBytes;
            if (frames == 0) {
                error = "WAVE file has no samples";
                return false;
            }
            if (frames > kMaxFrames) {
                error = "WAVE file too long";
                return false;
            }
            out.rate = int(rate);
            out.samples.resize(frames * 2);
            const uint8_t* in = data + body;
            for (size_t i = 0; i < frames; ++i) {
                int16_t s[2] = {0, 0};
                for (int c = 0; c < channels; ++c) {
                    // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128
                    // becomes 0 and 255 becomes 32512.
                    s[c] = bits == 8 ? int16_t((int(in[0]) - 128) * 256) : int16_t(Le16(in));
                    in += bits / 8;
                }
                out.samples[2 * i] = s[0];
                out.samples[2 * i + 1] = channels == 2 ? s[1] : s[0];
            }
            return true;
        }
        // Chunks are padded to an even length: one of 5 bytes is followed by a pad byte that its
        // length does not count.
        size_t next = body + size_t(length) + (length & 1);
        // With a 32-bit size_t a huge length can wrap the sum; without this the walk could go back
        // and never end.
        if (next <= pos) break;
        pos = next;
    }
    error = haveFormat ? "WAVE file has no data chunk" : "WAVE file has no format chunk";
    return false;
}

bool SoundDecoder::DecodeOgg(const std::vector<uint8_t>& bytes, PcmSound& out, std::string& error) {
    // The caller's bytes are only borrowed, and Open is given a shared pointer, so the whole file
    // is copied here.
    auto shared = std::make_shared<const std::vector<uint8_t>>(bytes);
    std::unique_ptr<VorbisStream> stream = VorbisStream::Open(shared, error);
    if (!stream) return false;
    std::vector<int16_t> samples;
    // The length a file claims is only a hint: a short file may claim hours.
    if (stream->GetTotalFrames() > 0)
        samples.reserve(std::min<size_t>(size_t(stream->GetTotalFrames()), size_t(1) << 20) * 2);
    int16_t block[4096 * 2];
    for (;;) {
        // n counts frames, not samples, hence n * 2 below. A negative count drops everything
        // decoded so far.
        long n = stream->ReadStereo(block, 4096);
        if (n < 0) {
            error = stream->GetError();
            return false;
        }
        if (n == 0) break;
        // Checked before the insert, so samples never grows past kMaxFrames frames, 256 MiB at 4
        // bytes each.
        if (samples.size() / 2 + size_t(n) > kMaxFrames) {
            error = "Ogg Vorbis sound too long";
            return false;
        }
        samples.insert(samples.end(), block, block + n * 2);
    }
    if (samples.empty()) {
        error = "Ogg Vorbis file has no samples";
        return false;
    }
    out.rate = stream->GetRate();
    out.samples = std::move(samples);
    return true;
}

bool SoundDecoder::Decode(const std::vector<uint8_t>& bytes, PcmSound& out, std::string& error) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes, out, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes, out, error);
    error = "not a WAVE or Ogg Vorbis file";
    return false;
}

} // namespace plat
