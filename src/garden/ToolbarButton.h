#pragma once
// A scripted button of the shop toolbar (and the help popup): a push button
// with an optional icon drawn centred on it, that tells the script runtime
// which made it when it leaves its parent.
#include "widgets/ButtonWidget.h"

#include <map>
#include <string>

class Image;
class RemovalListener;

class ToolbarButton : public ButtonWidget {
public:
    Image* mIcon = nullptr;
    RemovalListener* mRemovalListener = nullptr;

    // One image for every state.
    ToolbarButton(const std::string& label, int x, int y, Image* image);
    // The four images of the prefix; the label localized when asked.
    ToolbarButton(int x, int y, const std::string& prefix, const std::string& label, bool localize);

    void Draw(Graphics* g) override;
    void RemovedFromParent(WidgetContainer* parent) override;

    // The unavailable look: the "DisabledItemButton" images when the button
    // has no disabled image, and a greyed icon taken from (or made into)
    // the cache, which owns the copies.
    void ShowUnavailable(std::map<Image*, Image*>& greyIcons);
};
