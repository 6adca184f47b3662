/*
 * Keeps an item's position, depth and space count in step with its garden. Carrying runs
 * BeginMove, then MoveTo for the positions in between, then EndMove, and the error marker lives
 * between the first and the last. Depth sets z-order, scale and band together, and the band
 * decides which positions are allowed. EndMove counts the item in and RemovedFromManager counts it
 * out, with mCounted keeping the two paired.
 */
#include "garden/GardenItem.h"

#include "data/NameTables.h"
#include "display/Image.h"
#include "garden/Garden.h"
#include "garden/ToolbarInterface.h"
#include "widgets/WidgetApp.h"

GardenItem::GardenItem(int cost) : AnimationWidget(std::string(), 0, 0), mCost(cost) {
    const int width = gWidgetApp ? gWidgetApp->GetAppWidth() : 800;
    const int height = gWidgetApp ? gWidgetApp->GetAppHeight() : 600;
    Resize(0, 0, width, height);
    // Parts and markers are centred on the body and reach past its edges.
    mClip = false;
}

GardenItem::~GardenItem() = default;

void GardenItem::NotifyAdded() {
    if (mGarden) mGarden->OnItemChanged(this);
}

int GardenItem::GetBodyX() const { return mCurrentLayer ? mCurrentLayer->mX : 0; }

int GardenItem::GetBodyY() const { return mCurrentLayer ? mCurrentLayer->mY : 0; }

DynamicWidget* GardenItem::FindScriptWidget(const std::string& id) const {
    auto it = mWidgetsById.find(id);
    return it == mWidgetsById.end() ? nullptr : it->second;
}

// The id "error" is how UpdateErrorMarker and EndMove find the marker again. Minus half the cel
// size centres it: a 40 by 30 cel sits at -20, -15.
void GardenItem::BeginMove() {
    Image* image = gImages.Get("error");
    const int w = image ? image->GetCelWidth() : 0;
    const int h = image ? image->GetCelHeight() : 0;
    auto* marker = new DynamicWidget(-w / 2, -h / 2, image, 1.0);
    marker->mZOrder = 10000;
    RegisterWidget("error", marker);
}

void GardenItem::MoveTo(int x, int y) {
    if (mCurrentLayer) {
        if (auto* body = dynamic_cast<Widget*>(mCurrentLayer)) body->Move(x, y);
        else {
            mCurrentLayer->mX = x;
            mCurrentLayer->mY = y;
        }
    }
    if (mGarden) mGarden->UpdateTrash();
    UpdateErrorMarker();
}

// Left and top edges count as inside, right and bottom as outside: a band from 100 to 300 accepts
// x 100 but not 300.
bool GardenItem::IsInsideBounds() {
    const int x = GetBodyX();
    const int y = GetBodyY();
    return mBand.mLeft <= x && x < mBand.mRight && mBand.mTop <= y && y < mBand.mBottom;
}

void GardenItem::EndMove() {
    if (DynamicWidget* marker = FindScriptWidget("error")) marker->Close();
    // Moving an item that is already counted must not count it a second time.
    if (!mCounted) {
        mCounted = true;
        mPlaced = true;
        NotifyAdded();
    }
}

void GardenItem::SetDepth(int depth) {
    if (!mGarden) return;
    const int c = mGarden->mCloseRect.mBottom;
    const int f = mGarden->mFarRect.mBottom;
    // Limits the depth to one step beyond either rectangle: with bottoms at 300 (far) and 500
    // (close), 100 becomes 299 and 600 becomes 501.
    depth = std::min(c + 1, std::max(f - 1, depth));
    mZOrder = depth;
    if (mParent == mGarden) {
        auto& children = mGarden->mWidgets;
        // Searches from the end of the child list, so among siblings of equal depth this item goes
        // in front of the last one.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (*it == this) continue;
            if ((*it)->mZOrder <= depth) {
                mGarden->PutInFront(this, *it);
                break;
            }
        }
    }
    mScale = mGarden->GetScaleAt(depth);
    mBand = mGarden->GetBandAt(depth);
}

std::vector<std::string> GardenItem::GetPurchaseProblems(Garden* garden, bool ignoreCost) {
    (void)garden;
    (void)ignoreCost;
    return {};
}

void GardenItem::UpdateErrorMarker() {
    DynamicWidget* marker = FindScriptWidget("error");
    if (!marker) return;
    marker->SetVisible(!IsInsideBounds() && !IsOverTrash());
}

bool GardenItem::IsOverTrash() const { return mGarden && mGarden->IsOverTrash(); }

void GardenItem::RemoveWidget(Widget* widget) {
    // Compared before the base call, so the test sees the layer as it was. An item that loses its
    // body closes too.
    const bool isBody = widget == mCurrentLayer && widget != this;
    AnimationWidget::RemoveWidget(widget);
    if (isBody) Close();
}

void GardenItem::Draw(Graphics* g) { (void)g; }

void GardenItem::AddedToManager(WidgetManager* manager) {
    AnimationWidget::AddedToManager(manager);
    // SetDepth does nothing without a garden, so a depth chosen earlier takes effect here.
    SetDepth(mZOrder);
}

void GardenItem::RemovedFromManager(WidgetManager* manager) {
    if (mCounted) {
        mCounted = false;
        NotifyRemoved();
    }
    AnimationWidget::RemovedFromManager(manager);
    if (mToolbar) mToolbar->Refresh();
}
