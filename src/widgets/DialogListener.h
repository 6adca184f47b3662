#pragma once
// Told of dialog button presses and releases as (dialog id, button id).
class DialogListener {
public:
    virtual ~DialogListener() = default;
    virtual void DialogButtonPress(int /*dialogId*/, int /*buttonId*/) {}
    virtual void DialogButtonDepress(int /*dialogId*/, int /*buttonId*/) {}
};
