/*
 * Checks that WAVE and Ogg Vorbis bytes decode to interleaved 16-bit stereo at the source's own
 * rate, and that unusable input yields false with a non-empty error text. The WAV cases build
 * their bytes in memory, so they can demand exact samples, while the Ogg cases read lossy fixtures
 * and compare levels within a tolerance. The last test works on the stream directly, reading it
 * piece by piece and then seeking.
 */
#include "platform/SoundDecoder.h"
#include "platform/VorbisStream.h"

#include "platform/SoundTestSupport.h"

#include <gtest/gtest.h>

using plat::PcmSound;
using plat::SoundDecoder;
using namespace soundtest;

TEST(SoundDecoderWav, FormatsBecomeStereo16) {
    // 8-bit mono: 0, 128 (silence), 255.
    PcmSound pcm;
    std::string error;
    ASSERT_TRUE(SoundDecoder::Decode(MakeWav(1, 8, 11025, {0, 128, 255}), pcm, error)) << error;
    EXPECT_EQ(pcm.rate, 11025);
    // Unsigned 8-bit values map by (v - 128) * 256, so 255 gives 127 * 256 = 32512, not 32767.
    // Each mono sample is written to both channels.
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{-32768, -32768, 0, 0, 32512, 32512}));

    // 16-bit stereo keeps its channels apart.
    ASSERT_TRUE(SoundDecoder::Decode(MakeWav16(2, 48000, {100, -200, 32767, -32768}), pcm, error)) << error;
    EXPECT_EQ(pcm.rate, 48000);
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{100, -200, 32767, -32768}));
}

TEST(SoundDecoderWav, SkipsOtherChunksAndKeepsWholeFramesOfShortData) {
    std::vector<uint8_t> wav = MakeWav16(2, 22050, {1, 2, 3, 4});
    // An odd-sized chunk (padded to even) between "fmt " and "data".
    std::vector<uint8_t> list;
    PutTag(list, "LIST");
    Put32(list, 3);
    // The size says 3 although 4 bytes follow. A parser that skips just 3 would look for the next
    // tag at the pad byte and miss "data".
    list.insert(list.end(), {'a', 'b', 'c', 0});
    // Offset 36 is the 12-byte RIFF header plus the 24-byte format chunk.
    wav.insert(wav.begin() + 36, list.begin(), list.end());
    // The data chunk claims 8 bytes but only 6 are there: one whole frame.
    wav.resize(wav.size() - 2);
    PcmSound pcm;
    std::string error;
    ASSERT_TRUE(SoundDecoder::Decode(wav, pcm, error)) << error;
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{1, 2}));
}

TEST(SoundDecoderWav, RefusesWhatItCannotPlay) {
    std::vector<uint8_t> good = MakeWav16(1, 44100, {1, 2});
    std::vector<uint8_t> noData = good;
    noData.resize(36);
    std::vector<uint8_t> dataFirst = good;
    // The data chunk moves to offset 12 and the 24-byte format chunk follows it, so the length
    // stays the same and only the order is wrong.
    std::copy(good.begin() + 36, good.end(), dataFirst.begin() + 12);
    std::copy(good.begin() + 12, good.begin() + 36, dataFirst.begin() + 12 + (good.size() - 36));
    // Keeps the format chunk's tag and size but just 4 bytes of its body.
    std::vector<uint8_t> cutFormat(good.begin(), good.begin() + 24);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"float samples", MakeWav(1, 32, 44100, {0, 0, 0, 0}, 3)},
        {"24-bit", MakeWav(1, 24, 44100, {0, 0, 0})},
        {"three channels", MakeWav(3, 16, 44100, {0, 0, 0, 0, 0, 0})},
        {"zero rate", MakeWav(1, 16, 0, {0, 0})},
        {"no samples", MakeWav(1, 16, 44100, {})},
        {"no data chunk", noData},
        {"data before format", dataFirst},
        {"format cut short", cutFormat},
    };
    for (const Case& c : cases) {
        PcmSound pcm;
        std::string error;
        EXPECT_FALSE(SoundDecoder::Decode(c.bytes, pcm, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(SoundDecoderOgg, DecodesTheMonoFixture) {
    PcmSound pcm;
    std::string error;
    ASSERT_TRUE(SoundDecoder::Decode(ReadBytes(FixturePath("tone_mono_22050.ogg")), pcm, error)) << error;
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.Frames(), 5512u);
    int peak = 0;
    for (size_t i = 0; i < pcm.Frames(); ++i) {
        ASSERT_EQ(pcm.samples[2 * i], pcm.samples[2 * i + 1]);
        peak = std::max(peak, std::abs(int(pcm.samples[2 * i])));
    }
    // A half-scale sine, give or take the lossy coding.
    EXPECT_NEAR(peak, 16384, 2500);
    EXPECT_NEAR(Rms(pcm.samples, 1000, 4000, 0), 16384 / std::sqrt(2.0), 1500);
}

TEST(SoundDecoderOgg, DamagedFilesGiveAnError) {
    std::vector<uint8_t> good = ReadBytes(FixturePath("tone_mono_22050.ogg"));
    ASSERT_GT(good.size(), 200u);
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 60);
    std::vector<uint8_t> scrambled = good;
    // Changes each byte from 30 on: x * 31 + 7 equals x modulo 256 only if 30x + 7 is a multiple
    // of 256, and that sum is odd. The "OggS" at the start survives.
    for (size_t i = 30; i < scrambled.size(); ++i) scrambled[i] = uint8_t(scrambled[i] * 31 + 7);
    for (const auto* bytes : {&headerOnly, &scrambled}) {
        PcmSound pcm;
        std::string error;
        EXPECT_FALSE(SoundDecoder::Decode(*bytes, pcm, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(VorbisStream, SeeksAndReadsTheStereoFixture) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadBytes(FixturePath("music_stereo_44100.ogg")));
    std::string error;
    auto stream = plat::VorbisStream::Open(bytes, error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(stream->GetRate(), 44100);
    EXPECT_EQ(stream->GetChannels(), 2);
    EXPECT_EQ(stream->GetTotalFrames(), 44100);
    std::vector<int16_t> all(44100 * 2 + 64);
    // ReadStereo counts frames but the buffer holds samples, hence total * 2.
    long total = 0, n;
    while ((n = stream->ReadStereo(all.data() + total * 2, 1000)) > 0) total += n;
    EXPECT_EQ(total, 44100);
    all.resize(size_t(total) * 2);
    // The left channel is twice as loud as the right.
    EXPECT_NEAR(Rms(all, 4000, 20000, 0) / Rms(all, 4000, 20000, 1), 2.0, 0.15);

    ASSERT_TRUE(stream->SeekFrame(30000));
    std::vector<int16_t> part(200);
    ASSERT_EQ(stream->ReadStereo(part.data(), 100), 100);
    // Frame 30000 starts at sample 60000. The match is exact, so a seek must land on that very
    // frame and decode as the straight read did.
    EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin() + 60000));
}
