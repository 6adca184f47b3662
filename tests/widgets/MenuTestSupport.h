/*
 * Plays the application's part for menus, so that they run in a real WidgetManager without a
 * window. FakeMenuHost installs itself as gMenuHost and answers requests by changing its own lists
 * and flags or by adding to mLog, whose order the tests compare. MenuTest puts dialogs through
 * that host into the manager, advances them with Update, and frees removed widgets from
 * app.mDeferred. Menus must be gone before the host is, so the fixture's destructor empties the
 * manager first.
 */
#pragma once
// An application for the menus: open menus, the active one, dialogs kept in
// the widget manager, standard buttons, and a record of what was asked.
#include "WidgetTestSupport.h"

#include "display/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Menu.h"
#include "widgets/MenuHost.h"

#include <gtest/gtest.h>

class FakeMenuHost : public MenuHost {
public:
    // Only one host may exist at a time, since a second would replace the global pointer and
    // either destructor would clear it.
    explicit FakeMenuHost(WidgetManager* manager) : mManager(manager) { gMenuHost = this; }
    ~FakeMenuHost() override { gMenuHost = nullptr; }

    void AddMenu(Menu* menu) override { mOpenMenus.push_back(menu); }
    // Forgetting the active menu as well keeps SetActiveMenu from calling into one that has
    // closed. No successor is chosen.
    void RemoveMenu(Menu* menu) override {
        mOpenMenus.erase(std::remove(mOpenMenus.begin(), mOpenMenus.end(), menu), mOpenMenus.end());
        if (mActive == menu) mActive = nullptr;
    }
    // The old menu is told before the new one. Activating the same menu again skips the first
    // step, and null leaves none active.
    void SetActiveMenu(Menu* menu) override {
        if (mActive && mActive != menu) mActive->SetIsActiveMenu(false);
        mActive = menu;
        if (menu) menu->SetIsActiveMenu(true);
    }
    bool IsAppPaused() const override { return mPaused; }
    bool IsScreensaverPreview() const override { return false; }
    void AddDialog(Dialog* dialog) override {
        mLog.push_back("add dialog");
        mManager->AddWidget(dialog);
    }
    bool KillDialog(Dialog* dialog) override {
        mLog.push_back("kill dialog");
        mManager->RemoveWidget(dialog);
        return true;
    }
    ButtonWidget* CreateButton(int x, int y, const std::string& labelKey) override {
        auto* button = new ButtonWidget(labelKey, x, y, nullptr, nullptr, nullptr, nullptr);
        // Centres the button on x: for x 100 it covers 80 to 119.
        button->Resize(x - 20, y, 40, 20);
        return button;
    }
    Menu* WrapInTransition(Menu* menu) override {
        mLog.push_back("wrap");
        return mWrapper ? mWrapper(menu) : menu;
    }
    void HandleCheatCode(const std::string& typed) override { mCodes.push_back(typed); }
    bool GetCustomCursorsEnabled() const override { return mCustomCursors; }
    void SetCustomCursorsEnabled(bool enabled) override { mCustomCursors = enabled; }
    Image* CopyScreenImage() override {
        auto* image = new Image();
        std::vector<uint32_t> pixels(4 * 4, 0xFF123456);
        image->SetBits(pixels.data(), 4, 4, false, false);
        return image;
    }
    void Shutdown() override { mLog.push_back("shutdown"); }
    void StopAllSoundLoops() override { mLog.push_back("stop loops"); }
    void MarkMenusForClosing() override {
        mLog.push_back("mark menus");
        // A copy is needed because closing a menu calls RemoveMenu, which changes mOpenMenus
        // during the loop in CloseMarkedMenus.
        mMarked = mOpenMenus;
    }
    void CloseMarkedMenus() override {
        mLog.push_back("close marked");
        for (Menu* menu : mMarked)
            if (menu->mWidgetManager) menu->Close();
    }
    void ShowMainScreen() override { mLog.push_back("main screen"); }

    WidgetManager* mManager;
    std::vector<Menu*> mOpenMenus;
    std::vector<Menu*> mMarked;
    Menu* mActive = nullptr;
    bool mPaused = false;
    bool mCustomCursors = false;
    std::vector<std::string> mCodes;
    std::vector<std::string> mLog;
    std::function<Menu*(Menu*)> mWrapper;
};

class MenuTest : public ::testing::Test {
protected:
    FakeApp app;
    // The order of these members matters: the host is destroyed first, then the manager it points
    // to, then the app.
    WidgetManager manager{&app};
    FakeMenuHost host{&manager};

    ~MenuTest() override {
        manager.RemoveAllWidgets(true, false);
        DeleteDeferred();
    }
    // Deleting a menu defers its children in turn.
    void DeleteDeferred() {
        while (!app.mDeferred.empty()) {
            std::vector<Widget*> widgets;
            // Deleting a widget can add its children to mDeferred, so the batch is swapped out
            // first and the outer loop runs until no more arrive.
            widgets.swap(app.mDeferred);
            for (Widget* widget : widgets) delete widget;
        }
    }
    // One whole update of the manager.
    void Update(int n = 1, float fraction = 1.0f) {
        for (int i = 0; i < n; ++i) {
            manager.UpdateFrame();
            manager.UpdateFrameF(fraction);
        }
    }
    static std::unique_ptr<Image> Picture(int width, int height) {
        auto image = std::make_unique<Image>();
        std::vector<uint32_t> pixels(size_t(width) * height, 0xFF808080);
        image->SetBits(pixels.data(), width, height, false, false);
        return image;
    }
};
