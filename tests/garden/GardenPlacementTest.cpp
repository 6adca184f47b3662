// Placing plants: depth and footprint, the overlap test against other
// plants and forbidden areas, dragging with the trash can, counting and
// the purchase refusals.
#include "GardenFixture.h"

#include "garden/Animal.h"
#include "garden/Decor.h"
#include "garden/GardenManager.h"
#include "garden/Plant.h"
#include "garden/PolygonIntersectionArea.h"

#include <algorithm>

namespace {

// A garden with interfaces the test can watch.
class TestGarden : public Garden {
public:
    TestGarden(GardenManager* manager, GoalTrackerInterface* tracker, ToolbarInterface* toolbar)
        : Garden("green", manager, tracker, toolbar) {}
    // With requirements out of the way, the purchase checks below depend on money, duplicates and
    // limits alone.
    bool MeetsRequirement(const std::string&) override { return true; }
};

class Placement : public GardenTest {
protected:
    Placement() {
        // The toolbar is a member of the fixture, so the widget manager must not delete it on
        // removal.
        mToolbar.mDeleteWhenRemoved = false;
        mGarden = Add(new TestGarden(&mScreen, &mTracker, &mToolbar));
    }
    // The garden's items talk to the toolbar as they leave: it goes first.
    ~Placement() override {
        // A test that never added the toolbar leaves it without a parent, and there is nothing to
        // remove.
        if (mToolbar.mParent) mToolbar.mParent->RemoveWidget(&mToolbar);
        // The base would do this too, but only after this class's members are gone. The garden
        // holds pointers to mScreen, mTracker and mToolbar, so it must be deleted while they still
        // exist.
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
    }

    // Goes through the same steps as a carried plant: EndMove is what counts its space. The garden
    // owns the plant, so the pointer is only for looking at it.
    Plant* Place(int x, int y, const std::string& name = "rose") {
        auto* plant = new Plant(name);
        mGarden->AddWidget(plant);
        plant->BeginMove();
        plant->MoveTo(x, y);
        plant->EndMove();
        return plant;
    }
    // Puts a trash can of 3 cels with its centre at (cx, cy) on the toolbar.
    DynamicWidget* AddTrash(int cx, int cy) {
        Image* lid = MakeImage("lid", 60, 20, 3);
        // A cel is 60 / 3 = 20 wide and 20 high, so the corner lies 10 left of and above the
        // wanted centre.
        auto* trash = new DynamicWidget(cx - 10, cy - 10, lid, 1.0);
        mToolbar.RegisterWidget("trash", trash);
        mManager.AddWidget(&mToolbar);
        return trash;
    }
    // Sets the remembered mouse position without sending an event. Tests that call a plant's mouse
    // methods directly need it, since the lid is judged by the manager's position.
    void MouseAt(int x, int y) {
        mManager.mLastMouseX = x;
        mManager.mLastMouseY = y;
    }

    GardenManager mScreen;
    RecordingGoalTracker mTracker;
    RecordingToolbar mToolbar;
    TestGarden* mGarden = nullptr;
};

TEST_F(Placement, DepthScaleAndFootprintSettleTogether) {
    Plant* plant = Place(300, 400);
    // depth = trunc(20 * scale + 400), scale = scale at that depth, five times.
    EXPECT_EQ(plant->mZOrder, 413);
    // The scale at depth 413 is 1 - 0.5 * 187 / 300 = 0.688. The depth from it is trunc(400 +
    // 13.77) = 413 again, so another round would change nothing.
    EXPECT_NEAR(plant->mScale, mGarden->GetScaleAt(413), 1e-12);
    // The base reaches 10 to either side of the picture's middle and from 20 to 30 below it.
    // Scaled and truncated, this gives 300 - 6.88 = 293, 300 + 6.88 = 306 and 400 + 20.65 = 420.
    EXPECT_EQ(plant->mFootprint.mLeft, 293);
    EXPECT_EQ(plant->mFootprint.mRight, 306);
    EXPECT_EQ(plant->mFootprint.mTop, 413);
    EXPECT_EQ(plant->mFootprint.mBottom, 420);
    EXPECT_DOUBLE_EQ(plant->GetScaleX(), plant->mScale);
    EXPECT_TRUE(plant->IsInsideBounds());
    EXPECT_TRUE(plant->mCounted);
    EXPECT_EQ(mGarden->mPlantSpace, 5);
    EXPECT_EQ(plant->FindScriptWidget("error"), nullptr);
}

TEST_F(Placement, PlantsBlockEachOtherButNotWhenTheyOnlyTouch) {
    Place(300, 400); // footprint 293..306
    auto* touching = new Plant("rose");
    mGarden->AddWidget(touching);
    touching->BeginMove();
    touching->MoveTo(313, 400); // 306..319: shares the edge x = 306
    EXPECT_EQ(touching->mFootprint.mLeft, 306);
    EXPECT_FALSE(mGarden->Overlaps(touching));
    EXPECT_TRUE(touching->IsInsideBounds());
    // The left edge becomes trunc(312 - 6.88) = 305, which lies inside the other plant's 293 to
    // 306.
    touching->MoveTo(312, 400); // one pixel into the other
    EXPECT_TRUE(mGarden->Overlaps(touching));
    EXPECT_FALSE(touching->IsInsideBounds());
    ASSERT_NE(touching->FindScriptWidget("error"), nullptr);
    EXPECT_TRUE(touching->FindScriptWidget("error")->mVisible);
    EXPECT_FALSE(touching->mCounted); // carried, not yet placed
}

TEST_F(Placement, AnimalsAndDecorNeverBlock) {
    mGarden->AddWidget(new Animal("cat"));
    mGarden->AddWidget(new Decor("fountain", 1));
    Plant* plant = Place(300, 400);
    // Only the plant is in the list of things that can block; the cat and the fountain never enter
    // it.
    EXPECT_EQ(mGarden->mPlaceables.size(), 1u);
    EXPECT_TRUE(plant->IsInsideBounds());
}

TEST_F(Placement, ForbiddenAreasCountOnlyWhenClockwise) {
    // Clockwise as seen on the screen, where y grows downwards: right, down, left. The square from
    // 250 to 350 and 350 to 450 holds the whole footprint of the plant placed below.
    const PolygonPoints clockwise = {{250, 350}, {350, 350}, {350, 450}, {250, 450}};
    PolygonPoints counter = clockwise;
    std::reverse(counter.begin(), counter.end());
    gGardenDefs.At("green").mInvalidAreas = {counter};
    Plant* plant = Place(300, 400);
    // The plant stands in the middle of the area, so only the order of the points lets it through.
    EXPECT_TRUE(plant->IsInsideBounds());
    gGardenDefs.At("green").mInvalidAreas = {counter, clockwise};
    // The plant has not moved. The areas are read from the definition at each check, so the change
    // shows at once.
    EXPECT_FALSE(plant->IsInsideBounds());
    // A forbidden area away from the footprint leaves it alone.
    gGardenDefs.At("green").mInvalidAreas = {{{500, 500}, {550, 500}, {550, 550}, {500, 550}}};
    EXPECT_TRUE(plant->IsInsideBounds());
}

TEST_F(Placement, DepthsOutsideTheBandAreRefused) {
    auto* plant = new Plant("rose");
    mGarden->AddWidget(plant);
    plant->BeginMove();
    plant->MoveTo(300, 100);
    // The depth would be 100 + 20 * 0.5 = 110. It is held one step behind the back of the band,
    // which keeps it close by but still outside.
    EXPECT_EQ(plant->mZOrder, kFar - 1);
    EXPECT_FALSE(plant->IsInsideBounds());
    plant->MoveTo(300, 700);
    EXPECT_EQ(plant->mZOrder, kClose + 1);
    EXPECT_FALSE(plant->IsInsideBounds());
    plant->MoveTo(20, 500); // left of the band
    // The depth settles at 517, within the band, but the footprint starts at trunc(20 - 8.62) =
    // 11, while the band's left edge at that depth is about 55.
    EXPECT_FALSE(plant->IsInsideBounds());
}

TEST_F(Placement, EqualDepthsDrawTheLastSetInFront) {
    Plant* a = Place(200, 400);
    Plant* b = Place(450, 400);
    Plant* front = Place(350, 500);
    auto& children = mGarden->mWidgets;
    // Position in the child list, which runs from back to front, so a smaller number is drawn
    // earlier.
    auto pos = [&](Widget* w) { return std::distance(children.begin(), std::find(children.begin(), children.end(), w)); };
    EXPECT_EQ(a->mZOrder, b->mZOrder);
    EXPECT_LT(pos(a), pos(b));
    EXPECT_LT(pos(b), pos(front));
    // Setting the same depth again is not ignored: it moves the plant behind its equals in the
    // list, and therefore in front of them on the screen.
    a->SetDepth(a->mZOrder);
    EXPECT_LT(pos(b), pos(a));
}

TEST_F(Placement, OnlySwayingPlantsRunTheSwayScripts) {
    LoadScripts(R"(<animation name="plant_still"><persist/></animation>)"
                R"(<animation name="plant_sway"><start-loop/><pause time="10"/><end-loop/></animation>)");
    // The last argument turns swaying off, although both scripts are loaded and could be found.
    DefinePlant("reed", 20, 40, {5, 15, 30, 40}, 1, 10, false);
    auto* reed = new Plant("reed");
    mGarden->AddWidget(reed);
    reed->BeginMove();
    reed->MoveTo(300, 400);
    reed->EndMove();
    // No script at all and a script without a name both count as nothing running.
    EXPECT_TRUE(reed->GetCurrentScript() == nullptr || reed->GetCurrentScript()->mName.empty());
    auto* rose = new Plant("rose");
    mGarden->AddWidget(rose);
    rose->BeginMove();
    ASSERT_NE(rose->GetCurrentScript(), nullptr);
    // A carried plant stands still; it starts to sway only once EndMove has put it down.
    EXPECT_EQ(rose->GetCurrentScript()->mName, "plant_still");
    rose->MoveTo(450, 400);
    rose->EndMove();
    EXPECT_EQ(rose->GetCurrentScript()->mName, "plant_sway");
    // The value equals the top of the rose's base, 50, in the unscaled picture.
    EXPECT_EQ(rose->GetVariable("yoffset"), "50");
    Update(50); // swaying goes on; the plant stays
    EXPECT_EQ(mGarden->mPlants.size(), 2u);
}

TEST_F(Placement, ASecondEndMoveCountsNothing) {
    Plant* plant = Place(300, 400);
    plant->BeginMove();
    plant->MoveTo(320, 420);
    plant->EndMove();
    // The plant was counted when first placed, and mCounted keeps the second EndMove from adding
    // another 5. Closing it therefore takes the space back to 0.
    EXPECT_EQ(mGarden->mPlantSpace, 5);
    plant->Close();
    EXPECT_EQ(mGarden->mPlantSpace, 0);
    EXPECT_EQ(mGarden->mPlants.size(), 0u);
}

TEST_F(Placement, DragStartsBeyondFivePixels) {
    struct DragCase {
        int dx, dy;
        bool starts;
    };
    // The straight distance counts and must exceed 5. (3, 4) and (0, 5) are exactly 5 and do not
    // start a drag, while (4, 4) is about 5.66 and does.
    for (DragCase c : {DragCase{3, 4, false}, DragCase{4, 4, true}, DragCase{-4, -4, true}, DragCase{0, 5, false}}) {
        Plant* plant = Place(300, 400);
        plant->MouseDown(2, 2, 1);
        plant->MouseDrag(2 + c.dx, 2 + c.dy);
        EXPECT_EQ(plant->mDragging, c.starts) << c.dx << "," << c.dy;
        // The error mark belongs to carrying, so it exists only once the drag has begun.
        EXPECT_EQ(plant->FindScriptWidget("error") != nullptr, c.starts);
        if (c.starts) {
            EXPECT_EQ(plant->GetBodyX(), 300 + c.dx);
        }
        plant->MouseUp(0, 0, 1);
        // Each round places its plant on the same spot, so the old one has to leave before the
        // next comes.
        plant->Close();
    }
}

TEST_F(Placement, TheMouseCarriesAPlantByThePointItHolds) {
    Plant* plant = Place(300, 400); // drawn scaled about its position: 286..313, 379..420
    EXPECT_EQ(mManager.GetWidgetAt(292, 385), plant);
    // The unscaled picture would reach to x = 320 and include this point; the hit test goes by the
    // scaled size.
    EXPECT_EQ(mManager.GetWidgetAt(316, 400), nullptr);
    mManager.MouseMove(292, 385);
    mManager.MouseDown(292, 385, 1);
    // The move of (8, 5) is longer than 5 pixels, so the drag begins here.
    mManager.MouseDrag(300, 390);
    mManager.MouseDrag(332, 415);
    mManager.MouseUp(332, 415, 1);
    // From press to release the mouse went (332 - 292, 415 - 385) = (40, 30), and the plant moved
    // from (300, 400) by exactly that. A drag that lost the held point would jump to the mouse
    // instead.
    EXPECT_EQ(plant->GetBodyX(), 340);
    EXPECT_EQ(plant->GetBodyY(), 430);
    EXPECT_FALSE(plant->mDragging);
    EXPECT_EQ(mGarden->mPlantSpace, 5);
}

TEST_F(Placement, ABadDropPutsThePlantBack) {
    Place(300, 400);
    Plant* plant = Place(450, 400);
    plant->MouseDown(0, 0, 1);
    // 450 - 150 = 300, exactly the place of the first plant.
    plant->MouseDrag(-150, 0); // onto the other plant
    EXPECT_FALSE(plant->IsInsideBounds());
    plant->MouseUp(-150, 0, 1);
    // The drop is refused by going back to the place held before the drag, not by removing the
    // plant, so both plants still count and the space is 2 * 5 = 10.
    EXPECT_EQ(plant->GetBodyX(), 450);
    EXPECT_EQ(plant->GetBodyY(), 400);
    EXPECT_EQ(plant->FindScriptWidget("error"), nullptr);
    EXPECT_FALSE(plant->mDragging);
    EXPECT_EQ(mGarden->mPlantSpace, 10);
}

TEST_F(Placement, DroppingOnTheOpenTrashRefundsAndRemoves) {
    AddTrash(700, 550);
    Plant* plant = Place(300, 400);
    plant->MouseDown(0, 0, 1);
    MouseAt(700, 550);
    // The drag starts here, and with it the garden looks up the trash can on the toolbar by its
    // name.
    plant->MouseDrag(10, 0);
    EXPECT_EQ(mGarden->mTrash, mToolbar.FindScriptWidget("trash"));
    // The lid opens over several frames, so they must pass before the drop.
    Update(10); // the lid opens
    EXPECT_TRUE(mGarden->IsOverTrash());
    EXPECT_TRUE(plant->FindScriptWidget("error") == nullptr || !plant->FindScriptWidget("error")->mVisible);
    plant->MouseUp(10, 0, 1);
    // The whole price of the rose comes back, in one payment.
    EXPECT_EQ(mTracker.mMoney, std::vector<int>{100});
    EXPECT_TRUE(mGarden->mPlants.empty());
    EXPECT_EQ(mGarden->mPlantSpace, 0);
    EXPECT_EQ(mGarden->mTrash, nullptr);
}

TEST_F(Placement, WithoutATrashCanNothingIsThrownAway) {
    // The toolbar is present but has no widget called "trash", so the lookup finds nothing and the
    // drop is an ordinary move.
    mManager.AddWidget(&mToolbar);
    Plant* plant = Place(300, 400);
    plant->MouseDown(0, 0, 1);
    plant->MouseDrag(20, 10);
    EXPECT_EQ(mGarden->mTrash, nullptr);
    Update(5);
    plant->MouseUp(20, 10, 1);
    EXPECT_TRUE(mTracker.mMoney.empty());
    EXPECT_EQ(mGarden->mPlants.size(), 1u);
    EXPECT_EQ(plant->GetBodyX(), 320);
}

TEST_F(Placement, TheLidOpensWithinTheTrashDistance) {
    DynamicWidget* trash = AddTrash(700, 550);
    mGarden->EnterMoveMode();
    MouseAt(700 - 24, 550 + 32); // exactly 40 away
    mGarden->UpdateTrash();
    Update(10);
    EXPECT_GT(trash->GetFrame(), 0);
    // The distance is now the root of 24 * 24 + 33 * 33, about 40.8. The limit "trash-distance" is
    // 40 and still counts as near, so one pixel more closes the lid.
    MouseAt(700 - 24, 550 + 33);
    mGarden->UpdateTrash();
    Update(10);
    EXPECT_EQ(trash->GetFrame(), 0);
}

TEST_F(Placement, MoveModeKeepsTheMoveMenu) {
    AddTrash(700, 550);
    mGarden->EnterMoveMode();
    EXPECT_EQ(mToolbar.mCalls, (std::vector<std::string>{"hide", "play show_move_menu"}));
    EXPECT_EQ(mToolbar.GetVariable("moving"), "1");
    mGarden->StartMoving(); // already moving: nothing
    mGarden->StopMoving();
    // Picking up and putting down a plant inside move mode adds no call, so the menu does not
    // flicker between plants.
    EXPECT_EQ(mToolbar.mCalls.size(), 2u);
    mGarden->LeaveMoveMode();
    EXPECT_EQ(mToolbar.mCalls, (std::vector<std::string>{"hide", "play show_move_menu", "play show_menu", "show"}));
}

TEST_F(Placement, PurchaseProblems) {
    ProfileState* profile = GetCurrentProfile();
    PlantDef* rose = &gPlantDefs.At("rose");
    DecorDef* fountain = &gDecorDefs.At("fountain");
    AnimalDef* cat = &gAnimalDefs.At("cat");
    using Keys = std::vector<std::string>;
    // Money equal to the price is enough; one less is refused. The same edge is tried for the
    // fountain at 300.
    profile->money = 100;
    EXPECT_EQ(GetPlantPurchaseProblems(rose, mGarden, false), Keys{});
    profile->money = 99;
    EXPECT_EQ(GetPlantPurchaseProblems(rose, mGarden, false), Keys{"cannot_afford_plant"});
    // With the last argument true the price is left out of the check, though the money is still
    // one short.
    EXPECT_EQ(GetPlantPurchaseProblems(rose, mGarden, true), Keys{});
    profile->money = 300;
    EXPECT_EQ(GetDecorPurchaseProblems(fountain, mGarden, false), Keys{});
    profile->money = 299;
    EXPECT_EQ(GetDecorPurchaseProblems(fountain, mGarden, false), Keys{"cannot_afford_decor"});
    profile->money = 199;
    EXPECT_EQ(GetAnimalPurchaseProblems(cat, mGarden, false), Keys{"cannot_afford_animal"});

    // An item in the garden is never refused for its cost.
    Plant* plant = Place(300, 400);
    EXPECT_EQ(plant->GetPurchaseProblems(mGarden, false), Keys{});

    auto* decor = new Decor("fountain", 1);
    mGarden->AddWidget(decor);
    // Plenty of money leaves the duplicate as the only possible objection, here and for the cats
    // below.
    profile->money = 100000;
    EXPECT_EQ(GetDecorPurchaseProblems(fountain, mGarden, false), Keys{"duplicate_decor"});
    EXPECT_EQ(decor->GetPurchaseProblems(mGarden, false), Keys{"duplicate_decor"});

    // Limit 2: two cats refuse a third whatever the money; an attached cat
    // counts itself.
    auto* first = new Animal("cat");
    mGarden->AddWidget(first);
    EXPECT_EQ(first->GetPurchaseProblems(mGarden, false), Keys{});
    mGarden->AddWidget(new Animal("cat"));
    EXPECT_EQ(GetAnimalPurchaseProblems(cat, mGarden, false), Keys{"duplicate_animal"});
    EXPECT_EQ(first->GetPurchaseProblems(mGarden, false), Keys{"duplicate_animal"});
    // The two reasons are reported separately, so being at the limit does not hide that the money
    // would do.
    EXPECT_FALSE(CheckAnimalPurchase(cat, mGarden).belowLimit);
    EXPECT_TRUE(CheckAnimalPurchase(cat, mGarden).canAfford);
}

} // namespace
