/*
 * Puts the game's global state into a known condition around each front-end test and takes it back
 * afterwards. SetUp points the profiles at a temporary folder, empties the slots and registers
 * texts and pictures; the test then opens menus in the app and steps them with Update. The menus
 * live in the app's widget manager, while the profiles, texts and pictures are globals that
 * outlast a test.
 */
#pragma once
// The game layer with eight empty player slots read from a temporary folder,
// a few texts, and helpers to find the menus that are open.
#include "app/GameLayerTestSupport.h"

#include "anim/AnimationStats.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "platform/FileSystem.h"
#include "display/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Menu.h"

#include <filesystem>
#include <fstream>
#include <map>

// Standard buttons as the game makes them (without their fonts).
class FrontEndApp : public TestGameApp {
public:
    ButtonWidget* CreateButton(int x, int y, const std::string& label) override {
        return new ButtonWidget(x, y, "Button", label, true);
    }
};

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProfilesFolder(mFolder.Path() + "/profiles");
        // The folder has to be set first, because the path of the profiles file follows from it.
        std::filesystem::remove(GetProfilesFilePath());
        { ProfileManager read; }
        gProfiles.assign(kProfileSlots, Profile());
        SelectProfile(-1);
        mApp.mPlayerName.clear();
        for (auto [key, text] : {std::pair{"no_profile", "- empty -"}, std::pair{"enter_name", "Type a name"},
                                 std::pair{"delete_text", "Delete %s?"}, std::pair{"elapsed_time", "%d h %d min"}})
            gStrings.Set(key, text);
        for (auto& [name, image] : mImages) {
            image.Create(64, 32);
            // The table gets pointers to images this fixture owns. Map entries do not move, so the
            // pointers hold until TearDown sets them back to null, before the map is destroyed.
            gImages.Set(name, &image);
        }
    }
    void TearDown() override {
        mApp.mWidgetManager->RemoveAllWidgets(false, false);
        SetProfilesFolder("");
        gProfiles.assign(kProfileSlots, Profile());
        SelectProfile(-1);
        plat::SetGameFolder("");
        for (auto& entry : mImages) gImages.Set(entry.first, nullptr);
    }

    template <class T>
    T* FindOpen() const {
        for (Menu* menu : mApp.mOpenMenus)
            if (auto* found = dynamic_cast<T*>(menu)) return found;
        return nullptr;
    }
    // The pointer is compared and not followed, so a test may ask about a menu that has already
    // been closed.
    bool IsOpen(Menu* menu) const {
        for (Menu* open : mApp.mOpenMenus)
            if (open == menu) return true;
        return false;
    }
    // Reads the scripts of an animations.xml body into the script table.
    void LoadScripts(const std::string& body) {
        std::filesystem::create_directories(mFolder.Path() + "/game/properties");
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete when AnimationStats reads it.
        std::ofstream(mFolder.Path() + "/game/properties/animations.xml", std::ios::binary)
            << "<animations>" << body << "</animations>";
        plat::SetGameFolder(mFolder.Path() + "/game");
        AnimationStats stats(false);
        ASSERT_EQ(stats.GetResult(), ParseResult::Read);
    }
    void Update(int n = 1) {
        for (int i = 0; i < n; ++i) {
            mApp.mWidgetManager->UpdateFrame();
            mApp.mWidgetManager->UpdateFrameF(1.0f);
        }
    }

    FrontEndApp mApp;
    // Pictures the tests tell apart.
    std::map<std::string, Image> mImages = [] {
        std::map<std::string, Image> images;
        for (const char* name : {"ProfileButtonUp", "ProfileButtonDown", "ProfileButtonOver"}) images[name];
        return images;
    }();
    TempFolder mFolder;
};
