// Loading. Every picture of the game folder read by one thread, then read
// ahead on the helper threads as the loading thread reads them; every
// picture decoded from memory by the plain PNG reader and by libpng; every sound
// decoded the same two ways (ratios printed); and the game started headless as the play-through starts it:
// the time until its window is shown, then until the loading thread has read
// all content, and the anonymous memory at that point.
#include <benchmark/benchmark.h>

#include "GameDriver.h"
#include "RatioReporter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sys/resource.h>
#include <zlib.h>

#include "platform/FileSystem.h"
#include "platform/ImageFile.h"
#include "platform/ImageReadAhead.h"
#include "platform/SoundManager.h"

namespace {

using Seconds = std::chrono::duration<double>;

// The files of a folder of the game with the extension, named as the game
// asks for them (no extension, no alpha pictures), sorted.
std::vector<std::string> FilesOf(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(TESS_GAME_DIR) + "/" + folder, ec)) {
        if (!e.is_regular_file() || e.path().extension() != extension || e.path().filename().string()[0] == '_')
            continue;
        out.push_back(std::filesystem::relative(e.path(), TESS_GAME_DIR).replace_extension().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = FilesOf("images", ".png");
    return names;
}

void ReadAll(benchmark::State& st, bool ahead) {
    plat::SetGameFolder(TESS_GAME_DIR);
    if (Names().empty()) {
        st.SkipWithError("no pictures in the game folder");
        return;
    }
    plat::ImageReadAhead reader(ahead ? -1 : 0);
    int64_t pixels = 0;
    for (auto _ : st) {
        // Kept until the pass ends, as the game keeps what it loads.
        std::vector<plat::ImageData> kept(Names().size());
        reader.Queue(Names());
        pixels = 0;
        for (size_t k = 0; k < Names().size(); ++k) {
            if (!reader.Read(Names()[k], kept[k])) st.SkipWithError(("not read: " + Names()[k]).c_str());
            pixels += kept[k].width * kept[k].height;
        }
        st.PauseTiming();
        kept.clear();
        st.ResumeTiming();
    }
    st.counters["pictures"] = double(Names().size());
    st.counters["helpers"] = reader.Helpers();
    st.SetItemsProcessed(st.iterations() * pixels);
}
void ReadAll_OneThread(benchmark::State& st) { ReadAll(st, false); }
void ReadAll_ReadAhead(benchmark::State& st) { ReadAll(st, true); }

// Every picture of the game folder decoded from memory: by the plain reader
// the baked files take, or by libpng (the same bytes with a text chunk after
// the header, which the plain reader leaves to libpng).
std::vector<std::vector<uint8_t>> PictureBytes(bool withText) {
    std::vector<std::vector<uint8_t>> out;
    for (const std::string& name : Names()) {
        std::vector<uint8_t> bytes;
        if (!plat::ReadWholeFile(name + ".png", bytes) || bytes.size() < 33) continue;
        if (withText) {
            const uint8_t chunk[] = {0, 0, 0, 7, 't', 'E', 'X', 't', 'T', 'i', 't', 'l', 'e', 0, 'x'};
            std::vector<uint8_t> text(chunk, chunk + sizeof chunk);
            uint32_t crc = uint32_t(crc32(0, text.data() + 4, uInt(text.size() - 4)));
            for (int shift = 24; shift >= 0; shift -= 8) text.push_back(uint8_t(crc >> shift));
            bytes.insert(bytes.begin() + 33, text.begin(), text.end());
        }
        out.push_back(std::move(bytes));
    }
    return out;
}

void Decode(benchmark::State& st, bool byLibpng) {
    plat::SetGameFolder(TESS_GAME_DIR);
    const std::vector<std::vector<uint8_t>> files = PictureBytes(byLibpng);
    if (files.empty()) {
        st.SkipWithError("no pictures in the game folder");
        return;
    }
    int64_t pixels = 0;
    for (auto _ : st) {
        pixels = 0;
        for (const auto& bytes : files) {
            plat::ImageData image;
            if (!plat::DecodeImage(bytes.data(), bytes.size(), image)) st.SkipWithError("not decoded");
            pixels += int64_t(image.pixels.size());
        }
    }
    st.counters["pictures"] = double(files.size());
    st.SetItemsProcessed(st.iterations() * pixels);
}
void Decode_Libpng(benchmark::State& st) { Decode(st, true); }
void Decode_Plain(benchmark::State& st) { Decode(st, false); }

// Every sound loaded at its id as the loading thread loads them, decoded
// there one after another or read ahead on the helpers.
void Sounds(benchmark::State& st, bool ahead) {
    plat::SetGameFolder(TESS_GAME_DIR);
    static const std::vector<std::string> sounds = FilesOf("sounds", ".ogg");
    if (sounds.empty()) {
        st.SkipWithError("no sounds in the game folder");
        return;
    }
    for (auto _ : st) {
        plat::SoundManager manager(plat::AudioOutputKind::None);
        if (ahead) manager.ReadAhead(sounds);
        for (size_t k = 0; k < sounds.size(); ++k)
            if (!manager.LoadSoundAt(int(k) + 1, sounds[k])) st.SkipWithError(manager.GetLastError().c_str());
        manager.EndReadAhead();
    }
    st.counters["sounds"] = double(sounds.size());
}
void Sounds_OneThread(benchmark::State& st) { Sounds(st, false); }
void Sounds_ReadAhead(benchmark::State& st) { Sounds(st, true); }

double AnonymousMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::stod(line.substr(8)) / 1024;
    return 0;
}

double ProcessCpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
}

// One game per iteration; the clock stops when the loading thread is done.
void GameStart(benchmark::State& st) {
    double opened = 0, loaded = 0, anon = 0, cpu = 0;
    for (auto _ : st) {
        GameHome home;
        double c0 = ProcessCpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        auto driver = std::make_unique<GameDriver>(home);
        auto t1 = std::chrono::steady_clock::now();
        while (!driver->App().mLoadingThreadDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto t2 = std::chrono::steady_clock::now();
        cpu = ProcessCpuSeconds() - c0;
        st.SetIterationTime(Seconds(t2 - t0).count());
        opened = Seconds(t1 - t0).count();
        loaded = Seconds(t2 - t1).count();
        anon = AnonymousMB();
        st.PauseTiming();
        driver->Quit();
        driver.reset();
        st.ResumeTiming();
    }
    st.counters["window_s"] = opened;
    st.counters["read_after_window_s"] = loaded;
    st.counters["anon_MB"] = anon;
    st.counters["cpu_s"] = cpu;  // all threads, from the start to the end of loading
}

} // namespace

BENCHMARK(ReadAll_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAll_ReadAhead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Decode_Libpng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Decode_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Sounds_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Sounds_ReadAhead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GameStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Timed in real time, so the runs are named NAME/real_time.
    auto ratio = [&](const char* text, const std::string& part, const std::string& whole) {
        double a = reporter.times[part + "/real_time"], b = reporter.times[whole + "/real_time"];
        if (a > 0 && b > 0) std::printf("%s: %.2f\n", text, a / b);
    };
    std::printf("\n");
    ratio("every picture read ahead / by one thread", "ReadAll_ReadAhead", "ReadAll_OneThread");
    ratio("every picture decoded by the plain reader / by libpng", "Decode_Plain", "Decode_Libpng");
    ratio("every sound read ahead / by one thread", "Sounds_ReadAhead", "Sounds_OneThread");
    benchmark::Shutdown();
    return 0;
}
