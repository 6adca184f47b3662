/*
 * Builds the global tables, the temporary folder, the profile and the widget manager that a garden
 * reads, and takes them down after a test. The work is done in GardenTest's constructor, so a
 * derived fixture can already build a garden in its own. Widgets handed over for deletion wait in
 * GardenTestApp and are freed after a frame or during teardown, not in the middle of a call. The
 * recorders take the place of the goal tracker and the toolbar and keep what they were told for
 * tests to compare. Definitions and pictures are shared by raw pointer or by name, so widgets have
 * to go before them.
 */
#pragma once
// A small world for the garden tests: one garden type and garden with
// plants, animals and decor defined in the tables, pictures of known sizes,
// a temporary profiles folder with one player, scripts read from small
// animations.xml texts, and a widget manager the gardens are added to.
#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileHost.h"
#include "data/ProfileManager.h"
#include "display/Image.h"
#include "garden/Garden.h"
#include "garden/GoalTrackerInterface.h"
#include "garden/ToolbarInterface.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class GardenTestApp : public WidgetApp {
public:
    // Frees what is still queued when the app goes, so a widget deferred after the last frame does
    // not leak.
    ~GardenTestApp() override { DeleteDeferred(); }
    void DeferDelete(Widget* widget) override { mDeferred.push_back(widget); }
    void PlaySound(int) override {}
    void CopyToClipboard(const std::string&) override {}
    std::string GetClipboardText() override { return {}; }
    void SetCursorType(int) override {}
    int GetCursorType() const override { return 0; }
    bool AllowHighChars() const override { return true; }
    int GetAppWidth() const override { return 800; }
    int GetAppHeight() const override { return 600; }
    bool StepApp() override { return false; }
    void KillDialogById(int) override {}
    DialogListener* GetDialogListener() override { return nullptr; }
    Font* CreateSysFont(const std::string&, int, bool) override { return nullptr; }
    void DeleteDeferred() {
        while (!mDeferred.empty()) {
            // Deleting a widget may queue more widgets through DeferDelete. Swapping the list out
            // first keeps that push_back from invalidating the loop below, and the outer loop
            // repeats until nothing new arrives.
            std::vector<Widget*> widgets;
            widgets.swap(mDeferred);
            for (Widget* widget : widgets) delete widget;
        }
    }
    std::vector<Widget*> mDeferred;
};

class GardenProfileHost : public ProfileHost {
public:
    bool IsScreensaverMode() override { return false; }
    bool ReadScreensaverProfile(int&) override { return false; }
    void SetPlayerName(const std::string&) override {}
};

class RecordingGoalTracker : public GoalTrackerInterface {
public:
    void Update() override { ++mUpdates; }
    // The amounts are kept one by one instead of summed, so a single refund of 100 differs from
    // two of 50.
    void AddMoney(int amount) override { mMoney.push_back(amount); }
    int mUpdates = 0;
    std::vector<int> mMoney;
};

// A toolbar that remembers what the garden asked of it.
class RecordingToolbar : public ToolbarInterface {
public:
    // Counted apart from mCalls, so refreshes do not disturb tests that compare the exact list of
    // calls.
    void Refresh() override { ++mRefreshes; }
    // The flag becomes part of the text, so one comparison of mCalls checks order and arguments
    // together.
    void ShowPanels(bool force) override { mCalls.push_back(force ? "show-forced" : "show"); }
    void HidePanels(bool hold) override { mCalls.push_back(hold ? "hide-held" : "hide"); }
    // The name is only noted and no script is run, so panels do not change as a result.
    void PlayNextScriptByName(const std::string& name) override { mCalls.push_back("play " + name); }
    void ScriptFinished() override {}
    using ToolbarInterface::RegisterWidget;
    int mRefreshes = 0;
    std::vector<std::string> mCalls;
};

class GardenTest : public ::testing::Test {
protected:
    // Band: close (0, 800, 400, 600), far (200, 600, 200, 300); limits 50
    // and 700; scales 1 at the front, 0.5 at the back.
    static constexpr int kFar = 300;
    static constexpr int kClose = 600;

    GardenTest() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tess-garden-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so tmpl holds the real, unique folder
        // name only after the call.
        if (mkdtemp(tmpl.data())) mFolder = tmpl;
        plat::SetGameFolder(mFolder.string());
        // A fixed seed makes random choices repeat from run to run.
        plat::SharedRandom().Seed(12345);
        // The tables are global and may still hold entries from another test, so they are emptied
        // before being filled as well as afterwards.
        ClearTables();
        SetProfileHost(&mProfileHost);
        SetProfilesFolder((mFolder / "profiles").string());
        gProfiles.assign(kProfileSlots, Profile());
        gSelectedProfile = -1;
        { ProfileManager read; } // no file yet: the profiles count as read
        // The new profile becomes the current one, which the next line relies on when it sets the
        // money.
        CreateProfile("Ada");
        GetCurrentProfile()->money = 1000;

        gInts.Set("trash-distance", 40);
        gInts.Set("min-idle-interval", 2);
        gInts.Set("max-idle-interval", 4);
        gInts.Set("min-acquire-distance", 60);

        GardenTypeDef& type = gGardenTypeDefs.At("meadow");
        type.mName = "meadow";
        // The fields run left, right, top, bottom. The two bottoms, 600 here and 300 in the far
        // rectangle, are the depths kClose and kFar and must change together with them.
        type.mCloseRect = {0, 800, 400, 600};
        type.mFarRect = {200, 600, 200, 300};
        type.mCloseScale = 1.0;
        type.mFarScale = 0.5;
        type.mLeft = 50;
        type.mRight = 700;
        GardenDef& garden = gGardenDefs.At("green");
        garden.mName = "green";
        // This copies the type, so it must already be complete. A test that wants another band
        // changes mType of the garden's definition, not the entry in gGardenTypeDefs.
        garden.mType = type;
        garden.mPlantThresholds[0] = 10;
        garden.mPlantThresholds[1] = 20;
        garden.mPlantThresholds[2] = 30;
        // Decor is listed by hand because DefineDecor does not touch the garden, whereas
        // DefinePlant and DefineAnimal add their names to "green" themselves.
        garden.mDecor = {"fountain", "bench"};

        // The base is measured in the unscaled 40 by 60 picture: x 10 to 30 and y 50 to 60, a
        // strip 20 wide at the foot of the plant.
        DefinePlant("rose", 40, 60, {10, 30, 50, 60}, 5, 100);
        DefineDecor("fountain", 7, 300);
        DefineDecor("bench", 2, 50);
        DefineAnimal("cat", 200, 3, 2);
    }

    ~GardenTest() override {
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
        // Drops a write function that a test may have installed, so it cannot affect the next one.
        plat::SetAtomicWriteFunctionForTesting(nullptr);
        // mProfileHost is a member and is about to be destroyed, so the global pointer to it is
        // cleared first.
        SetProfileHost(nullptr);
        SetProfilesFolder("");
        gProfiles.assign(kProfileSlots, Profile());
        gSelectedProfile = -1;
        ClearTables();
        for (Image* image : mImages) delete image;
        plat::SetGameFolder("");
        std::error_code ec;
        // The overload with an error code reports failure without throwing, as an exception must
        // not leave a destructor.
        std::filesystem::remove_all(mFolder, ec);
    }

    static void ClearTables() {
        {
            // gScripts is cleared while the table mutex is held; the lock ends with the block,
            // before the other tables are cleared.
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        gGardenTypeDefs.Clear();
        gGardenDefs.Clear();
        gPlantDefs.Clear();
        gAnimalDefs.Clear();
        gDecorDefs.Clear();
        gImages.Clear();
        gInts.Clear();
    }

    // mImages owns the picture, so callers must not delete it. Using a name twice changes the
    // table entry, but the earlier picture lives until teardown and pointers to it stay valid. The
    // width covers all columns: 60 with 3 columns gives cels 20 wide.
    Image* MakeImage(const std::string& name, int w, int h, int cols = 1) {
        auto* image = new Image(nullptr);
        const std::vector<uint32_t> opaque(size_t(w) * h, 0xFF408040u);
        image->SetBits(opaque.data(), w, h, true, false);
        image->mCelCols = cols;
        mImages.push_back(image);
        gImages.Set(name, image);
        return image;
    }

    PlantDef& DefinePlant(const std::string& name, int w, int h, EdgeRect base, int size, int cost,
                          bool sway = true) {
        PlantDef& def = gPlantDefs.At(name);
        def.mName = name;
        def.mImage = MakeImage(name, w, h);
        def.mBase = base;
        def.mSize = size;
        def.mCost = cost;
        def.mScale = true;
        def.mSway = sway;
        gGardenDefs.At("green").mPlants.push_back(name);
        return def;
    }

    DecorDef& DefineDecor(const std::string& name, int size, int cost) {
        DecorDef& def = gDecorDefs.At(name);
        def.mName = name;
        def.mSize = size;
        def.mCost = cost;
        // State 0 is the decor as it is found and state 1 the bought one: a fountain in state 0
        // does not count as bought, while one in state 1 is refused as a duplicate.
        def.mStates.resize(2);
        def.mStates[0].push_back({MakeImage(name + "_old", 20, 20), 10, 10, 400});
        def.mStates[1].push_back({MakeImage(name + "_new", 30, 30), 10, 10, 400});
        def.mStates[1].push_back({MakeImage(name + "_top", 10, 10), 15, 5, 401});
        return def;
    }

    AnimalDef& DefineAnimal(const std::string& name, int cost, int size, int limit) {
        AnimalDef& def = gAnimalDefs.At(name);
        def.mName = name;
        def.mPrefix = name;
        def.mParts = {"body", "tail"};
        def.mCost = cost;
        def.mSize = size;
        def.mLimit = limit;
        def.mScale = 1.0;
        def.mX = 100;
        def.mY = 450;
        def.mZ = 450;
        // The picture names join the prefix and a part name, such as "cat_body", and must follow
        // mPrefix and mParts. The first part's size, 30 by 20, also decides where the animal
        // stands.
        MakeImage(name + "_body", 30, 20);
        MakeImage(name + "_tail", 10, 10);
        gGardenDefs.At("green").mAnimals.push_back(name);
        return def;
    }

    // Reads the scripts of an animations.xml body.
    void LoadScripts(const std::string& body) {
        std::filesystem::create_directories(mFolder / "properties");
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before AnimationStats reads it.
        std::ofstream(mFolder / "properties" / "animations.xml", std::ios::binary)
            << "<animations>" << body << "</animations>";
        AnimationStats stats(false);
        ASSERT_EQ(stats.GetResult(), ParseResult::Read);
    }

    template <class G>
    G* Add(G* garden) {
        // From here on the fixture's teardown disposes of the garden through the manager, so a
        // test must not delete it.
        mManager.AddWidget(garden);
        return garden;
    }

public:
    // Runs n frames, each with the whole-number update, then the fractional one with a step of 1.
    // Closed widgets are freed only after both, so neither pass meets a deleted widget.
    void Update(int n = 1) {
        for (int i = 0; i < n; ++i) {
            mManager.UpdateFrame();
            mManager.UpdateFrameF(1.0f);
            mApp.DeleteDeferred();
        }
    }

protected:

    std::filesystem::path mFolder;
    std::vector<Image*> mImages;
    GardenProfileHost mProfileHost;
    GardenTestApp mApp;
    // Declared after mApp, so it is destroyed before the app it points to.
    WidgetManager mManager{&mApp};
};
