#pragma once
// An Ogg Vorbis decoder (libvorbisidec) over bytes held in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class VorbisStream {
public:
    // Null, with the reason in error, when the bytes are not Ogg Vorbis.
    static std::unique_ptr<VorbisStream> Open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                              std::string& error);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int GetRate() const { return mRate; }
    int GetChannels() const { return mChannels; }
    // Frames in the whole stream, -1 when unknown.
    int64_t GetTotalFrames() const { return mTotalFrames; }

    // Decodes up to maxFrames frames as interleaved stereo (mono is doubled,
    // channels past the second are dropped). Returns the frames written, 0 at
    // the end of the stream, -1 on a decoding error (see GetError).
    long ReadStereo(int16_t* out, long maxFrames);
    bool SeekFrame(int64_t frame);
    const std::string& GetError() const { return mError; }

    struct Source; // the decoder's input, internal

private:
    VorbisStream();

    std::unique_ptr<Source> mSource;
    int mRate = 0;
    int mChannels = 0;
    int64_t mTotalFrames = -1;
    std::vector<int16_t> mScratch;
    // Stereo frames decoded past what the last ReadStereo asked for.
    std::vector<int16_t> mCarry;
    size_t mCarryPos = 0;
    std::string mError;
};

} // namespace plat
