#pragma once
// Image draws collected by a batching drawing context, with finished
// destination geometry.
#include <cstdint>

#include "display/Color.h"
#include "display/FRect.h"
#include "display/Matrix44.h"

constexpr uint8_t kBatchQuadMatrix = 0;
constexpr uint8_t kBatchQuadPlain = 1;

struct BatchQuad {
    uint8_t mKind = kBatchQuadPlain;
    float mX = 0, mY = 0;  // top left (plain) or the centre point (matrix)
    FRect mSrc;
    Color mColor;
    Matrix44 mMatrix{false};  // matrix quads only

    BatchQuad() = default;
    BatchQuad(float x, float y, const FRect& src, const Color& color) : mX(x), mY(y), mSrc(src), mColor(color) {}
    BatchQuad(float x, float y, const FRect& src, const Color& color, const Matrix44& matrix)
        : mKind(kBatchQuadMatrix), mX(x), mY(y), mSrc(src), mColor(color), mMatrix(matrix) {}
};

struct BatchMaskedQuad {
    float mX = 0, mY = 0;
    FRect mSrc;
    FRect mMaskSrc;  // the part of the mask stretched over mSrc
    Color mColor;
};
