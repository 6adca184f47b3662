// The player's garden rebuilt from and saved to the profile, the tutorial
// garden's reports and blocks, the static garden's script words, decor
// purchases and unknown definitions.
#include "GardenFixture.h"

#include "garden/Animal.h"
#include "garden/Decor.h"
#include "garden/GardenManager.h"
#include "garden/Plant.h"
#include "garden/PlayGarden.h"
#include "garden/ShopTutorialInterface.h"
#include "garden/StaticGarden.h"
#include "garden/TutorialGarden.h"

#include <sstream>

namespace {

// Builds gardens from a saved item list and checks what they hold, show and write back to the
// profile. A test fills the list or loads scripts first, because a garden reads them as it is set
// up, and then plays the part of the shop, the mouse or the script. Writes pass through a counter,
// so a test can tell a save from a step that must leave the disk alone. Widgets are freed in two
// steps, removal and then the deferred deletion, and the saved list is compared after either one.
int gWrites = 0;
// Passes the data on to the real write, so the profile file still comes out whole. One save may
// take several writes, which is why the tests compare the count with zero and not with an exact
// number.
ssize_t CountingWrite(int fd, const void* data, size_t size) {
    ++gWrites;
    return ::write(fd, data, size);
}

using Items = std::vector<ProfileGardenItem>;

// Turns a list into one line, such as "plant:rose@300,400 ", so a failed comparison prints both
// lists in full and a wrong order shows as well as a wrong item. An empty list gives an empty
// string.
std::string Describe(const Items& items) {
    std::ostringstream out;
    for (const auto& item : items) out << item.type << ":" << item.name << "@" << item.x << "," << item.y << " ";
    return out.str();
}

class Variants : public GardenTest {
protected:
    // The counter is global and outlives a test, so it starts again from zero here, before a
    // garden can write.
    Variants() {
        gWrites = 0;
        plat::SetAtomicWriteFunctionForTesting(CountingWrite);
    }
    ~Variants() override {
        // The destructor body runs before the members are destroyed, so the gardens go while the
        // screen, tracker and toolbar they were given still exist.
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
    }
    // Returns a reference into the profile: a test assigns through it before the garden is built
    // and reads the result through it later.
    Items& Saved() { return GetCurrentProfile()->gardens["green"].items; }
    PlayGarden* MakePlayGarden() { return Add(new PlayGarden("green", &mScreen, &mTracker, &mToolbar, 0)); }

    GardenManager mScreen;
    GoalTrackerInterface mTracker;
    ToolbarInterface mToolbar;
};

TEST_F(Variants, RebuildFromTheProfileWritesNothingAndSavesInOrder) {
    // Mixed on purpose: the kinds are out of saving order, "tree" is no kind of item that comes
    // back, and the cat has a position that is not kept.
    Saved() = {{"plant", "rose", 300, 400},
               {"tree", "oak", 10, 10},
               {"decor", "fountain", 0, 0},
               {"animal", "cat", 5, 5},
               {"plant", "rose", 450, 400}};
    PlayGarden* garden = MakePlayGarden();
    EXPECT_EQ(gWrites, 0);
    EXPECT_FALSE(garden->mLoading);
    ASSERT_EQ(garden->mPlants.size(), 2u);
    EXPECT_EQ(garden->mPlants[0]->GetBodyX(), 300);
    EXPECT_EQ(garden->mPlants[1]->GetBodyX(), 450);
    ASSERT_EQ(garden->mAnimals.size(), 1u);
    EXPECT_EQ(garden->mAnimals[0]->mX, 15 + 100); // where its definition puts it
    // The list follows the garden's definition, not the saved items. The fountain was saved and
    // stands at level 1; the bench was not and stands at level 0.
    ASSERT_EQ(garden->mDecor.size(), 2u); // every decor of the garden
    EXPECT_EQ(garden->mDecor[0]->mLevel, 1);
    EXPECT_EQ(garden->mDecor[1]->mLevel, 0);
    // Two roses make 10, the cat 3 and the fountain 7. The bench is present but unbought, so it
    // adds nothing.
    EXPECT_EQ(garden->mPlantSpace, 10);
    EXPECT_EQ(garden->mAnimalSpace, 3);
    EXPECT_EQ(garden->mDecorSpace, 7);
    // The unbought bench still shows its old look.
    EXPECT_NE(garden->mDecor[1]->FindScriptWidget("object1"), nullptr);

    garden->SaveToProfile();
    EXPECT_GT(gWrites, 0);
    // Animals come first, then plants, then bought decor. The tree is gone, the bench is left out,
    // and the cat's 5,5 has become 0,0, while the two roses keep their places and their order.
    const Items expected = {{"animal", "cat", 0, 0},
                            {"plant", "rose", 300, 400},
                            {"plant", "rose", 450, 400},
                            {"decor", "fountain", 0, 0}};
    EXPECT_EQ(Describe(Saved()), Describe(expected));

    // Rebuilt once more from what was saved: the same garden.
    garden->Close();
    // The old garden must be really gone before the next is built. The check after it shows that
    // items torn down with their garden do not drop out of the saved list as sold ones do.
    mApp.DeleteDeferred();
    EXPECT_EQ(Describe(Saved()), Describe(expected));
    gWrites = 0;
    PlayGarden* again = MakePlayGarden();
    EXPECT_EQ(gWrites, 0);
    again->SaveToProfile();
    EXPECT_EQ(Describe(Saved()), Describe(expected));
    EXPECT_EQ(again->mPlantSpace, 10);
}

TEST_F(Variants, TheSavedFileHoldsTheItems) {
    PlayGarden* garden = MakePlayGarden();
    garden->SetShown(true);
    auto* plant = new Plant("rose");
    garden->AddWidget(plant);
    // Begin, move and end make up one placement; the plant counts from EndMove on.
    plant->BeginMove();
    plant->MoveTo(300, 400);
    plant->EndMove(); // counted in: saved at once
    // Reads the file from disk, not the profile in memory, so the test also covers the writer. The
    // match includes the order of the attributes and the spacing.
    std::ifstream in(GetProfilesFilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<garden-item type=\"plant\" name=\"rose\" x=\"300\" y=\"400\"/>"), std::string::npos);
    EXPECT_EQ(GetCurrentProfile()->garden, "green");
}

TEST_F(Variants, APlantMovedByThePlayerIsSavedAtItsNewPlace) {
    Saved() = {{"plant", "rose", 300, 400}};
    PlayGarden* garden = MakePlayGarden();
    Plant* plant = garden->mPlants[0];
    // The drag distance is added to the plant's place: 300 + 40 = 340 and 400 + 30 = 430.
    plant->MouseDown(0, 0, 1);
    plant->MouseDrag(40, 30);
    plant->MouseUp(40, 30, 1);
    EXPECT_EQ(Describe(Saved()), Describe({{"plant", "rose", 340, 430}}));
    // A drop where it cannot stand puts it back: nothing to write.
    gWrites = 0;
    plant->MouseDown(0, 0, 1);
    // Aims for y = 430 + 400 = 830, which the placement rules refuse.
    plant->MouseDrag(0, 400);
    plant->MouseUp(0, 400, 1);
    EXPECT_EQ(plant->GetBodyX(), 340);
    EXPECT_EQ(plant->GetBodyY(), 430);
    EXPECT_EQ(gWrites, 0);
    EXPECT_EQ(Describe(Saved()), Describe({{"plant", "rose", 340, 430}}));
}

TEST_F(Variants, UnpaidAndSoldItemsAreNotSaved) {
    PlayGarden* garden = MakePlayGarden();
    auto* placed = new Plant("rose");
    garden->AddWidget(placed);
    placed->BeginMove();
    placed->MoveTo(300, 400);
    placed->EndMove();
    // The shop carries a new plant around: not placed, not paid.
    auto* carried = new Plant("rose");
    garden->AddWidget(carried);
    carried->BeginMove();
    // There is no EndMove for this one, so it is a child of the garden during the save and must
    // still be passed over.
    carried->MoveTo(500, 450);
    auto* cat = new Animal("cat");
    garden->AddWidget(cat);
    cat->UpdateDuplicates();
    garden->SaveToProfile();
    EXPECT_EQ(Describe(Saved()), Describe({{"animal", "cat", 0, 0}, {"plant", "rose", 300, 400}}));
    // Selling takes the animal out of the saved garden before its refund.
    cat->StartSelling();
    EXPECT_EQ(Describe(Saved()), Describe({{"plant", "rose", 300, 400}}));
    // A plant thrown away leaves the saved garden as it leaves the garden.
    placed->Close();
    EXPECT_EQ(Describe(Saved()), "");
}

TEST_F(Variants, LeavingTheScreenSavesOnceAndKeepsTheItems) {
    Saved() = {{"plant", "rose", 300, 400}, {"animal", "cat", 0, 0}};
    PlayGarden* garden = MakePlayGarden();
    // Set back to zero after building, so the count covers the removal alone.
    gWrites = 0;
    mManager.RemoveWidget(garden);
    EXPECT_GT(gWrites, 0);
    // The list was filled with the plant first; finding the animal first shows that it was written
    // anew on leaving. The same check after the deletion shows that destroying the widgets changes
    // nothing more.
    EXPECT_EQ(Describe(Saved()), Describe({{"animal", "cat", 0, 0}, {"plant", "rose", 300, 400}}));
    mApp.DeleteDeferred();
    EXPECT_EQ(Describe(Saved()), Describe({{"animal", "cat", 0, 0}, {"plant", "rose", 300, 400}}));
}

TEST_F(Variants, UnknownDefinitionsStandEmptyWithoutCrashing) {
    Saved() = {{"plant", "ghost", 300, 400}, {"animal", "phantom", 0, 0}, {"decor", "mirage", 0, 0}};
    // Has to be added before the garden is built, since the decor list is taken from the
    // definition.
    gGardenDefs.At("green").mDecor.push_back("nowhere");
    PlayGarden* garden = MakePlayGarden();
    EXPECT_EQ(garden->mPlants.size(), 1u);
    EXPECT_EQ(garden->mAnimals.size(), 1u);
    EXPECT_EQ(garden->mAnimals[0]->mObject, nullptr);
    // Two known decors and "nowhere" make three. The saved "mirage" is not in the garden's
    // definition and adds no fourth.
    EXPECT_EQ(garden->mDecor.size(), 3u);
    Update(3);
    garden->RenderFrame(); // no frame picture: nothing
    EXPECT_EQ(garden->mFrameImage, nullptr);
}

// Keeps the reports of all three kinds in one list, so the test can check their order across kinds
// as well as their text.
class RecordingTutorial : public ShopTutorialInterface {
public:
    void PlantAdded(const std::string& name) override { mReports.push_back("plant " + name); }
    void AnimalAdded(const std::string& name) override { mReports.push_back("animal " + name); }
    void DecorAdded(const std::string& name) override { mReports.push_back("decor " + name); }
    std::vector<std::string> mReports;
};

TEST_F(Variants, TutorialGardenReportsItemsAndBlocksNames) {
    auto* garden = Add(new TutorialGarden("green", &mScreen, &mTracker, &mToolbar, 0));
    RecordingTutorial tutorial;
    garden->mTutorial = &tutorial;
    auto* plant = new Plant("rose");
    garden->AddWidget(plant);
    plant->BeginMove();
    plant->MoveTo(300, 400);
    plant->EndMove();
    garden->AddWidget(new Animal("cat"));
    ASSERT_TRUE(garden->mDecor[1]->Upgrade());
    EXPECT_EQ(tutorial.mReports, (std::vector<std::string>{"plant rose", "animal cat", "decor bench"}));
    EXPECT_TRUE(garden->MeetsRequirement("pond"));
    // Blocks are kept by name: freeing the pond leaves the hedge blocked until UnblockAll.
    garden->SetBlocked("pond", true);
    garden->SetBlocked("hedge", true);
    EXPECT_FALSE(garden->MeetsRequirement("pond"));
    garden->SetBlocked("pond", false);
    EXPECT_TRUE(garden->MeetsRequirement("pond"));
    garden->UnblockAll();
    EXPECT_TRUE(garden->MeetsRequirement("hedge"));
    // The tutorial is a local and dies at the end of this test, while the garden lives until the
    // fixture's destructor. The pointer is cleared so that nothing reports to a dead object during
    // the teardown.
    garden->mTutorial = nullptr;
}

TEST_F(Variants, StaticGardenFillsItselfFromItsScript) {
    // The two literals join into one document. The script carries the garden's name and must be
    // loaded before the garden is made.
    LoadScripts(R"(<animation name="green"><plant name="rose" x="10" y="20" z="450"/><animal name="cat"/>)"
                R"(<pause time="5"/></animation>)");
    auto* garden = Add(new StaticGarden("green"));
    // Holds without a single update: the steps before the first pause run as the garden is added.
    ASSERT_EQ(garden->mPlants.size(), 1u);
    Plant* plant = garden->mPlants[0];
    EXPECT_EQ(plant->GetBodyX(), 30); // picture 40 x 60: its centre
    EXPECT_EQ(plant->GetBodyY(), 50);
    // The depth comes from the script's z, not from y, and the scale follows that depth.
    EXPECT_EQ(plant->mZOrder, 450);
    EXPECT_DOUBLE_EQ(plant->mScale, garden->GetScaleAt(450));
    EXPECT_EQ(garden->mAnimals.size(), 1u);
    EXPECT_FALSE(garden->MeetsRequirement("anything"));
    EXPECT_NE(garden->mFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE, 0);
    Update(10); // the script ends; the garden stays
    EXPECT_EQ(garden->mParent, &mManager);
}

TEST_F(Variants, BuyingADecorFadesInItsNewLookOnce) {
    // The splash lasts 30 updates and the introduction 100, so the 101 updates below take the test
    // past the end of both.
    LoadScripts(R"(<animation name="fountain_upgrade"><pause time="30"/></animation>)"
                R"(<animation name="introduce_decor"><pause time="100"/><persist/></animation>)");
    PlayGarden* garden = MakePlayGarden();
    garden->SetShown(true);
    Decor* fountain = garden->mDecor[0];
    // Kept for comparing addresses at the end. By then the widget may have been deleted, so it
    // must not be followed.
    DynamicWidget* old = fountain->FindScriptWidget("object1");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(garden->mDecorSpace, 0);
    ASSERT_TRUE(fountain->Upgrade());
    EXPECT_EQ(fountain->mLevel, 1);
    EXPECT_TRUE(garden->HasBoughtDecor("fountain"));
    EXPECT_EQ(garden->mDecorSpace, 7);
    DynamicWidget* top = fountain->FindScriptWidget("object2");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetOpacity(), 0.0);
    EXPECT_EQ(top->mParent, garden); // pieces live in the garden
    EXPECT_EQ(top->mZOrder, 401);
    DynamicWidget* splash = fountain->FindScriptWidget("upgrade");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->mParent, garden);
    ASSERT_NE(fountain->GetCurrentScript(), nullptr);
    EXPECT_EQ(fountain->GetCurrentScript()->mName, "introduce_decor");
    Update(101);
    EXPECT_EQ(fountain->FindScriptWidget("upgrade"), nullptr); // its script ended
    EXPECT_EQ(garden->mDecor.size(), 2u); // the decor itself stays
    EXPECT_DOUBLE_EQ(top->GetOpacity(), 1.0);
    // The old look faded out and went.
    for (Widget* child : garden->mWidgets) EXPECT_NE(child, old);
    // Nothing beyond the last look: refused, counted once.
    EXPECT_FALSE(fountain->Upgrade());
    // A refused purchase leaves the level at 1 and the space at 7, not 14.
    EXPECT_EQ(fountain->mLevel, 1);
    EXPECT_EQ(garden->mDecorSpace, 7);
    // The test makes no call to SaveToProfile; the purchase itself brought the item into the list.
    EXPECT_EQ(Describe(Saved()), Describe({{"decor", "fountain", 0, 0}}));
}

TEST_F(Variants, ADecorWithAnEmptyOldLookShowsNothingUntilBought) {
    // Changes the shared definition, so it has to happen before the garden reads it.
    gDecorDefs.At("bench").mStates[0].clear();
    PlayGarden* garden = MakePlayGarden();
    Decor* bench = garden->mDecor[1];
    EXPECT_EQ(bench->FindScriptWidget("object1"), nullptr);
    ASSERT_TRUE(bench->Upgrade());
    EXPECT_NE(bench->FindScriptWidget("object1"), nullptr);
    EXPECT_NE(bench->FindScriptWidget("object2"), nullptr);
}

} // namespace
