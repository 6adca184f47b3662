#pragma once
// Told of every reported change of a checkbox.
class CheckboxListener {
public:
    virtual ~CheckboxListener() = default;
    virtual void CheckboxChecked(int /*id*/, bool /*checked*/) {}
};
