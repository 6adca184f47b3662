/*
 * Shows one picture and leaves through EndIntroScreen, whether the picture is missing, the time is
 * up or a click arrives; a screen already closing is ignored there, so a later reason has no
 * effect.
 */
#include "screens/DistributorScreen.h"

#include "app/GameApp.h"
#include "display/Image.h"
#include "screens/EndIntroScreen.h"

namespace {

Image* LoadSplash(const std::string& name) {
    if (!gGameApp) return nullptr;
    Image* image = gGameApp->mAppImages.LoadImage("images/" + name, true, true);
    // The picture keeps its full colour depth (no 16-bit textures).
    if (image) image->mTextureFlags |= TextureFlagKeep8888;
    return image;
}

} // namespace

DistributorScreen::DistributorScreen(const std::string& imageName) : Menu(LoadSplash(imageName), false, false) {
    if (!mComponentImage) EndIntroScreen(this);
}

DistributorScreen::~DistributorScreen() {
    delete mComponentImage;
    mComponentImage = nullptr;
}

void DistributorScreen::UpdateActive() {
    Menu::UpdateActive();
    // The test sees the count before the increment, so the 401st call is the first to end the
    // screen.
    if (mUpdateCount++ >= 400) EndIntroScreen(this);
}

void DistributorScreen::MouseDown(int x, int y, int clickCount) {
    Menu::MouseDown(x, y, clickCount);
    if (clickCount > 0) EndIntroScreen(this);
}
