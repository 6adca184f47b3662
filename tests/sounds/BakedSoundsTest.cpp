// The synthesised sounds and music, decoded as the game decodes them: short,
// at sane levels, without clipping, and music that loops without a gap.
#include <gtest/gtest.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<float> samples; // interleaved, -1..1
    double Seconds() const { return channels ? double(samples.size()) / channels / rate : 0; }
};

bool Decode(const fs::path& path, Decoded& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    OggVorbis_File vf;
    if (ov_open(f, &vf, nullptr, 0) != 0) { std::fclose(f); return false; }
    vorbis_info* info = ov_info(&vf, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    char buffer[8192];
    int section = 0;
    long n;
    while ((n = ov_read(&vf, buffer, sizeof buffer, &section)) > 0) {
        const int16_t* pcm = reinterpret_cast<const int16_t*>(buffer);
        for (long i = 0; i < n / 2; ++i) out.samples.push_back(pcm[i] / 32768.0f);
    }
    ov_clear(&vf); // closes f
    return n == 0;
}

double Peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < to && i < s.size(); ++i, ++n) sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) : 0;
}

// Every .ogg of a baked folder, decoded, in name order.
std::vector<std::pair<std::string, Decoded>> DecodeFolder(const char* folder) {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(TESS_GAME_DIR) / folder;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".ogg") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::pair<std::string, Decoded>> out;
    for (const fs::path& file : files) {
        Decoded d;
        EXPECT_TRUE(Decode(file, d)) << file;
        out.emplace_back(file.filename().string(), std::move(d));
    }
    return out;
}

TEST(BakedSounds, ShortPromptAndNeitherSilentNorClipped) {
    const auto decoded = DecodeFolder("sounds");
    ASSERT_FALSE(decoded.empty()) << "no sounds baked";
    for (const auto& [name, d] : decoded) {
        SCOPED_TRACE(name);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_GT(d.Seconds(), 0.02);
        EXPECT_LT(d.Seconds(), 2.5);
        const double peak = Peak(d.samples, 0, d.samples.size());
        EXPECT_GT(peak, 0.15);
        EXPECT_LT(peak, 0.9);
        // Audible within the first 30 ms: an interface sound must not lag.
        EXPECT_GT(Peak(d.samples, 0, size_t(0.03 * d.rate) * d.channels), 0.01);
    }
}

TEST(BakedMusic, LongLoopsAtSaneLevelsWithoutAGapAtTheSeam) {
    const auto decoded = DecodeFolder("music");
    ASSERT_FALSE(decoded.empty()) << "no music baked";
    for (const auto& [name, d] : decoded) {
        SCOPED_TRACE(name);
        EXPECT_EQ(d.channels, 2);
        EXPECT_GT(d.Seconds(), 20.0);
        EXPECT_LT(d.Seconds(), 240.0);
        const size_t total = d.samples.size();
        EXPECT_LT(Peak(d.samples, 0, total), 0.9);
        EXPECT_GT(Rms(d.samples, 0, total), 0.03);
        // The loop plays on from its end into its start: neither side falls silent.
        const size_t edge = size_t(0.25 * d.rate) * d.channels;
        const double head = Rms(d.samples, 0, edge), tail = Rms(d.samples, total - edge, total);
        EXPECT_GT(head, 0.01);
        EXPECT_GT(tail, 0.01);
        // No click: the last frame runs into the first one smoothly.
        for (int c = 0; c < d.channels; ++c) EXPECT_LT(std::fabs(d.samples[total - d.channels + c] - d.samples[c]), 0.05);
    }
}

} // namespace
