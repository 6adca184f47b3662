/*
 * Runs each test against globals pointed at the fixture's own objects, and points them away again
 * afterwards. The constructor installs the sound output and profile host, empties the profile
 * slots and creates one player through the ordinary profile functions. Tests then step the widgets
 * with Update and look at what was recorded: sound ids, the host's log, or the profile file
 * through ReadBack. Removed widgets wait in the app's deferred list until DeleteDeferred frees
 * them, which has to happen while the objects they use still exist.
 */
#pragma once
// The puzzle screen tests' world: the menu host and widget manager of the
// widget tests, profiles in a temporary folder with one player, a recording
// sound output, and scripts defined in place.
#include "../data/DataTestSupport.h"
#include "../widgets/MenuTestSupport.h"

#include "anim/AnimationStats.h"
#include "anim/ScriptAudio.h"
#include "data/NameTables.h"
#include "data/ProfileHost.h"
#include "data/ProfileManager.h"
#include "data/ProfileState.h"
#include "data/PuzzleStats.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Remembers every sound asked for.
class RecordingAudio : public ScriptAudio {
public:
    // Keeps the order and repeats of the ids, so a test can count plays; the second argument is
    // dropped.
    void PlaySoundEx(int id, int) override { mSounds.push_back(id); }
    void PauseAllMusic() override {}
    void ResumeAllMusic() override {}
    void StartSoundLoop(int) override {}
    void StopSoundLoop(int) override {}
    std::vector<int> mSounds;
};

class PuzzleMenuHost : public FakeMenuHost {
public:
    using FakeMenuHost::FakeMenuHost;
    // Logs the call before running the hook, so anything the hook logs comes after it. The hook is
    // empty unless a test sets it.
    void ShowPuzzleScreen() override {
        mLog.push_back("puzzle screen");
        if (mOnPuzzleScreen) mOnPuzzleScreen();
    }
    std::function<void()> mOnPuzzleScreen;
};

class PuzzleProfileHost : public ProfileHost {
public:
    bool IsScreensaverMode() override { return false; }
    bool ReadScreensaverProfile(int&) override { return false; }
    void SetPlayerName(const std::string&) override {}
};

// Member order matters: manager takes the address of app, and host that of manager, so each is
// built after what it points to and destroyed before it.
class PuzzleScreenTest : public ::testing::Test {
protected:
    FakeApp app;
    WidgetManager manager{&app};
    PuzzleMenuHost host{&manager};
    RecordingAudio audio;
    PuzzleProfileHost profileHost;
    TempFolder folder;

    PuzzleScreenTest() {
        SetScriptAudio(&audio);
        SetProfilesFolder(folder.Path().string());
        SetProfileHost(&profileHost);
        // Slots left by an earlier test would otherwise still be there when the new player is
        // created.
        gProfiles.assign(kProfileSlots, Profile());
        gSelectedProfile = -1;
        { ProfileManager read; } // no file yet: saving may create it
        CreateProfile("Ann");
        ClearScripts();
    }
    ~PuzzleScreenTest() override {
        // Widgets go first, while the scripts, sound output and profile host are still in place.
        // The globals are reset next, before the members they point to are destroyed.
        manager.RemoveAllWidgets(true, false);
        DeleteDeferred();
        ClearScripts();
        SetScriptAudio(nullptr);
        SetProfileHost(nullptr);
        SetProfilesFolder("");
        gProfiles.assign(kProfileSlots, Profile());
        gSelectedProfile = -1;
    }
    void DeleteDeferred() {
        while (!app.mDeferred.empty()) {
            std::vector<Widget*> widgets;
            // Deleting a widget may defer more widgets. Swapping the list out keeps the loop's
            // vector unchanged, and the outer loop picks up the newcomers.
            widgets.swap(app.mDeferred);
            for (Widget* widget : widgets) delete widget;
        }
    }
    // One count is one fixed update followed by one fractional update, so tests can state times as
    // exact update counts.
    void Update(int n = 1, float fraction = 1.0f) {
        for (int i = 0; i < n; ++i) {
            manager.UpdateFrame();
            manager.UpdateFrameF(fraction);
        }
    }
    static void ClearScripts() {
        std::lock_guard lock(NameTableMutex());
        gScripts.clear();
    }
    static void DefineScript(const std::string& name, std::vector<ScriptStep> steps) {
        Script& script = FindScript(name);
        // Replaces the steps, so defining a name again does not append to it.
        script.mSteps.assign(steps.begin(), steps.end());
    }
    // Needs a selected profile, as the pointer is not checked.
    ProfileState& Player() { return *GetCurrentProfile(); }
    static std::unique_ptr<Image> Picture(int width, int height) {
        auto image = std::make_unique<Image>();
        std::vector<uint32_t> pixels(size_t(width) * height, 0xFF808080);
        image->SetBits(pixels.data(), width, height, false, false);
        return image;
    }
    // profiles.xml as saved.
    std::string SavedProfiles() const {
        std::ifstream in(folder.Path() / "profiles.xml", std::ios::binary);
        std::stringstream text;
        // A missing file gives an empty string.
        text << in.rdbuf();
        return text.str();
    }
    // The player as the next start of the game reads it back.
    ProfileState ReadBack() {
        // Wiping memory first makes sure the values come from the file; changes not yet saved are
        // lost.
        gProfiles.assign(kProfileSlots, Profile());
        gSelectedProfile = -1;
        { ProfileManager read; }
        ProfileState* state = GetCurrentProfile();
        // Returns a copy, or a default state when no profile was selected by the read.
        return state ? *state : ProfileState();
    }
};
