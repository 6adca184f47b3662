/*
 * Puts an animator to work with an owner, listener and widgets that record what it does to them. A
 * test writes script text with LoadScripts, which goes through a file and the real parser into the
 * global script table, then calls Start and moves the script on with Tick. Signals reach the
 * listener, which keeps them in order, while the owner's hooks land in plain counters and flags.
 * The script table and the game folder belong to the whole process, so two of these fixtures must
 * not be alive at once: the second would clear the first one's scripts.
 */
#pragma once
// A scripted owner, created widgets and a layer for the animator tests, with
// scripts read from small animations.xml texts.
#include "anim/AnimationStats.h"
#include "anim/Animator.h"
#include "data/NameTable.h"
#include "platform/FileSystem.h"
#include "widgets/AnimationListener.h"
#include "widgets/DynamicWidget.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The application the widgets need: deferred deletes and the screen size.
class AnimTestApp : public WidgetApp {
public:
    ~AnimTestApp() override { DeleteDeferred(); }
    void DeferDelete(Widget* widget) override { mDeferred.push_back(widget); }
    void PlaySound(int) override {}
    void CopyToClipboard(const std::string&) override {}
    std::string GetClipboardText() override { return {}; }
    void SetCursorType(int kind) override { mCursor = kind; }
    int GetCursorType() const override { return mCursor; }
    bool AllowHighChars() const override { return true; }
    int GetAppWidth() const override { return 800; }
    int GetAppHeight() const override { return 600; }
    bool StepApp() override { return false; }
    void KillDialogById(int) override {}
    DialogListener* GetDialogListener() override { return nullptr; }
    Font* CreateSysFont(const std::string&, int, bool) override { return nullptr; }
    // Deleting a widget may defer its children in turn.
    void DeleteDeferred() {
        // The swap empties mDeferred before the deletes, so a child deferred by a destructor lands
        // in a fresh list and not in the one being walked. The outer loop then takes another round
        // until nothing is added.
        while (!mDeferred.empty()) {
            std::vector<Widget*> widgets;
            widgets.swap(mDeferred);
            for (Widget* widget : widgets) delete widget;
        }
    }
    std::vector<Widget*> mDeferred;
    int mCursor = 0;
};

// A created widget of 40 x 20 that the test owns.
class FakeWidget : public DynamicWidget {
public:
    FakeWidget() : DynamicWidget(0, 0, nullptr, 1.0) {
        // The fixture holds each widget in a unique_ptr, so a removal must not delete it as well.
        mDeleteWhenRemoved = false;
        Resize(0, 0, 40, 20);
    }
    void Close() override {
        ++mCloses;
        DynamicWidget::Close();
    }
    int GetCelCount() const override { return 4; }
    int GetMaskCelCount() const override { return 2; }
    // Busy through a velocity that goes nowhere while nothing steps it.
    void SetBusy(bool busy) { mVelX = busy ? 1 : 0; }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            UpdateActive();
            UpdateActiveF(1.0f);
        }
    }
    int mCloses = 0;
};

class RecordingListener : public AnimationListener {
public:
    // The count goes up before the callback, which therefore already sees the notice it is called
    // for.
    void AnimationPersisted(int widgetId) override {
        (void)widgetId;
        ++mPersisted;
        if (mOnPersist) mOnPersist();
    }
    void AnimationSignal(int widgetId, const std::string& message) override {
        (void)widgetId;
        // Stored before the callback runs: if that starts another script, the nested signals are
        // recorded after this one, as in "a", "b".
        mSignals.push_back(message);
        if (mOnSignal) mOnSignal(message);
    }
    int mPersisted = 0;
    std::vector<std::string> mSignals;
    std::function<void()> mOnPersist;
    std::function<void(const std::string&)> mOnSignal;
};

// Answers the owner's side of the animator from fields a test can set or read, and makes some of
// its inner state public. Changing mAdded only changes the next answer; it does not wake a script.
class TestAnimator : public Animator {
public:
    bool IsOwnerAdded() const override { return mAdded; }
    int GetOwnerId() const override { return 7; }
    void SetOwnerBatching(bool on, int layer) override {
        mBatching = on;
        mBatchLayer = layer;
    }
    void SetClickListening(bool on) override { mClickListening = on; }
    void ScriptFinished() override { ++mFinished; }
    void EmptyScriptStarted() override { ++mEmptyStarted; }
    // Without a callback no word is claimed. The callbacks in the tests return false even after
    // acting on a word, so that the animator still handles it.
    bool HandleCustomTag(std::string& tag) override { return mCustom ? mCustom(tag) : false; }

    using Animator::mLoopStack;
    using Animator::mRunningAnimations;
    using Animator::mWidgetsById;

    bool mAdded = true;
    bool mBatching = false;
    int mBatchLayer = 0;
    bool mClickListening = false;
    int mFinished = 0;
    int mEmptyStarted = 0;
    std::function<bool(std::string&)> mCustom;
};

// A temporary game folder whose animations.xml the test writes; the script
// table is emptied before and after.
class ScriptFolder {
public:
    ScriptFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tess-anim-XXXXXX").string();
        // mkdtemp writes the unique name into tmpl itself, so the path can be taken only after the
        // call.
        if (mkdtemp(tmpl.data())) mPath = tmpl;
        plat::SetGameFolder(mPath.string());
        ClearScripts();
    }
    ~ScriptFolder() {
        ClearScripts();
        plat::SetGameFolder("");
        // With an error code remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    static void ClearScripts() {
        std::lock_guard lock(NameTableMutex());
        gScripts.clear();
    }
    // Reads the scripts of an animations.xml body (the root is added).
    void Load(const std::string& body) {
        std::filesystem::create_directories(mPath / "properties");
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before AnimationStats reads it.
        std::ofstream(mPath / "properties" / "animations.xml", std::ios::binary)
            << "<animations>" << body << "</animations>";
        AnimationStats stats(false);
        // A failed ASSERT leaves only Load; the calling test is marked as failed but runs on.
        ASSERT_EQ(stats.GetResult(), ParseResult::Read);
    }

    std::filesystem::path mPath;
};

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        mAnimator.SetListener(&mListener);
        // The layer is a member of the fixture, so taking it out of the manager must not delete
        // it.
        mLayer.mDeleteWhenRemoved = false;
        mManager.AddWidget(&mLayer);
        mAnimator.SetCurrentLayer(&mLayer);
    }
    ~AnimatorTest() override {
        for (auto& widget : mWidgets) {
            // Cleared before the removal so that no notice reaches the animator, which could
            // otherwise resume a script during the teardown.
            widget->mRemovalListener = nullptr;
            if (widget->mParent) widget->mParent->RemoveWidget(widget.get());
        }
        mManager.RemoveAllWidgets(false, true);
        // Runs while the manager and the layer still exist, since the members are destroyed only
        // after this body.
        mApp.DeleteDeferred();
    }

    void LoadScripts(const std::string& body) { mScripts.Load(body); }
    void Start(const std::string& name) { mAnimator.StartScriptByName(name); }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) mAnimator.Tick();
    }
    FakeWidget* AddWidget(const std::string& id, bool busy = false) {
        // The returned pointer stays good until the fixture ends, even after Close or when another
        // widget takes the id, because growing the vector moves the unique_ptrs and not the
        // widgets.
        mWidgets.push_back(std::make_unique<FakeWidget>());
        FakeWidget* widget = mWidgets.back().get();
        widget->SetBusy(busy);
        mAnimator.RegisterWidget(id, widget);
        return widget;
    }
    const std::vector<std::string>& Signals() const { return mListener.mSignals; }
    std::string Var(const std::string& name) const { return mAnimator.GetVariable(name); }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // animator goes before the widgets, the layer before the manager, and the manager before the
    // app it points to.
    ScriptFolder mScripts;
    RecordingListener mListener;
    AnimTestApp mApp;
    WidgetManager mManager{&mApp};
    Widget mLayer;
    std::vector<std::unique_ptr<FakeWidget>> mWidgets;
    TestAnimator mAnimator;
};
