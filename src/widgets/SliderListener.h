#pragma once
// Told of a slider's value changes and of the end of each drag that moved it.
class SliderListener {
public:
    virtual ~SliderListener() = default;
    virtual void SliderValueChanged(int /*id*/, double /*value*/) {}
    virtual void SliderDragEnded(int /*id*/, double /*value*/) {}
};
