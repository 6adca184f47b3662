/*
 * Does the arithmetic of 4 x 4 transforms on points and vectors. Translate, Scale and the
 * rotations each build a small matrix T and hand it to PreMultiply, which replaces M by T x M, so
 * calls take effect on a point in the order they are made.
 */
#include "display/Matrix44.h"

#include <cmath>

// Divides by z, not w, and leaves 1/z in w: (4, 6, 2) becomes (2, 3, 1, 0.5). With z already 1 the
// vector is copied and w keeps its value.
void Vector4::Project(Vector4* out) const {
    if (z == 1.0f) {
        *out = *this;
        return;
    }
    float r = 1.0f / z;
    *out = Vector4(x * r, y * r, 1.0f, r);
}

void Matrix44::LoadIdentity() {
    // Multiples of 5 (0, 5, 10, 15) are the diagonal.
    for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix44::Assign(const Matrix44& other) {
    for (int k = 0; k < 16; ++k) m[k] = other.m[k];
}

Matrix44* Matrix44::Multiply(Matrix44* out, const Matrix44& other) const {
    // Built aside, since PreMultiply passes the same matrix as input and output.
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * other.m[k * 4 + j];
            r[i * 4 + j] = s;
        }
    for (int k = 0; k < 16; ++k) out->m[k] = r[k];
    return out;
}

void Matrix44::TransformPoint(float* out, const float* p) const {
    // Read before writing, so out and p may be the same array. The point counts as having w = 1,
    // and the bottom row is not used.
    float x = p[0], y = p[1], z = p[2];
    out[0] = m[0] * x + m[1] * y + m[2] * z + m[3];
    out[1] = m[4] * x + m[5] * y + m[6] * z + m[7];
    out[2] = m[8] * x + m[9] * y + m[10] * z + m[11];
}

void Matrix44::TransformVector4(Vector4* out, const Vector4& v) const {
    Vector4 r(m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w, m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
              m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w,
              m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w);
    *out = r;
}

// Order matters: Scale by 2 then Translate by 10 takes x = 3 to 16; the other way round gives 26.
void Matrix44::PreMultiply(const Matrix44& t) { t.Multiply(this, *this); }

void Matrix44::Translate(float x, float y, float z) {
    Matrix44 t;
    t.m[3] = x;
    t.m[7] = y;
    t.m[11] = z;
    PreMultiply(t);
}

void Matrix44::Scale(float x, float y, float z) {
    Matrix44 t;
    t.m[0] = x;
    t.m[5] = y;
    t.m[10] = z;
    PreMultiply(t);
}

void Matrix44::RotateZ(float angle) {
    Matrix44 t;
    float c = std::cos(angle), s = std::sin(angle);
    t.m[0] = c;
    // With y growing downwards, a quarter turn takes (1, 0) to (0, -1), which is up on the screen.
    t.m[1] = s;
    t.m[4] = -s;
    t.m[5] = c;
    PreMultiply(t);
}

void Matrix44::RotateAxis(float angle, float x, float y, float z) {
    float len2 = x * x + y * y + z * z;
    if (len2 != 1.0f) {
        float len = std::sqrt(len2);
        // A zero axis has no direction and skips the division.
        if (len > 0) {
            x /= len;
            y /= len;
            z /= len;
        }
    }
    float s = std::sin(angle), c = std::cos(angle), t = 1 - c;
    // For the axis (0, 0, 1) this gives the same matrix as RotateZ.
    Matrix44 r;
    r.m[0] = t * x * x + c;
    r.m[1] = t * x * y + s * z;
    r.m[2] = t * x * z - s * y;
    r.m[4] = t * y * x - s * z;
    r.m[5] = t * y * y + c;
    r.m[6] = t * y * z + s * x;
    r.m[8] = t * z * x + s * y;
    r.m[9] = t * z * y - s * x;
    r.m[10] = t * z * z + c;
    PreMultiply(r);
}

void Matrix44::RotateAxisDeg(float angle, float x, float y, float z) { RotateAxis(DegreesToRadians(angle), x, y, z); }

// True when z passes through unchanged and has no effect on x, y or w.
bool Matrix44::IsFlat() const {
    return m[2] == 0 && m[6] == 0 && m[8] == 0 && m[9] == 0 && m[11] == 0 && m[14] == 0 && m[10] == 1;
}
