#pragma once
// A scripted owner, created widgets and a layer for the animator tests, with
// scripts read from small animations.xml texts.
#include "anim/AnimationStats.h"
#include "anim/Animator.h"
#include "anim/ScriptLayer.h"
#include "anim/ScriptedWidget.h"
#include "data/NameTable.h"
#include "platform/FileSystem.h"
#include "widgets/AnimationListener.h"
#include "widgets/DynamicWidgetState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FakeLayer;

// A created widget: the real motion and effects on a plain position.
class FakeWidget : public ScriptedWidget, public DynamicWidgetState {
public:
    explicit FakeWidget(int id) : mId(id) {}
    int GetScriptedWidgetId() const override { return mId; }
    int GetScriptedWidth() const override { return 40; }
    int GetScriptedHeight() const override { return 20; }
    DynamicWidgetState& GetDynamicState() override { return *this; }
    void SetScriptedVisible(bool visible) override { mVisible = visible; }
    void CloseScriptedWidget() override;
    void SetRemovalListener(RemovalListener* listener) override { mListener = listener; }
    RemovalListener* GetRemovalListener() const override { return mListener; }

    double GetPosX() const override { return mPX; }
    double GetPosY() const override { return mPY; }
    int GetIntX() const override { return static_cast<int>(mPX); }
    int GetIntY() const override { return static_cast<int>(mPY); }
    int GetCelWidth() const override { return 40; }
    int GetCelHeight() const override { return 20; }
    int GetCelCount() const override { return 4; }
    int GetMaskCelCount() const override { return 2; }
    void SetPosition(double x, double y) override {
        mPX = x;
        mPY = y;
    }
    void CloseWhenDone() override { CloseScriptedWidget(); }
    void HideWhenDone() override { mVisible = false; }
    void MarkChanged() override {}
    void SetCachedBlit(bool) override {}

    // Busy through a velocity that goes nowhere while nothing steps it.
    void SetBusy(bool busy) { mVelX = busy ? 1 : 0; }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            UpdateMotion();
            UpdateMotionF(1.0);
        }
    }

    int mId;
    double mPX = 0, mPY = 0;
    bool mVisible = true;
    int mCloses = 0;
    RemovalListener* mListener = nullptr;
    FakeLayer* mLayer = nullptr;
};

class FakeLayer : public ScriptLayer {
public:
    void AddScriptedWidget(ScriptedWidget* widget) override {
        auto* fake = static_cast<FakeWidget*>(widget);
        fake->mLayer = this;
        mChildren.push_back(fake);
    }
    // The widget leaves; its removal listener is told, then forgotten.
    void Remove(FakeWidget* widget) {
        auto it = std::find(mChildren.begin(), mChildren.end(), widget);
        if (it == mChildren.end()) return;
        mChildren.erase(it);
        widget->mLayer = nullptr;
        RemovalListener* listener = widget->mListener;
        widget->mListener = nullptr;
        if (listener) listener->WidgetRemoved(widget->mId);
    }
    std::vector<FakeWidget*> mChildren;
};

inline void FakeWidget::CloseScriptedWidget() {
    ++mCloses;
    if (mLayer) mLayer->Remove(this);
}

class RecordingListener : public AnimationListener {
public:
    void AnimationPersisted(int widgetId) override {
        (void)widgetId;
        ++mPersisted;
        if (mOnPersist) mOnPersist();
    }
    void AnimationSignal(int widgetId, const std::string& message) override {
        (void)widgetId;
        mSignals.push_back(message);
        if (mOnSignal) mOnSignal(message);
    }
    int mPersisted = 0;
    std::vector<std::string> mSignals;
    std::function<void()> mOnPersist;
    std::function<void(const std::string&)> mOnSignal;
};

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

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tess-anim-XXXXXX").string();
        if (mkdtemp(tmpl.data())) mFolder = tmpl;
        plat::SetGameFolder(mFolder.string());
        ClearScripts();
        mAnimator.SetListener(&mListener);
        mAnimator.SetCurrentLayer(&mLayer);
    }
    ~AnimatorTest() override {
        ClearScripts();
        plat::SetGameFolder("");
        std::error_code ec;
        std::filesystem::remove_all(mFolder, ec);
    }
    static void ClearScripts() {
        std::lock_guard lock(NameTableMutex());
        gScripts.clear();
    }

    // Reads the scripts of an animations.xml body (the root is added).
    void LoadScripts(const std::string& body) {
        std::filesystem::create_directories(mFolder / "properties");
        std::ofstream(mFolder / "properties" / "animations.xml", std::ios::binary)
            << "<animations>" << body << "</animations>";
        AnimationStats stats(false);
        ASSERT_EQ(stats.GetResult(), ParseResult::Read);
    }
    void Start(const std::string& name) { mAnimator.StartScriptByName(name); }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) mAnimator.Tick();
    }
    FakeWidget* AddWidget(const std::string& id, bool busy = false) {
        mWidgets.push_back(std::make_unique<FakeWidget>(100 + static_cast<int>(mWidgets.size())));
        FakeWidget* widget = mWidgets.back().get();
        widget->SetBusy(busy);
        mAnimator.RegisterWidget(id, widget);
        return widget;
    }
    const std::vector<std::string>& Signals() const { return mListener.mSignals; }
    std::string Var(const std::string& name) const { return mAnimator.GetVariable(name); }

    std::filesystem::path mFolder;
    RecordingListener mListener;
    FakeLayer mLayer;
    std::vector<std::unique_ptr<FakeWidget>> mWidgets;
    TestAnimator mAnimator;
};
