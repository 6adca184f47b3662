#pragma once
// A garden screen for the front-end popups: gardens of a given picture
// size, a goal tracker that books money into the profile, and the notices
// and reasons it was asked to show recorded.
#include "FrontEndFixture.h"

#include "data/GameStats.h"
#include "data/GardenDef.h"
#include "garden/ActiveGarden.h"
#include "garden/GoalTrackerInterface.h"
#include "garden/InteractiveMenu.h"

#include <memory>
#include <vector>

class TestGarden : public ActiveGarden {
public:
    TestGarden(const std::string& name, GardenManager* manager, GoalTrackerInterface* tracker, int index)
        : ActiveGarden(name, manager, tracker, nullptr, index) {}
    bool MeetsRequirement(const std::string&) override { return true; }
};

class ProfileMoney : public GoalTrackerInterface {
public:
    void AddMoney(int amount) override {
        if (ProfileState* profile = GetCurrentProfile()) profile->money += amount;
        ++mBookings;
    }
    void Update() override { ++mUpdates; }
    int mBookings = 0;
    int mUpdates = 0;
};

class TestScreen : public InteractiveMenu {
public:
    GoalTrackerInterface* GetGoalTracker() override { return &mMoney; }
    void ShowReasons(const std::vector<std::string>& keys) override { mReasons.push_back(keys); }
    void ShowNotice(const std::string& text, int) override { mNotices.push_back(text); }
    void AddTestGarden(Garden* garden) { AddGarden(garden); }

    ProfileMoney mMoney;
    std::vector<std::vector<std::string>> mReasons;
    std::vector<std::string> mNotices;
};

class GardenScreenTest : public FrontEndTest {
protected:
    // Playable gardens "g0", "g1", ... on pictures of width x height, the
    // first `unlocked` of them unlocked for the selected player in slot 0.
    TestScreen* MakeScreen(int count, int unlocked, int width = 80, int height = 60) {
        gProfiles[0].name = "Ann";
        SelectProfile(0);
        gPlayableGardens.clear();
        mPicture.Create(std::max(1, width), std::max(1, height));
        auto* screen = new TestScreen();
        for (int i = 0; i < count; ++i) {
            std::string name = "g" + std::to_string(i);
            gPlayableGardens.push_back(name);
            GardenDef& def = gGardenDefs.At(name);
            def.mName = name;
            def.mImage = width > 0 && height > 0 ? &mPicture : nullptr;
            gProfiles[0].state.gardens[name].unlocked = i < unlocked;
            screen->AddTestGarden(new TestGarden(name, screen, &screen->mMoney, i));
        }
        gProfiles[0].state.garden = "g0";
        gProfiles[0].state.screensaverGarden = "g0";
        mApp.AddDialog(screen);
        return screen;
    }
    void TearDown() override {
        FrontEndTest::TearDown();
        for (const std::string& name : gPlayableGardens) gGardenDefs.At(name).mImage = nullptr;
        gPlayableGardens.clear();
    }
    Image mPicture;
};
