#pragma once
// A transformed corner: x, y, z, w.
class Vector4 {
public:
    float x = 0, y = 0, z = 0, w = 0;

    Vector4() = default;
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Unchanged when z is exactly 1; otherwise (x/z, y/z, 1, 1/z).
    void Project(Vector4* out) const;
};
