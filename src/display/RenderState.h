#pragma once
// How a draw is blended and sampled.

// -1 unset (matches no request), 0 normal (premultiplied over), 1 additive,
// 2 subtractive, 3 straight alpha, 4 copy.
using DrawMode = int;
constexpr DrawMode DRAWMODE_UNSET = -1;
constexpr DrawMode DRAWMODE_NORMAL = 0;
constexpr DrawMode DRAWMODE_ADDITIVE = 1;
constexpr DrawMode DRAWMODE_SUBTRACTIVE = 2;
constexpr DrawMode DRAWMODE_STRAIGHT_ALPHA = 3;
constexpr DrawMode DRAWMODE_COPY = 4;

class RenderState {
public:
    float mParams[3] = {0, 1, 1};  // compared, never sent to the device
    DrawMode mDrawMode = DRAWMODE_UNSET;
    bool mLinearFilter = true;

    RenderState() = default;
    RenderState(DrawMode mode, bool linear) : mDrawMode(mode), mLinearFilter(linear) {}

    void SetDefaultParams() {
        mParams[0] = 0;
        mParams[1] = 1;
        mParams[2] = 1;
    }
    bool ParamsEqual(const RenderState& o) const {
        return mParams[0] == o.mParams[0] && mParams[1] == o.mParams[1] && mParams[2] == o.mParams[2];
    }
    friend bool operator==(const RenderState& a, const RenderState& b) {
        return a.mDrawMode == b.mDrawMode && a.mLinearFilter == b.mLinearFilter && a.ParamsEqual(b);
    }
    friend bool operator!=(const RenderState& a, const RenderState& b) { return !(a == b); }
};
