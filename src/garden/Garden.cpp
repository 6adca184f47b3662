/*
 * Holds a garden's items both as child widgets and in lists by kind, and answers questions about
 * them from those lists. AddWidget and RemoveWidget keep the lists in step with the children, so
 * items must enter and leave through them. Depth is turned into a fraction between the front and
 * back rectangles, from which scale and band follow. While something is being moved, mTrash points
 * at the toolbar's trash can, and its animation frame decides whether an item is over it.
 */
#include "garden/Garden.h"

#include "data/GameStats.h"
#include "data/NameTables.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "garden/Animal.h"
#include "garden/BaseItem.h"
#include "garden/Decor.h"
#include "garden/GardenItem.h"
#include "garden/Plant.h"
#include "garden/PolygonIntersectionArea.h"
#include "garden/ToolbarInterface.h"
#include "widgets/DynamicWidget.h"
#include "widgets/PassiveWidget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace {

// The toolbar's own scripts (its animations come with the toolbar).
const std::string kMoveMenuScript = "show_move_menu";
const std::string kMenuScript = "show_menu";

template <class T>
void Erase(std::vector<T*>& list, const void* item) {
    // Matches by address alone; an item that is not in the list leaves it unchanged.
    list.erase(std::remove_if(list.begin(), list.end(), [item](T* p) { return p == item; }), list.end());
}

PassiveWidget* MakePicture(Image* image, int x, int y, int z) {
    auto* picture = new PassiveWidget(x, y, image, false);
    picture->mZOrder = z;
    return picture;
}

} // namespace

Garden::Garden(const std::string& name, GardenManager* manager, GoalTrackerInterface* goalTracker,
               ToolbarInterface* toolbar)
    : AnimationWidget(name, 0, 0), mManager(manager), mGoalTracker(goalTracker), mToolbar(toolbar),
      mDef(&gGardenDefs.At(name)) {
    mTrashDistance = gInts.Get("trash-distance");
    if (mDef->mImage) {
        // The very low depth keeps the background behind the scenery and items.
        PassiveWidget* background = MakePicture(mDef->mImage, 0, 0, -100000);
        background->mFlagsMod.mAddFlags |= WIDGETFLAGS_CACHED_BLIT;
        mBackground = background;
        AddWidget(background);
        Resize(0, 0, mDef->mImage->GetWidth(), mDef->mImage->GetHeight());
    }
    // Within the constructor this calls Garden's own AddWidget, even if a derived class overrides
    // it.
    for (const PlacedImage& piece : mDef->mScenery) AddWidget(MakePicture(piece.mImage, piece.mX, piece.mY, piece.mZ));
    mName = mDef->mName;
    const GardenTypeDef& type = mDef->mType;
    mCloseRect = type.mCloseRect;
    mFarRect = type.mFarRect;
    mCloseScale = type.mCloseScale;
    mFarScale = type.mFarScale;
    mLeft = type.mLeft;
    mRight = type.mRight;
}

Garden::~Garden() {
    // The children outlive these lists by a moment; nothing may reach them.
    mPlants.clear();
    mAnimals.clear();
    mDecor.clear();
    mPlaceables.clear();
}

void Garden::OnItemChanged(GardenItem* item) { (void)item; }

void Garden::OnItemRemoved(GardenItem* item) { (void)item; }

void Garden::OnItemMoved(GardenItem* item) { (void)item; }

void Garden::AddWidget(Widget* widget) {
    if (auto* item = dynamic_cast<GardenItem*>(widget)) {
        // The links are set before the item joins the widget tree, because callbacks such as
        // Decor::AddedToManager read mGarden.
        item->mManager = mManager;
        item->mGoalTracker = mGoalTracker;
        item->mToolbar = mToolbar;
        item->mGarden = this;
        // The tests are independent, so one item can be in several lists.
        if (auto* base = dynamic_cast<BaseItem*>(item)) mPlaceables.push_back(base);
        if (auto* plant = dynamic_cast<Plant*>(item)) mPlants.push_back(plant);
        if (auto* animal = dynamic_cast<Animal*>(item)) mAnimals.push_back(animal);
        if (auto* decor = dynamic_cast<Decor*>(item)) mDecor.push_back(decor);
    }
    AnimationWidget::AddWidget(widget);
}

void Garden::RemoveWidget(Widget* widget) {
    // The lists are cleaned first, so OnItemRemoved already sees the garden without the item.
    Erase(mPlaceables, widget);
    Erase(mPlants, widget);
    Erase(mAnimals, widget);
    Erase(mDecor, widget);
    // Has to be asked before the removal; a widget that was not a child causes no notification.
    bool wasChild = HasWidget(widget);
    AnimationWidget::RemoveWidget(widget);
    if (wasChild)
        if (auto* item = dynamic_cast<GardenItem*>(widget)) OnItemRemoved(item);
}

// ---------------------------------------------------------------- model

double Garden::GetDepthFraction(int depth) const {
    const int c = mCloseRect.mBottom;
    const int f = mFarRect.mBottom;
    // A band without depth has no back: everything is at the front.
    if (c == f) return 0.0;
    // Clamps whichever edge is larger. With close 600 and far 400, depth 500 gives 0.5, and depth
    // 700 is held at 600 and gives 0.
    const int d = std::max(std::min(f, c), std::min(std::max(f, c), depth));
    return (double(d) - c) / (double(f) - c);
}

double Garden::GetScaleAt(int depth) const {
    const double t = GetDepthFraction(depth);
    // With a close scale of 1.0 and a far scale of 0.5, the halfway fraction 0.5 gives 0.75.
    return (1 - t) * mCloseScale + t * mFarScale;
}

EdgeRect Garden::GetBandAt(int depth) const {
    const double t = GetDepthFraction(depth);
    auto mix = [t](int close, int far) { return (1 - t) * close + t * far; };
    EdgeRect band;
    // The interpolated sides are cut to the garden's own limits. Right sides of 800 and 600 at
    // fraction 0.5 give 702 with the added 2, unless mRight is smaller.
    band.mLeft = std::max(mLeft, static_cast<int>(mix(mCloseRect.mLeft, mFarRect.mLeft)));
    band.mRight = std::min(mRight, static_cast<int>(mix(mCloseRect.mRight, mFarRect.mRight) + 2));
    band.mTop = static_cast<int>(mix(mCloseRect.mTop, mFarRect.mTop));
    band.mBottom = static_cast<int>(mix(mCloseRect.mBottom, mFarRect.mBottom) + 2);
    return band;
}

TrophyLevel Garden::GetPlantTrophy() const { return GetTrophyLevel(mDef->mPlantThresholds, mPlantSpace); }

TrophyLevel Garden::GetAnimalTrophy() const { return GetTrophyLevel(mDef->mAnimalThresholds, mAnimalSpace); }

TrophyLevel Garden::GetDecorTrophy() const { return GetTrophyLevel(mDef->mDecorThresholds, mDecorSpace); }

TrophyLevel Garden::GetTrophy() const {
    // Relies on the trophy levels being ordered from lowest to highest, so the weakest kind
    // decides.
    return std::min({GetPlantTrophy(), GetAnimalTrophy(), GetDecorTrophy()});
}

int Garden::CountAnimals(const std::string& name) const {
    return static_cast<int>(
        std::count_if(mAnimals.begin(), mAnimals.end(), [&](const Animal* a) { return a->mDef->mName == name; }));
}

Animal* Garden::FindLastAnimal(const std::string& name) const {
    // Searches from the end, so the animal added last is found first.
    for (auto it = mAnimals.rbegin(); it != mAnimals.rend(); ++it)
        if ((*it)->mDef->mName == name) return *it;
    return nullptr;
}

Decor* Garden::FindDecor(const std::string& name) const {
    for (Decor* decor : mDecor)
        if (decor->mDef->mName == name) return decor;
    return nullptr;
}

bool Garden::HasBoughtDecor(const std::string& name) const {
    const Decor* decor = FindDecor(name);
    // An unbought decor is present at level 0, so finding it is not enough.
    return decor && decor->mLevel > 0;
}

void Garden::NotifyAnimals(const DecorDef* decorDef) {
    // A copy: an animal may leave the garden while it is told.
    std::vector<Animal*> animals = mAnimals;
    for (Animal* animal : animals) animal->OnStateMessage(decorDef);
}

// ------------------------------------------------------------ placement

bool Garden::Overlaps(BaseItem* item) const {
    const EdgeRect& f = item->mFootprint;
    for (const BaseItem* other : mPlaceables) {
        // An item being moved may itself be in the list and must not block its own spot.
        if (other == item) continue;
        const EdgeRect& o = other->mFootprint;
        // The comparisons are strict, so footprints that only touch do not overlap: one ending at
        // 50 fits beside one starting at 50.
        if (f.mLeft < o.mRight && f.mRight > o.mLeft && f.mTop < o.mBottom && f.mBottom > o.mTop) return true;
    }
    // The corners follow the outline in order, as a polygon needs; any other order would make the
    // edges cross.
    const PolygonPoints footprint = {{double(f.mLeft), double(f.mTop)},
                                     {double(f.mRight), double(f.mTop)},
                                     {double(f.mRight), double(f.mBottom)},
                                     {double(f.mLeft), double(f.mBottom)}};
    for (const auto& area : mDef->mInvalidAreas)
        if (PolygonIntersectionArea(footprint, area)) return true;
    return false;
}

void Garden::StartMoving() {
    // A set mTrash means that the move menu is already up, so repeated calls do not restart its
    // script.
    if (mTrash) return;
    if (!mToolbar) return;
    mTrash = mToolbar->FindScriptWidget("trash");
    mToolbar->SetIntVariable("moving", mMoveMode ? 1 : 0);
    mToolbar->HidePanels(false);
    mToolbar->PlayNextScriptByName(kMoveMenuScript);
}

void Garden::EnterMoveMode() {
    // Set first, because StartMoving passes the flag on to the toolbar as "moving".
    mMoveMode = true;
    StartMoving();
}

void Garden::StopMoving() {
    // In move mode one finished move does not end the interaction: the menu and mTrash stay, and
    // only the trash can's animation runs back.
    if (mMoveMode) {
        if (mTrash) mTrash->CycleFrames(3, 1, -1, 0, mTrash->GetFrame(), 0);
        return;
    }
    mTrash = nullptr;
    if (!mToolbar) return;
    mToolbar->PlayNextScriptByName(kMenuScript);
    mToolbar->ShowPanels(false);
}

void Garden::LeaveMoveMode() {
    // Cleared first, or StopMoving would take its early return and leave the move menu up.
    mMoveMode = false;
    StopMoving();
}

void Garden::UpdateTrash() {
    if (!mTrash || !mWidgetManager) return;
    // Both in application coordinates.
    const Point abs = mTrash->GetAbsPos();
    const long long cx = abs.mX + mTrash->mWidth / 2;
    const long long cy = abs.mY + mTrash->mHeight / 2;
    const long long dx = cx - mWidgetManager->mLastMouseX;
    const long long dy = cy - mWidgetManager->mLastMouseY;
    // Comparing squares avoids a root, and the wide type leaves room for the products. With a
    // reach of 100, offsets of 60 and 80 give exactly 10000, which still counts as near.
    const long long reach = mTrashDistance;
    if (dx * dx + dy * dy > reach * reach)
        mTrash->CycleFrames(3, 1, -1, 0, mTrash->GetFrame(), 0);
    else
        mTrash->CycleFrames(3, 1, 1, mTrash->GetFrame(), mTrash->GetCelCount() - 1, 0);
}

// Follows the animation and not the mouse, so it stays true until the trash can is back at frame
// 0.
bool Garden::IsOverTrash() const { return mTrash && mTrash->GetFrame() > 0; }

void Garden::RenderToImage(Image* image) {
    if (!image) return;
    // A garden without a background has no size: nothing to picture.
    if (mWidth <= 0 || mHeight <= 0 || !image->Create(mWidth, mHeight)) return;
    Graphics g(image);
    const int savedRemove = mFlagsMod.mRemoveFlags;
    // Flags removed from a hidden garden would keep it from being drawn; they are lifted for this
    // one drawing and restored below.
    mFlagsMod.mRemoveFlags = 0;
    ModalFlags flags;
    flags.mUnderFlags = WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP;
    flags.mOverFlags = WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP;
    flags.mIsOver = false;
    DrawAll(&flags, &g);
    mFlagsMod.mRemoveFlags = savedRemove;
}
