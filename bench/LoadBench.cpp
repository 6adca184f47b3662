// Loading. Every picture of the game folder read by one thread, then read
// ahead on the helper threads as the loading thread reads them (ratio
// printed); and the game started headless as the play-through starts it:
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

#include "platform/FileSystem.h"
#include "platform/ImageReadAhead.h"

namespace {

using Seconds = std::chrono::duration<double>;

// Picture names as the game asks for them (no extension, no alpha pictures).
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(TESS_GAME_DIR) + "/images", ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".png" || e.path().filename().string()[0] == '_')
                continue;
            std::string rel = std::filesystem::relative(e.path(), TESS_GAME_DIR).replace_extension().string();
            out.push_back(rel);
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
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

double AnonymousMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::stod(line.substr(8)) / 1024;
    return 0;
}

// One game per iteration; the clock stops when the loading thread is done.
void GameStart(benchmark::State& st) {
    double opened = 0, loaded = 0, anon = 0;
    for (auto _ : st) {
        GameHome home;
        auto t0 = std::chrono::steady_clock::now();
        auto driver = std::make_unique<GameDriver>(home);
        auto t1 = std::chrono::steady_clock::now();
        while (!driver->App().mLoadingThreadDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto t2 = std::chrono::steady_clock::now();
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
}

} // namespace

BENCHMARK(ReadAll_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAll_ReadAhead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GameStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double one = reporter.times["ReadAll_OneThread"];
    if (one > 0 && reporter.times["ReadAll_ReadAhead"] > 0)
        std::printf("\nevery picture read ahead / by one thread: %.2f\n", reporter.times["ReadAll_ReadAhead"] / one);
    benchmark::Shutdown();
    return 0;
}
