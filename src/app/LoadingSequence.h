#pragma once
// The game's data files, read in order on the loading thread, each step
// advancing the loading bar. The first assets pass (intro and persistent
// groups) runs on the main thread at start-up and is not part of it.
#include <functional>
#include <string>
#include <vector>

class LoadingHost;

struct LoadingStep {
    std::string mName;
    std::function<void()> mRun;
};

class LoadingSequence {
public:
    // The framework game's steps: game-group assets, volumes, fonts,
    // constants, one step of its own, scripts, the log.
    static LoadingSequence GameSteps(LoadingHost* host);
    // This game's files after those: puzzles, game definitions, profiles,
    // localized texts, one step each.
    static LoadingSequence MyGameSteps(LoadingHost* host);

    // The loading total: the extra steps, the game group's items, the fonts
    // and scripts (counted here by their readers' counting passes) and the
    // framework's own step.
    static int CountLoadingTotal(LoadingHost* host, int extraSteps, int assetCount);

    void Run();
    const std::vector<LoadingStep>& Steps() const { return mSteps; }

private:
    explicit LoadingSequence(LoadingHost* host) : mHost(host) {}
    void Add(const std::string& name, std::function<void()> run) { mSteps.push_back({name, std::move(run)}); }

    LoadingHost* mHost;
    std::vector<LoadingStep> mSteps;
};
