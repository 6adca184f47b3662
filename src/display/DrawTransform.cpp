/*
 * Collects the rotation, scale and translation of a draw, holding a lone rotation or scale as
 * plain numbers. MakeComplex moves to mMatrix for good, until Reset, and later operations multiply
 * into it directly.
 */
#include "display/DrawTransform.h"

void DrawTransform::Reset() {
    mMatrix.LoadIdentity();
    mMatrixDirty = true;
    mUsesMatrix = false;
    mHasRotation = false;
    mHasScale = false;
    mScaleX = mScaleY = 1;
    mRotation = 0;
    if (mAlwaysMatrix) MakeComplex();
}

void DrawTransform::RotateRad(float angle) {
    if (mUsesMatrix) {
        mMatrix.RotateZ(angle);
    } else if (mHasScale) {
        MakeComplex();
        mMatrix.RotateZ(angle);
    } else {
        mRotation += angle;
        mHasRotation = true;
        mMatrixDirty = true;
    }
}

void DrawTransform::Scale(float sx, float sy) {
    if (mUsesMatrix) {
        mMatrix.Scale(sx, sy, 1);
        return;
    }
    float nx = mScaleX * sx;
    // A plain mirror stays simple: Scale(-1, 1) passes, while Scale(-2, 1) needs the matrix.
    if (!mHasRotation && (nx >= 0 || nx == -1.0f) && sy >= 0) {
        mScaleX = nx;
        mScaleY *= sy;
        mHasScale = true;
        mMatrixDirty = true;
        return;
    }
    MakeComplex();
    mMatrix.Scale(sx, sy, 1);
}

void DrawTransform::Translate(float x, float y, float z) {
    MakeComplex();
    mMatrix.Translate(x, y, z);
}

void DrawTransform::RotateAxisDeg(float angle, float x, float y, float z) {
    MakeComplex();
    mMatrix.RotateAxisDeg(angle, x, y, z);
}

void DrawTransform::MakeComplex() {
    if (mUsesMatrix) return;
    mUsesMatrix = true;
    // Writes the numbers gathered so far into the matrix and clears the dirty flag, so a later
    // GetMatrix does not overwrite what is multiplied in afterwards.
    CalcMatrix();
}

void DrawTransform::CalcMatrix() {
    if (!mMatrixDirty) return;
    mMatrixDirty = false;
    mMatrix.LoadIdentity();
    if (mHasScale) {
        mMatrix.m[0] = mScaleX;
        mMatrix.m[5] = mScaleY;
    } else if (mHasRotation) {
        mMatrix.RotateZ(mRotation);
    }
}
