#pragma once
// This game: its name, size and version, its loading steps and its board.
#include "app/GameApp.h"
#include "garden/GardenHost.h"

class MyGameApp : public GameApp, public GardenHost {
public:
    MyGameApp();
    ~MyGameApp() override;

    // GardenHost: the highlighted garden pictures.
    void AdjustImageHsl(Image* image, int hueShift, int saturationOffset, double saturationScale, int lightnessOffset,
                        double lightnessScale, int alphaOffset, double alphaScale) override {
        GameApp::AdjustImageHsl(image, hueShift, saturationOffset, saturationScale, lightnessOffset, lightnessScale,
                                alphaOffset, alphaScale);
    }

    int GetExtraLoadingSteps() override { return 4; }
    void LoadResources() override;
    void StartGame() override;
    // The standard button: "Button" images, the large fonts, the label
    // localized, 7 narrower and 9 shorter than its images.
    ButtonWidget* CreateButton(int x, int y, const std::string& label) override;
    // The standard button as text only, sized to its label.
    ButtonWidget* CreateDialogButton(int x, int y, const std::string& label) override;
    // "plomerak", "plomerib" and "wextanor", for the current player only.
    void HandleCheatCode(const std::string& text) override;
    Menu* WrapInTransition(Menu* menu) override;
    TitleScreen* CreateTitleScreen() override;
};
