#pragma once
// Notices from a scripted widget to the object that listens to it. A
// listener that goes away first is forgotten by the scripts listening to it.
#include <string>
#include <vector>

class Animator;

class AnimationListener {
public:
    AnimationListener() = default;
    AnimationListener(const AnimationListener&) = delete;
    AnimationListener& operator=(const AnimationListener&) = delete;
    virtual ~AnimationListener();

    // A scripted widget this object listens to left the widget manager.
    virtual void AnimationRemoved(int widgetId) { (void)widgetId; }
    // Its script parked for good ("persist").
    virtual void AnimationPersisted(int widgetId) { (void)widgetId; }
    // Its script sent a "signal".
    virtual void AnimationSignal(int widgetId, const std::string& message) {
        (void)widgetId;
        (void)message;
    }

private:
    friend class Animator;
    std::vector<Animator*> mListeningAnimators;
};
