#pragma once
// A small world for the garden screen tests: two playable gardens with a
// shop of plants, an animal and decor, pictures of known sizes, a
// temporary profiles folder with one player, scripts read from small
// animations.xml texts, a widget manager to add screens to, and a
// recording toolbar action handler.
#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileHost.h"
#include "data/ProfileManager.h"
#include "display/Image.h"
#include "garden/ToolbarActionHandler.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class Widget;

class ScreensTestApp : public WidgetApp {
public:
    ~ScreensTestApp() override { DeleteDeferred(); }
    void DeferDelete(Widget* widget) override { mDeferred.push_back(widget); }
    void PlaySound(int) override {}
    void CopyToClipboard(const std::string&) override {}
    std::string GetClipboardText() override { return {}; }
    void SetCursorType(int) override {}
    int GetCursorType() const override { return 0; }
    bool AllowHighChars() const override { return true; }
    int GetAppWidth() const override { return 800; }
    int GetAppHeight() const override { return 600; }
    bool StepApp() override { return false; }
    void KillDialogById(int) override {}
    DialogListener* GetDialogListener() override { return nullptr; }
    Font* CreateSysFont(const std::string&, int, bool) override { return nullptr; }
    void DeleteDeferred();
    std::vector<Widget*> mDeferred;
};

class ScreensProfileHost : public ProfileHost {
public:
    bool IsScreensaverMode() override { return false; }
    bool ReadScreensaverProfile(int&) override { return false; }
    void SetPlayerName(const std::string&) override {}
};

// Remembers every action word a toolbar hands on.
class RecordingActions : public ToolbarActionHandler {
public:
    void DoAction(Toolbar&, InteractiveMenu*, const std::string& action, const std::string& parameter,
                  Widget* object) override {
        mWords.push_back(action + ":" + parameter);
        mObjects.push_back(object);
    }
    std::vector<std::string> mWords;
    std::vector<Widget*> mObjects;
};

class ScreensTest : public ::testing::Test {
protected:
    ScreensTest();
    ~ScreensTest() override;

    Image* MakeImage(const std::string& name, int w, int h, int cols = 1);
    void DefinePlant(const std::string& garden, const std::string& name, int size, int cost);
    void DefineAnimal(const std::string& garden, const std::string& name, int cost, int size, int limit);
    void DefineDecor(const std::string& garden, const std::string& name, int size, int cost);
    // Reads the scripts of an animations.xml body.
    void LoadScripts(const std::string& body);
    void Update(int n = 1);
    // A press and release at (x, y), the mouse moved there first.
    void Click(int x, int y);
    // The number of times profiles.xml was written.
    int Saves() const { return mSaves; }

    std::filesystem::path mFolder;
    std::vector<Image*> mImages;
    ScreensProfileHost mProfileHost;
    ScreensTestApp mApp;
    WidgetManager mManager{&mApp};
    RecordingActions mActions;
    int mSaves = 0;
};
