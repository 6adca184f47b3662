#pragma once
// 4 x 4 float matrix, row-major (element r * 4 + c), column vectors. Every
// operation that changes the matrix applies after the existing transform
// (the matrix becomes T x M).
#include "display/Vector4.h"

class Matrix44 {
public:
    float m[16];

    // Starts as the identity (a matrix is never read unset).
    Matrix44() { LoadIdentity(); }
    explicit Matrix44(bool identity) {
        if (identity) LoadIdentity();
        else
            for (float& e : m) e = 0;
    }

    void LoadIdentity();
    void Assign(const Matrix44& other);
    // out = this x other; out may be this or other.
    Matrix44* Multiply(Matrix44* out, const Matrix44& other) const;
    void TransformPoint(float* out, const float* p) const;
    void TransformVector4(Vector4* out, const Vector4& v) const;
    void Translate(float x, float y, float z);
    void Scale(float x, float y, float z);
    // Radians; a positive angle turns counter-clockwise on the screen.
    void RotateZ(float angle);
    void RotateAxis(float angle, float x, float y, float z);
    void RotateAxisDeg(float angle, float x, float y, float z);
    bool IsFlat() const;

private:
    void PreMultiply(const Matrix44& t);
};

// Degrees to radians with the float nearest to pi.
inline float DegreesToRadians(float degrees) { return float(degrees * 3.1415927410125732 / 180.0); }
