/*
 * Hiding the garden renders its current look into two framed pictures, a normal one and one with
 * altered colours, which live as long as the garden and are redrawn in place. Separately, the
 * space totals are published as live integers, so an info panel gets handles to them, while the
 * thresholds go over as plain numbers.
 */
#include "garden/ActiveGarden.h"

#include "anim/Animator.h"
#include "anim/LiveIntegerTable.h"
#include "data/GardenDef.h"
#include "data/NameTables.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "garden/GardenHost.h"

#include <memory>

ActiveGarden::ActiveGarden(const std::string& name, GardenManager* manager, GoalTrackerInterface* goalTracker,
                           ToolbarInterface* toolbar, int index)
    : Garden(name, manager, goalTracker, toolbar), mIndex(index) {}

ActiveGarden::~ActiveGarden() {
    // The table was given addresses of this garden's own members, so they are withdrawn before
    // those members go.
    for (int handle : mSpaceHandles)
        if (handle) gLiveIntegers.Withdraw(handle);
    delete mFrameImage;
    delete mHighlightImage;
}

void ActiveGarden::SetShown(bool shown) {
    mShown = shown;
    if (shown) {
        mFlagsMod.mRemoveFlags = 0;
        mMouseVisible = true;
        SetVisible(true);
    } else {
        // The picture is made before the garden loses its flags and visibility.
        RenderFrame();
        mFlagsMod.mRemoveFlags = ~0;
        mMouseVisible = false;
        SetVisible(false);
    }
}

void ActiveGarden::RenderFrame() {
    if (!mWidgetManager) return;
    Image* frame = gImages.Get("GardenFrame");
    if (!frame) return;
    auto picture = std::make_unique<Image>(frame->mDisplay);
    RenderToImage(picture.get());
    if (!mFrameImage) mFrameImage = new Image(frame->mDisplay);
    // Only the contents are created anew; the Image object, and so any pointer to it, stays the
    // same across renders.
    mFrameImage->Create(frame->GetWidth(), frame->GetHeight());
    {
        Graphics g(mFrameImage);
        g.DrawImage(frame, 0, 0);
        // The picture is scaled to leave a border of 2 pixels: a 100 x 80 frame gets it at (2, 2)
        // in 96 x 76.
        if (picture->GetWidth() > 0 && picture->GetHeight() > 0)
            g.DrawImageStretched(picture.get(), Rect(2, 2, frame->GetWidth() - 4, frame->GetHeight() - 4),
                                 Rect(0, 0, picture->GetWidth(), picture->GetHeight()));
    }
    if (!mHighlightImage) mHighlightImage = new Image(frame->mDisplay);
    mHighlightImage->Create(frame->GetWidth(), frame->GetHeight());
    {
        Graphics g(mHighlightImage);
        g.DrawImage(mFrameImage, 0, 0);
    }
    if (GardenHost* host = GetGardenHost()) host->AdjustImageHsl(mHighlightImage, 0, 0, 2.0, 0, 1.0, 0, 1.0);
}

void ActiveGarden::PublishInfo(Animator* info) {
    if (!info) return;
    const int* spaces[3] = {&mPlantSpace, &mAnimalSpace, &mDecorSpace};
    const char* names[3] = {"plant-space", "animal-space", "decor-space"};
    for (int i = 0; i < 3; ++i) {
        // Each total is published once; later panels receive the same handle.
        if (!mSpaceHandles[i]) mSpaceHandles[i] = gLiveIntegers.Publish(spaces[i]);
        info->SetIntVariable(names[i], mSpaceHandles[i]);
    }
    const char* kinds[3] = {"plant", "animal", "decor"};
    const int* thresholds[3] = {mDef->mPlantThresholds, mDef->mAnimalThresholds, mDef->mDecorThresholds};
    const char* steps[3] = {"bronze", "silver", "gold"};
    for (int k = 0; k < 3; ++k)
        for (int s = 0; s < 3; ++s)
            info->SetIntVariable(std::string(kinds[k]) + "-" + steps[s], thresholds[k][s]);
}
