// Whole frames of the game's busiest screens, run in this process as the
// play-through test runs it (baked game folder, fake clock, headless): one
// iteration is one 10 ms update with its drawing and presentation. "Played"
// steps the screen as it runs; "Redrawn" marks every widget dirty first, so
// the whole screen is drawn each frame. Times are the main thread's. The
// game runs in an 800 x 600 window; with --full, full screen on SDL's dummy
// desktop of 1024 x 768 (letterboxed and stretched).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GameDriver.h"

#include "app/AppWidgetManager.h"
#include "data/ProfileManager.h"
#include "garden/MainMenu.h"
#include "puzzle/PlayPuzzleMenu.h"
#include "screens/DistributorScreen.h"
#include "screens/EnterNameMenu.h"
#include "screens/MyTitleScreen.h"
#include "screens/TimerMenu.h"
#include "widgets/ButtonWidget.h"

namespace {

enum class Stage { None, Title, Garden, Puzzle, Failed };

bool gFullScreen = false;
// Real time from the game's start (its window made) until all content was read.
double gLoadSeconds = -1;

struct Game {
    GameHome home;
    std::unique_ptr<GameDriver> driver;
    Stage stage = Stage::None;
    std::chrono::steady_clock::time_point mStart;

    // Moves the game on to `want` the way a new player gets there.
    bool Reach(Stage want) {
        if (stage == Stage::Failed) return false;
        if (!driver) {
            // Windowed or full screen is the stored choice the game reads at start.
            std::filesystem::path folder = std::filesystem::path(home.mFolder.Path()) / "config" / "Tevrin" / "Tessaline";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "settings")
                << "SettingsStore 1\n[SOFTWARE\\Tevrin\\Tessaline]\nScreenMode=int:" << (gFullScreen ? 1 : 0)
                << "\nEnd\n";
            mStart = std::chrono::steady_clock::now();
            driver = std::make_unique<GameDriver>(home);
        }
        GameDriver& g = *driver;
        bool ok = true;
        if (stage == Stage::None && want >= Stage::Title) {
            ok = g.RunUntil([&] { return g.Showing<DistributorScreen>() != nullptr; }, 800);
            g.Click(400, 300);
            ok = ok && g.RunUntil([&] { return g.Showing<DistributorScreen>() != nullptr; }, 200);
            g.Click(400, 300);
            ok = ok && g.RunUntil([&] { return g.Showing<MyTitleScreen>() != nullptr; }, 3000);
            ok = ok && g.RunUntil([&] { return g.App().mLoadingComplete; }, 2000000);
            if (ok) gLoadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
            g.RunFor(50);
            stage = Stage::Title;
        }
        if (ok && stage == Stage::Title && want >= Stage::Garden) {
            g.ClickWidget(g.Showing<MyTitleScreen>()->mPlayButton);
            ok = g.RunUntil([&] { return g.Showing<EnterNameMenu>() != nullptr; }, 300);
            g.Type("Bench");
            if (ok) g.ClickWidget(g.Showing<EnterNameMenu>()->mOkButton);
            ok = ok && g.RunUntil([&] { return g.Showing<MainMenu>() != nullptr; }, 600);
            g.RunFor(100);
            g.Click(396, 372);  // the cursor notice
            g.RunFor(100);
            g.PlayShopTutorial();
            stage = Stage::Garden;
        }
        if (ok && stage == Stage::Garden && want >= Stage::Puzzle) {
            g.Click(78, 88);
            ok = g.RunUntil([&] { return g.Showing<TimerMenu>() != nullptr; }, 300);
            g.RunFor(150);
            g.Click(495, 415);
            ok = ok && g.RunUntil([&] { return g.Showing<PlayPuzzleMenu>() != nullptr; }, 600);
            g.RunFor(200);
            stage = Stage::Puzzle;
        }
        if (!ok) stage = Stage::Failed;
        return ok && stage == want;
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

// Resident and anonymous memory of this process in MB, from /proc.
void ReportMemory(benchmark::State& st) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) st.counters["rss_MB"] = std::stod(line.substr(6)) / 1024;
        if (line.rfind("RssAnon:", 0) == 0) st.counters["anon_MB"] = std::stod(line.substr(8)) / 1024;
    }
}

void Frames(benchmark::State& st, Stage stage, bool redrawn) {
    if (!TheGame().Reach(stage)) {
        st.SkipWithError("the screen was not reached");
        return;
    }
    GameDriver& g = *TheGame().driver;
    // The pointer rests on the board or garden, away from the buttons.
    g.MoveTo(560, 330);
    for (auto _ : st) {
        if (redrawn) g.App().mWidgetPort->MarkAllDirty();
        g.RunFor(1);
    }
    ReportMemory(st);
}

void Title_Played(benchmark::State& st) { Frames(st, Stage::Title, false); }
void Title_Redrawn(benchmark::State& st) { Frames(st, Stage::Title, true); }
void Garden_Played(benchmark::State& st) { Frames(st, Stage::Garden, false); }
void Garden_Redrawn(benchmark::State& st) { Frames(st, Stage::Garden, true); }
void Puzzle_Played(benchmark::State& st) { Frames(st, Stage::Puzzle, false); }
void Puzzle_Redrawn(benchmark::State& st) { Frames(st, Stage::Puzzle, true); }

}  // namespace

// In this order: the game moves from one screen to the next.
BENCHMARK(Title_Played)->Unit(benchmark::kMicrosecond);
BENCHMARK(Title_Redrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(Garden_Played)->Unit(benchmark::kMicrosecond);
BENCHMARK(Garden_Redrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(Puzzle_Played)->Unit(benchmark::kMicrosecond);
BENCHMARK(Puzzle_Redrawn)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::string(argv[k]) == "--full") gFullScreen = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gLoadSeconds >= 0)
        std::printf("\nall content read %.2f s after the game started (headless, the intro screens running)\n",
                    gLoadSeconds);
    if (TheGame().driver) TheGame().driver->Quit();
    benchmark::Shutdown();
    return 0;
}
