#pragma once
// Told of every mouse press the widget manager handles.
class ClickListener {
public:
    virtual ~ClickListener() = default;
    virtual void BeforeMouseDown(int /*clickCount*/) {}
    virtual void AfterMouseDown(int /*clickCount*/) {}
};
