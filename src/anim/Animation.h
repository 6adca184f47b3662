#pragma once
// Joins a widget class T with the animator: the script starts by name, runs
// once the widget is in a widget manager, ticks its waits after each of the
// widget's updates and stops when the widget leaves the manager.
#include "anim/Animator.h"
#include "widgets/AnimationListener.h"
#include "widgets/ModalFlags.h"
#include "widgets/WidgetManager.h"

#include <string>
#include <utility>

template <class T>
class Animation : public T, public Animator {
public:
    bool mClickListening = false;

    template <class... Args>
    explicit Animation(const std::string& scriptName, Args&&... args) : T(std::forward<Args>(args)...) {
        mCurrentLayer = this;
        StartScriptByName(scriptName);
    }

    ~Animation() override {
        Stop();
        RemoveCreatedWidgets(true);
        if (mClickListening && this->mWidgetManager) this->mWidgetManager->RemoveClickListener(this);
    }

    void UpdateActive() override {
        T::UpdateActive();
        Tick();
        this->MarkDirty();
    }

    void AddedToManager(WidgetManager* manager) override {
        T::AddedToManager(manager);
        if (mClickListening) manager->AddClickListener(this);
        if (!IsFinished()) Run(false);
    }

    void RemovedFromManager(WidgetManager* manager) override {
        if (mListener) mListener->AnimationRemoved(this->mId);
        if (mClickListening) {
            mClickListening = false;
            manager->RemoveClickListener(this);
        }
        Stop();
        T::RemovedFromManager(manager);
    }

    void AddedToParent(WidgetContainer* parent) override {
        T::AddedToParent(parent);
        if (!mListener)
            if (auto* listener = dynamic_cast<AnimationListener*>(parent)) SetListener(listener);
    }

    // A sub-animation this widget listens to left the widget manager.
    void AnimationRemoved(int widgetId) override {
        (void)widgetId;
        --mRunningAnimations;
    }

    bool IsOwnerAdded() const override { return this->mWidgetManager != nullptr; }
    int GetOwnerId() const override { return this->mId; }

    void SetOwnerBatching(bool on, int layer) override {
        if (on) this->mFlagsMod.mAddFlags |= WIDGETFLAGS_BATCH_DRAW;
        else this->mFlagsMod.mAddFlags &= ~WIDGETFLAGS_BATCH_DRAW;
        if (layer != kNotGivenInt) this->mDrawLayer = layer;
    }

    void SetClickListening(bool on) override {
        mClickListening = on;
        if (!this->mWidgetManager) return;
        if (on) this->mWidgetManager->AddClickListener(this);
        else this->mWidgetManager->RemoveClickListener(this);
    }
};
