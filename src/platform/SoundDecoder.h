#pragma once
// Decoding of sound-effect files into 16-bit PCM held in memory.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Interleaved stereo 16-bit samples at the file's own rate.
struct PcmSound {
    int rate = 0;
    std::vector<int16_t> samples;
    size_t Frames() const { return samples.size() / 2; }
};

class SoundDecoder {
public:
    // RIFF WAVE, PCM 8 or 16 bit, mono or stereo.
    static bool DecodeWav(const std::vector<uint8_t>& bytes, PcmSound& out, std::string& error);
    // Ogg Vorbis, decoded whole.
    static bool DecodeOgg(const std::vector<uint8_t>& bytes, PcmSound& out, std::string& error);
    // Either of the above, chosen by the file's signature.
    static bool Decode(const std::vector<uint8_t>& bytes, PcmSound& out, std::string& error);
};

} // namespace plat
