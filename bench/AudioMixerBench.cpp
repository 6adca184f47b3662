// The audio callback's work: mixing many effect voices and a streamed song.
#include "platform/AudioMixer.h"
#include "platform/FileSystem.h"
#include "platform/MusicPlayer.h"
#include "platform/SoundInstance.h"
#include "platform/SoundManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A 1 s mono 22050 Hz WAVE file of a sawtooth.
std::vector<char> SawWav() {
    std::vector<char> b;
    // Writes the low n bytes of v, lowest byte first, the order WAVE files use: put(22050, 4),
    // which is 0x5622, gives 22 56 00 00.
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(char(v >> (8 * i)));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows it: 4 bytes of form type, 24 of format chunk and 8 of data
    // header make 36, then 22050 samples of 2 bytes.
    put(36 + 44100, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(44100, 4);
    // Values climb from -30000 to 29700 in steps of 300 and start again every 200 samples, so they
    // stay inside 16 bits.
    for (int i = 0; i < 22050; ++i) put(uint32_t(int16_t((i % 200) * 300 - 30000)), 2);
    return b;
}

void BM_MixEffects(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "tess-bench-mix").string();
    std::filesystem::create_directories(folder);
    std::vector<char> wav = SawWav();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the sound is loaded from it.
    std::ofstream(folder + "/saw.wav", std::ios::binary).write(wav.data(), std::streamsize(wav.size()));
    plat::SetGameFolder(folder);
    plat::SoundManager sounds(plat::AudioOutputKind::None);
    if (!sounds.LoadSoundAt(1, "saw")) {
        state.SkipWithError("cannot load the sound");
        return;
    }
    for (int i = 0; i < state.range(0); ++i) {
        plat::SoundInstance* s = sounds.GetSoundInstance(1);
        // With 16 voices the pitch runs from 0.75 to 1.5 and the pan from -4000 to 3500, so no two
        // voices are set alike.
        s->SetPitch(0.75 + 0.05 * i);
        s->SetPan(i * 500 - 4000);
        s->Play(true, false);
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        sounds.GetMixer()->Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    plat::SetGameFolder("");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MixEffects)->Arg(1)->Arg(16);

void BM_MixMusic(benchmark::State& state) {
    // The source tree, found from this file.
    plat::SetGameFolder(std::filesystem::path(__FILE__).parent_path().parent_path().string());
    // The player and this function hold the same mixer, so the loop can call Mix itself.
    auto mixer = std::make_shared<plat::AudioMixer>();
    plat::MusicPlayer music(mixer);
    if (!music.LoadMusic(0, "tests/platform/data/music_stereo_44100.ogg")) {
        state.SkipWithError("cannot load the music");
        return;
    }
    music.PlayMusic(0, 0, true);
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        mixer->Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    plat::SetGameFolder("");
}
BENCHMARK(BM_MixMusic);

} // namespace

BENCHMARK_MAIN();
