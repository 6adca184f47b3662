#pragma once
// The copyable state of a drawing context.
#include "display/Color.h"
#include "display/FRect.h"
#include "display/RenderState.h"

class ImageInterface;
class Font;

class GraphicsState {
public:
    ImageInterface* mDestImage = nullptr;
    float mTransX = 0;
    float mTransY = 0;
    FRect mClipRect;  // destination coordinates
    RenderState mRenderState;
    Color mColor{0, 0, 0, 255};
    Font* mFont = nullptr;  // not owned
    bool mColorizeImages = false;
    bool mBatching = false;
    int mBatchLayer = 0;
    bool mUseVertexCache = false;
};
