// Whole frames of the game's busiest screens, run in this process as the
// play-through test runs it (baked game folder, fake clock, headless): one
// iteration is one 10 ms update with its drawing and presentation. "Played"
// steps the screen as it runs; "Redrawn" marks every widget dirty first, so
// the whole screen is drawn each frame. The screens, in the order one game
// reaches them: the title; the garden after the shop tutorial; the puzzle
// at rest and during cascades (only updates with tiles moving are timed;
// the moves between them are not); started again: the garden filled with
// bought plants, animals and decor ("drisvalo" pays), the same garden with a
// shop page open and the pointer on the toolbar; the screensaver showing
// that garden. Times are the main thread's. The
// game runs in an 800 x 600 window; with --full, full screen on SDL's dummy
// desktop of 1024 x 768 (letterboxed and stretched). Last, the busiest screen
// (the puzzle during cascades over the garden) once more in new games, three
// each in turn, in an 800 x 600 window and full screen on a 1920 x 1080
// desktop, and the ratio of their main-thread time per update is printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GameDriver.h"
#include "GardenMoves.h"
#include "RatioReporter.h"

#include "app/AppWidgetManager.h"
#include "data/ProfileManager.h"
#include "garden/MainMenu.h"
#include "platform/SettingsStore.h"
#include "garden/ScreensaverMenu.h"
#include "puzzle/PlayPuzzleMenu.h"
#include "screens/DistributorScreen.h"
#include "screens/EnterNameMenu.h"
#include "screens/MyTitleScreen.h"
#include "screens/TimerMenu.h"
#include "widgets/ButtonWidget.h"

namespace {

enum class Stage { None, Title, Garden, Puzzle, FullGarden, Shop, Screensaver, Failed };

bool gFullScreen = false;
// Real time from the game's start (its window made) until all content was read.
double gLoadSeconds = -1;

struct Game {
    // full: full screen, on a desktop of desktopWidth x desktopHeight when
    // given (SDL's dummy desktop otherwise).
    explicit Game(bool full = gFullScreen, int desktopWidth = 0, int desktopHeight = 0)
        : mFull(full), mDesktopWidth(desktopWidth), mDesktopHeight(desktopHeight) {}

    GameHome home;
    std::unique_ptr<GameDriver> driver;
    Stage stage = Stage::None;
    bool mFull;
    int mDesktopWidth, mDesktopHeight;
    std::chrono::steady_clock::time_point mStart;
    int mItems = 0;

    // Through the intro to the title screen with all content read; the
    // first time, when that was is kept.
    bool ToTitle() {
        GameDriver& g = *driver;
        bool ok = g.RunUntil([&] { return g.Showing<DistributorScreen>() != nullptr; }, 800);
        g.Click(400, 300);
        ok = ok && g.RunUntil([&] { return g.Showing<DistributorScreen>() != nullptr; }, 200);
        g.Click(400, 300);
        ok = ok && g.RunUntil([&] { return g.Showing<MyTitleScreen>() != nullptr; }, 3000);
        ok = ok && g.RunUntil([&] { return g.App().mLoadingComplete; }, 2000000);
        if (ok && gLoadSeconds < 0)
            gLoadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
        g.RunFor(50);
        return ok;
    }

    // Moves the game on to `want` the way a new player gets there.
    bool Reach(Stage want) {
        if (stage == Stage::Failed) return false;
        bool ok = true;
        if (stage == Stage::None && want >= Stage::Title) {
            // Windowed or full screen is the stored choice the game reads at start.
            std::filesystem::path folder = std::filesystem::path(home.mFolder.Path()) / "config" / "Tevrin" / "Tessaline";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "settings")
                << "SettingsStore 1\n[SOFTWARE\\Tevrin\\Tessaline]\nScreenMode=int:" << (mFull ? 1 : 0)
                << "\nEnd\n";
            // The user's store is opened once a process, in the first game's home.
            plat::SettingsStore::User().WriteInteger("SOFTWARE\\Tevrin\\Tessaline", "ScreenMode", mFull ? 1 : 0);
            mStart = std::chrono::steady_clock::now();
            driver = std::make_unique<GameDriver>(home, std::vector<std::string>{}, mDesktopWidth, mDesktopHeight);
            ok = ToTitle();
            stage = Stage::Title;
        }
        GameDriver* d = driver.get();
        if (ok && stage == Stage::Title && want >= Stage::Garden) {
            GameDriver& g = *d;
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
            GameDriver& g = *d;
            g.Click(78, 88);
            ok = g.RunUntil([&] { return g.Showing<TimerMenu>() != nullptr; }, 300);
            g.RunFor(150);
            g.Click(495, 415);
            ok = ok && g.RunUntil([&] { return g.Showing<PlayPuzzleMenu>() != nullptr; }, 600);
            g.RunFor(200);
            stage = Stage::Puzzle;
        }
        if (ok && stage == Stage::Puzzle && want >= Stage::FullGarden) {
            // Started again, the garden screen comes without the shop lesson.
            // One driver at a time: each installs its clock and puts back the one before.
            driver.reset();
            driver = std::make_unique<GameDriver>(home, std::vector<std::string>{}, mDesktopWidth, mDesktopHeight);
            GameDriver& g = *driver;
            ok = ToTitle();
            if (ok) g.ClickWidget(g.Showing<MyTitleScreen>()->mPlayButton);
            ok = ok && g.RunUntil([&] { return g.Showing<MainMenu>() != nullptr; }, 600);
            g.RunFor(200);
            ClosePopups(g);
            g.Type("drisvalo");
            // Buying draws one update in ten; every one is drawn again after.
            g.App().mDrawEvery = 10;
            int bought = 0;
            for (const char* kind : {"plant", "animal", "decor"})
                for (int i = 0; i < 8 && ok; ++i) {
                    if (!BuyItem(g, kind, "slot" + std::to_string(1 + i % 4))) break;
                    ++bought;
                    ClosePopups(g);
                }
            for (int i = 0; i < 3; ++i) {
                g.RunFor(300);
                ClosePopups(g);
            }
            g.App().mDrawEvery = 1;
            g.RunFor(300);  // the animals walk and fly in
            mItems = int(GetCurrentProfile()->gardens[GetCurrentProfile()->garden].items.size());
            ok = ok && bought > 0 && g.Active() == g.Showing<MainMenu>();
            stage = Stage::FullGarden;
        }
        if (ok && stage == Stage::FullGarden && want >= Stage::Shop) {
            ok = PressToolbarButton(*driver, "tab-animals");
            driver->RunFor(100);
            stage = Stage::Shop;
        }
        if (ok && stage == Stage::Shop && want >= Stage::Screensaver) {
            // The game quit, started again as the screensaver on the same home.
            driver.reset();
            driver = std::make_unique<GameDriver>(home, std::vector<std::string>{"-screensaver"});
            GameDriver& saver = *driver;
            ok = saver.RunUntil([&] { return saver.App().mLoadingComplete; }, 2000000) &&
                 saver.RunUntil([&] { return saver.Showing<ScreensaverMenu>() != nullptr; }, 3000);
            saver.RunFor(300);
            stage = Stage::Screensaver;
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

void Frames(benchmark::State& st, Stage stage, bool redrawn, int x = 560, int y = 330) {
    if (!TheGame().Reach(stage)) {
        st.SkipWithError("the screen was not reached");
        return;
    }
    GameDriver& g = *TheGame().driver;
    // The pointer rests on the board or garden, away from the buttons
    // (on the toolbar for the shop; the screensaver ends on a click only).
    if (stage != Stage::Screensaver) g.MoveTo(x, y);
    for (auto _ : st) {
        if (redrawn) g.App().mWidgetPort->MarkAllDirty();
        g.RunFor(1);
    }
    ReportMemory(st);
}

// The puzzle's board kept busy: whenever its tiles rest, the next move is
// made (untimed) and the game runs until its tiles move; each timed update
// has tiles moving, falling or clearing. "moves" counts the moves made,
// "cascades" the times the board was set moving again after a rest.
void Cascade(benchmark::State& st, Game& game) {
    if (!game.Reach(Stage::Puzzle)) {
        st.SkipWithError("the screen was not reached");
        return;
    }
    GameDriver& g = *game.driver;
    int moves = 0, cascades = 0;
    for (auto _ : st) {
        PlayPuzzleMenu* puzzle = g.Showing<PlayPuzzleMenu>();
        PlayGrid* grid = puzzle ? puzzle->mGrid : nullptr;
        if (!grid) {
            st.SkipWithError("the puzzle ended");
            break;
        }
        if (grid->GetBusyCount() == 0) {
            st.PauseTiming();
            // Up to 30 s of game time for the board to take a move.
            for (int step = 0; step < 3000 && grid->GetBusyCount() == 0; ++step) {
                const int wait = TutorialWait(grid);
                if (step % 25 == 0 && (wait == WAIT_CLICK || (wait == -1 && puzzle->mState != PUZZLE_PLAYING))) {
                    g.Click(60, 560);  // a text over the board
                } else if (wait == BOARD_WAIT_MATCH || wait == BOARD_WAIT_SWAP ||
                           (wait == -1 && puzzle->mState == PUZZLE_PLAYING && grid->IsInputAllowed())) {
                    if (wait == -1) grid->FindHint();
                    if (!(grid->mHintCells[0] == grid->mHintCells[1])) {
                        MakeHintedMove(g, puzzle);
                        ++moves;
                    }
                }
                g.RunFor(1);
                if (g.Showing<PlayPuzzleMenu>() != puzzle) break;
            }
            st.ResumeTiming();
            if (g.Showing<PlayPuzzleMenu>() != puzzle || grid->GetBusyCount() == 0) {
                st.SkipWithError(g.Showing<PlayPuzzleMenu>() != puzzle ? "the puzzle ended"
                                                                         : "the board stayed at rest");
                break;
            }
            ++cascades;
        }
        g.RunFor(1);
    }
    st.counters["moves"] = moves;
    st.counters["cascades"] = cascades;
    g.Shot("puzzle_cascade");
    ReportMemory(st);
}
void Puzzle_Cascade(benchmark::State& st) { Cascade(st, TheGame()); }

// The same in a game of its own (one game at a time: the one before quits).
void CascadeIn(benchmark::State& st, bool full, int desktopWidth, int desktopHeight) {
    if (TheGame().driver) TheGame().driver.reset();
    Game game(full, desktopWidth, desktopHeight);
    Cascade(st, game);
    if (game.driver) {
        D3DInterface* d3d = game.driver->App().GetDisplay();
        if (d3d) st.counters["back_buffer_width"] = d3d->mDisplayWidth;
        game.driver.reset();
    }
}
void Cascade_Window800(benchmark::State& st) { CascadeIn(st, false, 0, 0); }
void Cascade_Full1080(benchmark::State& st) { CascadeIn(st, true, 1920, 1080); }

// The median of the runs whose names start with `name`.
double MedianOf(const RatioReporter& reporter, const std::string& name) {
    std::vector<double> times;
    for (const auto& [run, time] : reporter.times)
        if (run.rfind(name, 0) == 0 && time > 0) times.push_back(time);
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

void Title_Played(benchmark::State& st) { Frames(st, Stage::Title, false); }
void Title_Redrawn(benchmark::State& st) { Frames(st, Stage::Title, true); }
void Garden_Played(benchmark::State& st) { Frames(st, Stage::Garden, false); }
void Garden_Redrawn(benchmark::State& st) { Frames(st, Stage::Garden, true); }
void Puzzle_Played(benchmark::State& st) { Frames(st, Stage::Puzzle, false); }
void Puzzle_Redrawn(benchmark::State& st) { Frames(st, Stage::Puzzle, true); }
void FullGarden_Played(benchmark::State& st) {
    Frames(st, Stage::FullGarden, false);
    st.counters["items"] = TheGame().mItems;
}
void FullGarden_Redrawn(benchmark::State& st) { Frames(st, Stage::FullGarden, true); }
void Shop_Played(benchmark::State& st) { Frames(st, Stage::Shop, false, 400, 540); }
void Shop_Redrawn(benchmark::State& st) { Frames(st, Stage::Shop, true, 400, 540); }
void Screensaver_Played(benchmark::State& st) { Frames(st, Stage::Screensaver, false); }
void Screensaver_Redrawn(benchmark::State& st) { Frames(st, Stage::Screensaver, true); }

}  // namespace

// In this order: the game moves from one screen to the next.
BENCHMARK(Title_Played)->Unit(benchmark::kMicrosecond);
BENCHMARK(Title_Redrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(Garden_Played)->Unit(benchmark::kMicrosecond);
BENCHMARK(Garden_Redrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(Puzzle_Played)->Unit(benchmark::kMicrosecond);
BENCHMARK(Puzzle_Redrawn)->Unit(benchmark::kMicrosecond);
// A fixed count of updates, so that several cascades are timed on a loaded machine too.
BENCHMARK(Puzzle_Cascade)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(FullGarden_Played)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullGarden_Redrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(Shop_Played)->Unit(benchmark::kMicrosecond);
BENCHMARK(Shop_Redrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(Screensaver_Played)->Unit(benchmark::kMicrosecond);
BENCHMARK(Screensaver_Redrawn)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::string(argv[k]) == "--full") gFullScreen = true;
    benchmark::Initialize(&argc, argv);
    // Window and full screen take turns, so that a change in the machine's
    // load falls on both.
    for (int k = 1; k <= 3; ++k) {
        benchmark::RegisterBenchmark(("Cascade_Window800/run:" + std::to_string(k)).c_str(), Cascade_Window800)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(600);
        benchmark::RegisterBenchmark(("Cascade_Full1080/run:" + std::to_string(k)).c_str(), Cascade_Full1080)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(600);
    }
    RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (gLoadSeconds >= 0)
        std::printf("\nall content read %.2f s after the game started (headless, the intro screens running)\n",
                    gLoadSeconds);
    double window = MedianOf(reporter, "Cascade_Window800/"), full = MedianOf(reporter, "Cascade_Full1080/");
    if (window > 0 && full > 0)
        std::printf("\npuzzle during cascades, main-thread time per update, full screen 1920 x 1080 / window "
                    "800 x 600 (medians of 3 runs each): %.2f\n",
                    full / window);
    if (TheGame().driver) TheGame().driver->Quit();
    benchmark::Shutdown();
    return 0;
}
