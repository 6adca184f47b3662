// The default gardens run by the real garden classes: the pictures take the
// sizes of the baked PNGs, the definitions and scripts are the assembled data
// files, and a player fills every garden up to gold through the placement
// rules; flying animals fly and rest; the puzzle backdrops fill themselves.
#include "anim/AnimationStats.h"
#include "data/Constants.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileHost.h"
#include "data/ProfileManager.h"
#include "display/Image.h"
#include "garden/Animal.h"
#include "garden/FlyingAnimal.h"
#include "garden/GardenManager.h"
#include "garden/GoalTrackerInterface.h"
#include "garden/Plant.h"
#include "garden/PlayGarden.h"
#include "garden/StaticGarden.h"
#include "garden/ToolbarInterface.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"
#include "data/DataTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace {

namespace fs = std::filesystem;
// Plays the default gardens with the real classes but without a window. The fixture loads the
// game's definitions and scripts, gives every picture it can read a blank image of the right size,
// and puts the profiles into a temporary folder. A garden is built from saved items and handed to
// the widget manager, then driven by Update, one frame at a time. Between gardens a test removes
// the widgets and runs the deferred deletion, so the next garden starts on an empty manager.
const fs::path kGame = fs::path(TESS_GAME_DIR);

// Supplies the 800 by 600 size and a working deletion queue; the other services do nothing or
// return a plain answer.
class PlayApp : public WidgetApp {
public:
    // The fixture declares the widget manager after this app, so the manager is destroyed first
    // and this call frees whatever is still queued.
    ~PlayApp() override { DeleteDeferred(); }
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
            std::vector<Widget*> widgets;
            // The batch is swapped out before deleting, because a widget's destructor may queue
            // more widgets. They land in the emptied list, and the outer loop takes them in its
            // next round.
            widgets.swap(mDeferred);
            for (Widget* widget : widgets) delete widget;
        }
    }
    std::vector<Widget*> mDeferred;
};

// Answers as a normal game run, so the profiles come from the folder set by the fixture.
class PlayProfileHost : public ProfileHost {
public:
    bool IsScreensaverMode() override { return false; }
    bool ReadScreensaverProfile(int&) override { return false; }
    void SetPlayerName(const std::string&) override {}
};

// Every picture of assets.xml as a blank image of its baked size and cel grid.
class PictureSizes : public Parser {
public:
    void StartElement(const std::string& name) override {
        if (name != "image") return;
        fs::path png = kGame / GetAttribute("path") / (GetAttribute("name") + ".png");
        std::ifstream in(png, std::ios::binary);
        // The first 24 bytes of a PNG are enough: an 8-byte signature, 8 bytes of chunk header,
        // then the width at 16 and the height at 20. The pixels are not decoded.
        unsigned char header[24] = {};
        // A missing or shorter file gets no image, so looking up its name finds none.
        if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return;
        // PNG numbers have their highest byte first: 00 00 03 20 is 3 * 256 + 32 = 800.
        auto word = [&](int at) { return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 | header[at + 3]; };
        auto* image = new Image(nullptr);
        image->Create(word(16), word(20));
        image->mCelCols = GetIntAttribute("cols", 1);
        image->mCelRows = GetIntAttribute("rows", 1);
        // This list is what the fixture deletes the images through; gImages is emptied before
        // that.
        mImages.push_back(image);
        gImages.Set(GetAttribute("name"), image);
    }
    std::vector<Image*> mImages;
};

class GardenPlayTest : public ::testing::Test {
protected:
    GardenPlayTest() {
        // mkdtemp replaces the X characters in the string itself, so it needs a writable copy, and
        // the folder's real name is read from it afterwards.
        std::string tmpl = (fs::temp_directory_path() / "tess-gardenplay-XXXXXX").string();
        if (mkdtemp(tmpl.data())) mFolder = tmpl;
        plat::SetGameFolder(kGame.string());
        // A fixed seed makes the flights below repeat from run to run.
        plat::SharedRandom().Seed(2024);
        // The tables are global, so anything left by an earlier test has to go before loading.
        Clear();
        mPictures.Load("assets.xml");
        { Constants constants; }
        { GameStats game; }
        { AnimationStats scripts(false); }
        SetProfileHost(&mProfileHost);
        SetProfilesFolder((mFolder / "profiles").string());
        // Empties the slots and the selection in memory before the profiles are read from the new
        // folder. CreateProfile then supplies the current profile that the next line relies on.
        gProfiles.assign(kProfileSlots, Profile());
        gSelectedProfile = -1;
        { ProfileManager read; }
        CreateProfile("Tess");
        GetCurrentProfile()->money = 1000000;
    }
    ~GardenPlayTest() override {
        // Widgets go first, while the definitions, images and profile they use still exist. Clear
        // then drops the tables, and after that the images can be deleted.
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
        SetProfileHost(nullptr);
        SetProfilesFolder("");
        gProfiles.assign(kProfileSlots, Profile());
        gSelectedProfile = -1;
        Clear();
        for (Image* image : mPictures.mImages) delete image;
        plat::SetGameFolder("");
        std::error_code ec;
        // The form with an error code does not throw when the folder cannot be removed, which
        // matters in a destructor.
        fs::remove_all(mFolder, ec);
    }
    static void Clear() {
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        ClearGameDefinitions();
        gImages.Clear();
        gInts.Clear();
        gDoubles.Clear();
    }
    void Update(int n) {
        for (int i = 0; i < n; ++i) {
            mManager.UpdateFrame();
            mManager.UpdateFrameF(1.0f);
            // Deleting comes after both update calls, so a widget that closes itself during a
            // frame is not freed while the manager is still working through it.
            mApp.DeleteDeferred();
        }
    }
    // A garden whose saved items are every animal up to its limit and every decor.
    PlayGarden* FullGarden(const std::string& name) {
        GardenDef def;
        EXPECT_TRUE(gGardenDefs.Find(name, def));
        ProfileGarden& saved = GetCurrentProfile()->gardens[name];
        // A garden may have written its own items here before, so the list starts empty.
        saved.items.clear();
        for (const auto& a : def.mAnimals) {
            AnimalDef animal;
            gAnimalDefs.Find(a, animal);
            // A limit of 3 gives three entries. The position stays 0,0, as an animal stands where
            // its definition puts it.
            for (int i = 0; i < animal.mLimit; ++i) saved.items.push_back({"animal", a, 0, 0});
        }
        for (const auto& d : def.mDecor) saved.items.push_back({"decor", d, 0, 0});
        // Made after the saved list is complete, since the garden is filled from it. Once added it
        // belongs to the manager, and the returned pointer is good until the widgets are removed.
        auto* garden = new PlayGarden(name, &mScreen, &mTracker, &mToolbar, 0);
        mManager.AddWidget(garden);
        garden->SetShown(true);
        return garden;
    }

    fs::path mFolder;
    PictureSizes mPictures;
    PlayProfileHost mProfileHost;
    PlayApp mApp;
    WidgetManager mManager{&mApp};
    GardenManager mScreen;
    GoalTrackerInterface mTracker;
    ToolbarInterface mToolbar;
};

TEST_F(GardenPlayTest, EveryGardenCanBeFilledToGoldThroughThePlacementRules) {
    ASSERT_GE(gPlayableGardens.size(), 4u);
    for (const auto& name : gPlayableGardens) {
        SCOPED_TRACE(name);
        PlayGarden* garden = FullGarden(name);
        Update(2);
        // Both trophies come from the saved items alone; the plants still have to be earned below.
        EXPECT_EQ(garden->GetAnimalTrophy(), gold);
        EXPECT_EQ(garden->GetDecorTrophy(), gold);
        // Plants, in shop order, wherever the rules let them stand.
        const GardenDef* def = garden->mDef;
        ASSERT_FALSE(def->mPlants.empty());
        // One plant is carried over the garden and left wherever it may stand.
        int placed = 0;
        Plant* carried = nullptr;
        // Sweeps the garden from far to near in steps of 16 down and 18 across, starting 40 above
        // the far edge of the ground. In a row x takes 20, 38 and so on up to 776. Both loops stop
        // as soon as gold is reached.
        for (int y = def->mType.mFarRect.mBottom - 40; y < 640 && garden->GetPlantTrophy() < gold; y += 16) {
            for (int x = 20; x < 790 && garden->GetPlantTrophy() < gold; x += 18) {
                if (!carried) {
                    // Takes the kinds in turn: with three kinds, the fifth plant (placed = 4) is
                    // kind 1. The count moves on after a successful placement, so one plant is
                    // tried at spot after spot until it fits.
                    carried = new Plant(def->mPlants[size_t(placed) % def->mPlants.size()]);
                    garden->AddWidget(carried);
                    carried->BeginMove();
                }
                carried->MoveTo(x, y);
                // EndMove is called where the plant may stand, so the drop is not refused and the
                // pointer can be let go.
                if (carried->IsInsideBounds()) {
                    carried->EndMove();
                    carried = nullptr;
                    ++placed;
                }
            }
        }
        // The last plant may not have found a place. It is taken away so that nothing is left half
        // carried.
        if (carried) carried->Close();
        EXPECT_EQ(garden->GetPlantTrophy(), gold) << "only " << placed << " plants found room";
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
    }
}

TEST_F(GardenPlayTest, FlyingAnimalsRoamTheSkyAndRestOnTheirSpots) {
    for (const auto& name : gPlayableGardens) {
        SCOPED_TRACE(name);
        PlayGarden* garden = FullGarden(name);
        std::map<FlyingAnimal*, std::pair<int, int>> range; // lowest and highest x
        std::set<FlyingAnimal*> rested;
        // A long run, so that chance has time to bring every flyer across the sky and down to
        // rest.
        for (int step = 0; step < 60000; ++step) {
            Update(1);
            for (Animal* animal : garden->mAnimals) {
                // Null for animals that stay on the ground, which are skipped.
                auto* flyer = dynamic_cast<FlyingAnimal*>(animal);
                if (!flyer) continue;
                int x = flyer->mSelf->mX;
                // The first sighting enters x as both ends of the range; later calls find that
                // entry and leave it as it is. The next two lines widen it: 300, 120 and 410 give
                // 120 to 410, a span of 290.
                auto [it, fresh] = range.emplace(flyer, std::make_pair(x, x));
                it->second.first = std::min(it->second.first, x);
                it->second.second = std::max(it->second.second, x);
                if (flyer->mState == 2) rested.insert(flyer);
                // Checked after every update, so even a short trip more than 50 beyond the
                // picture's top or bottom fails.
                ASSERT_GE(flyer->mSelf->mY, -50) << animal->mDef->mName << " left the picture";
                ASSERT_LE(flyer->mSelf->mY, 650) << animal->mDef->mName << " left the picture";
            }
        }
        // Each playable garden must have at least one flyer, or the loop below would have nothing
        // to judge.
        ASSERT_FALSE(range.empty());
        for (const auto& [flyer, span] : range) {
            EXPECT_GT(span.second - span.first, 200) << flyer->mDef->mName << " hardly moves";
            EXPECT_TRUE(rested.count(flyer)) << flyer->mDef->mName << " never rested on a landing spot";
        }
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
    }
}

TEST_F(GardenPlayTest, PuzzleBackdropsFillThemselvesFromTheirScripts) {
    for (const auto& name : gPlayableGardens)
        for (const char* variant : {"1", "2"}) {
            std::string backdrop = name + variant;
            SCOPED_TRACE(backdrop);
            size_t plants = 0, animals = 0;
            for (const ScriptStep& step : FindScript(backdrop).mSteps) {
                // A comparison counts as 0 or 1, so these sums are the numbers of plant and animal
                // steps.
                plants += step.at("tag") == "plant";
                animals += step.at("tag") == "animal";
            }
            auto* garden = new StaticGarden(backdrop);
            mManager.AddWidget(garden);
            // Gives scripts with pauses time to reach their later steps. The equal counts then
            // show that every step made its item and that none has left again.
            Update(200);
            EXPECT_EQ(garden->mPlants.size(), plants);
            EXPECT_EQ(garden->mAnimals.size(), animals);
            // A plant stands at its picture's centre, inside the picture and on the ground band.
            const GardenTypeDef& type = garden->mDef->mType;
            for (Plant* plant : garden->mPlants) {
                EXPECT_GE(plant->mX, 0);
                EXPECT_LE(plant->mX, 800);
                // The depth, not y, is what places a plant on the ground band.
                EXPECT_GE(plant->mZOrder, type.mFarRect.mBottom);
                EXPECT_LE(plant->mZOrder, type.mCloseRect.mBottom);
            }
            mManager.RemoveAllWidgets(true, false);
            mApp.DeleteDeferred();
        }
}

} // namespace
