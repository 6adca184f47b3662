// Sound files: decoded whole as the sound manager does, and streamed with
// a seek as the music player does.
#include "fuzz/FuzzTarget.h"

#include "platform/SoundDecoder.h"
#include "platform/VorbisStream.h"

#include <memory>

TESS_FUZZ_TARGET(sound) {
    std::vector<uint8_t> bytes(data, data + size);
    plat::PcmSound pcm;
    std::string error;
    if (plat::SoundDecoder::Decode(bytes, pcm, error))
        FuzzCheck(pcm.rate > 0 && !pcm.samples.empty() && pcm.samples.size() % 2 == 0, "a decoded sound is stereo");

    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    std::unique_ptr<plat::VorbisStream> stream = plat::VorbisStream::Open(shared, error);
    if (!stream) return;
    // A guard after the block catches frames written past the asked count.
    int16_t block[2 * 300 + 2];
    block[600] = block[601] = 0x5a5a;
    for (int round = 0; round < 64; ++round) {
        long n = stream->ReadStereo(block, 300);
        FuzzCheck(n <= 300, "no more frames than asked for");
        FuzzCheck(block[600] == 0x5a5a && block[601] == 0x5a5a, "nothing written past the block");
        if (n <= 0) break;
        if (round == 8) stream->SeekFrame(0);
    }
}
