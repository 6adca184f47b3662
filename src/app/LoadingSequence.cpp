/*
 * Builds the ordered lists of loading steps and works out the total the loading bar counts
 * towards. Steps are closures that Run calls one after another; most reading happens in the
 * constructors of short-lived reader objects. The closures keep the raw host pointer, so the host
 * must outlive the sequence.
 */
#include "app/LoadingSequence.h"

#include "app/LoadingHost.h"
#include "app/LogFile.h"
#include "app/ValueReloader.h"
#include "anim/AnimationStats.h"
#include "data/AssetLoader.h"
#include "data/Assets.h"
#include "data/Constants.h"
#include "data/Fonts.h"
#include "data/GameStats.h"
#include "data/MyLocalization.h"
#include "data/Parser.h"
#include "data/ProfileManager.h"
#include "data/PuzzleStats.h"

namespace {

// Without a loader the step simply goes uncounted.
void Advance(LoadingHost* host) {
    if (AssetLoader* loader = host->GetAssetLoader()) loader->AdvanceLoadingProgress();
}

// A reader that counts one step once it has read its file.
template <class Reader>
std::function<void()> ReadThenAdvance(LoadingHost* host) {
    return [host] {
        Reader reader;
        Advance(host);
    };
}

} // namespace

LoadingSequence LoadingSequence::GameSteps(LoadingHost* host) {
    LoadingSequence s(host);
    // The readers count their own items.
    s.Add("assets", [host] { Assets(false, host->GetAssetLoader()); });
    // Follows the assets step so that sounds just loaded get the current volumes.
    s.Add("volumes", [host] { host->ReapplyVolumes(); });
    s.Add("fonts", [host] { Fonts(false, host->GetAssetLoader()); });
    s.Add("constants", [] {
        Constants();
        ValueReloader::Remember("constants.xml");
    });
    // Matches the final 1 in CountLoadingTotal.
    s.Add("own step", [host] { Advance(host); });
    s.Add("scripts", [host] { AnimationStats(false, host->GetAssetLoader()); });
    s.Add("log", [host] {
        OpenLog(host->GetProductName());
        WriteLog("Started Game", true);
    });
    return s;
}

LoadingSequence LoadingSequence::MyGameSteps(LoadingHost* host) {
    LoadingSequence s(host);
    s.Add("puzzles", ReadThenAdvance<PuzzleStats>(host));
    s.Add("game definitions", ReadThenAdvance<GameStats>(host));
    s.Add("profiles", ReadThenAdvance<ProfileManager>(host));
    s.Add("localization", [host] {
        MyLocalization();
        ValueReloader::Remember("localization.xml");
        Advance(host);
    });
    return s;
}

// Passing true makes the readers count instead of load. The steps of MyGameSteps are not added
// here, so extraSteps has to cover them: 4 extra, 200 assets, 10 fonts and 30 scripts give 245.
int LoadingSequence::CountLoadingTotal(LoadingHost* host, int extraSteps, int assetCount) {
    int fonts = Fonts(true, host->GetAssetLoader()).mCount;
    int scripts = AnimationStats(true, host->GetAssetLoader()).GetCount();
    return extraSteps + assetCount + fonts + scripts + 1;
}

void LoadingSequence::Run() {
    for (const LoadingStep& step : mSteps) {
        // Quitting: the steps left are skipped.
        if (ReadingStopped()) return;
        step.mRun();
    }
}
