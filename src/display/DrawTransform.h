#pragma once
// The rotation and scale of one image draw: kept as numbers while it only
// rotates or only scales, switched to a full matrix at the first operation
// the simple form cannot express.
#include "display/Matrix44.h"

class DrawTransform {
public:
    Matrix44 mMatrix;
    bool mMatrixDirty = true;
    bool mUsesMatrix = false;
    bool mAlwaysMatrix = false;
    bool mHasRotation = false;
    bool mHasScale = false;
    float mScaleX = 1, mScaleY = 1;
    float mRotation = 0;  // radians

    DrawTransform() { Reset(); }

    void Reset();
    void RotateRad(float angle);
    void RotateDeg(float angle) { RotateRad(DegreesToRadians(angle)); }
    void Scale(float sx, float sy);
    void Translate(float x, float y, float z);
    void RotateAxisDeg(float angle, float x, float y, float z);
    void MakeComplex();
    void CalcMatrix();
    const Matrix44& GetMatrix() {
        CalcMatrix();
        return mMatrix;
    }
    void ForceComplex() {
        mAlwaysMatrix = true;
        MakeComplex();
    }
};
