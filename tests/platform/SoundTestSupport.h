/*
 * Builds inputs for sound tests and measures their output: WAVE files as byte vectors, a folder to
 * hold them, and the RMS level of decoded samples. ConstantWav fills samples for MakeWav16, which
 * turns them into bytes for MakeWav, which puts the header in front. TempGameFolder sets plat's
 * game folder for the whole process, so it must exist before a test resolves game paths, and two
 * must not overlap: the first to go resets the setting for both.
 */
#pragma once
// Shared helpers of the sound tests: a temporary game folder, WAVE writers,
// the Ogg fixtures and level measurements.
#include "platform/FileSystem.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace soundtest {

inline std::string FixturePath(const std::string& name) {
    return std::string(TESS_SOURCE_DIR) + "/tests/platform/data/" + name;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder that game paths resolve against while it lives.
class TempGameFolder {
public:
    TempGameFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tess-sound-XXXXXX").string();
        mPath = mkdtemp(pattern.data());
        plat::SetGameFolder(mPath);
    }
    // The game folder is reset before the tree goes, so game paths stop resolving into it first.
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    ~TempGameFolder() {
        plat::SetGameFolder("");
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path p = std::filesystem::path(mPath) / name;
        // The name may hold subfolders, as in "sounds/a.wav", and ofstream does not create missing
        // directories.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void CopyFixture(const std::string& fixture, const std::string& name) const { Write(name, ReadBytes(FixturePath(fixture))); }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// Low byte first, as RIFF needs: 0x1234 is stored as 34 12. Bits above the lowest 16 are dropped.
inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// A PCM WAVE file of raw sample bytes.
inline std::vector<uint8_t> MakeWav(int channels, int bits, int rate, const std::vector<uint8_t>& data,
                                    uint16_t format = 1) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of
    // the data chunk's header, then the samples.
    Put32(b, uint32_t(36 + data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, format);
    Put16(b, uint16_t(channels));
    Put32(b, uint32_t(rate));
    // Bytes per second: 44100 Hz, 2 channels and 16 bits give 176400.
    Put32(b, uint32_t(rate * channels * bits / 8));
    Put16(b, uint16_t(channels * bits / 8));
    Put16(b, uint16_t(bits));
    PutTag(b, "data");
    Put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A 16-bit WAVE file of interleaved samples.
inline std::vector<uint8_t> MakeWav16(int channels, int rate, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> data;
    for (int16_t s : samples) Put16(data, uint16_t(s));
    return MakeWav(channels, 16, rate, data);
}

// Mono 44.1 kHz: frames of one constant value.
inline std::vector<uint8_t> ConstantWav(int frames, int16_t value) {
    return MakeWav16(1, 44100, std::vector<int16_t>(size_t(frames), value));
}

// The samples are interleaved stereo, so first and count are in frames and channel is 0 or 1. The
// vector must hold 2 * (first + count) values, and count must be above zero or the division gives
// NaN.
inline double Rms(const std::vector<int16_t>& s, size_t first, size_t count, int channel) {
    double sum = 0;
    for (size_t i = first; i < first + count; ++i) sum += double(s[2 * i + channel]) * s[2 * i + channel];
    return std::sqrt(sum / double(count));
}

} // namespace soundtest
