/*
 * Draws the button's icon, reports its removal and gives it the unavailable look. Buttons with the
 * same icon share one grey copy through the caller's cache, which must outlive them.
 */
#include "garden/ToolbarButton.h"

#include "app/GameApp.h"
#include "data/NameTables.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "widgets/RemovalListener.h"

ToolbarButton::ToolbarButton(const std::string& label, int x, int y, Image* image)
    : ButtonWidget(label, x, y, image, image, image, image) {}

ToolbarButton::ToolbarButton(int x, int y, const std::string& prefix, const std::string& label, bool localize)
    : ButtonWidget(x, y, prefix, label, localize) {}

void ToolbarButton::Draw(Graphics* g) {
    ButtonWidget::Draw(g);
    // An icon larger than the button gets a negative offset and sticks out evenly on both sides.
    if (mIcon) g->DrawImage(mIcon, (mWidth - mIcon->mWidth) / 2, (mHeight - mIcon->mHeight) / 2);
}

void ToolbarButton::RemovedFromParent(WidgetContainer* parent) {
    // Told before the base class handles the removal, so the listener can drop its records by mId.
    if (mRemovalListener) mRemovalListener->WidgetRemoved(mId);
    ButtonWidget::RemovedFromParent(parent);
}

void ToolbarButton::ShowUnavailable(std::map<Image*, Image*>& greyIcons) {
    // A button that brings its own disabled image keeps its whole image set.
    if (!mDisabledImage) {
        mUpImage = gImages.Get("DisabledItemButtonUp");
        mDownImage = gImages.Get("DisabledItemButtonDown");
        mOverImage = gImages.Get("DisabledItemButtonOver");
        mDisabledImage = gImages.Get("DisabledItemButtonDisabled");
    }
    if (mIcon) {
        auto it = greyIcons.find(mIcon);
        if (it != greyIcons.end()) {
            mIcon = it->second;
        } else {
            // Without the application or a copy, the icon stays in colour and nothing is cached.
            Image* grey = gGameApp ? gGameApp->mAppImages.CopyImage(mIcon) : nullptr;
            if (grey) {
                gGameApp->AdjustImageHsl(grey, 0, 0, 0.0, 0, 1.0, 0, 1.0);
                greyIcons[mIcon] = grey;
                mIcon = grey;
            }
        }
    }
    MarkDirty();
}
