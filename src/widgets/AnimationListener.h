#pragma once
// Notices from a scripted widget to the object that listens to it.
#include <string>

class AnimationListener {
public:
    virtual ~AnimationListener() = default;
    // A scripted widget this object listens to left the widget manager.
    virtual void AnimationRemoved(int widgetId) { (void)widgetId; }
    // Its script parked for good ("persist").
    virtual void AnimationPersisted(int widgetId) { (void)widgetId; }
    // Its script sent a "signal".
    virtual void AnimationSignal(int widgetId, const std::string& message) {
        (void)widgetId;
        (void)message;
    }
};
