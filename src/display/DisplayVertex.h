#pragma once
// The 36-byte pre-transformed vertex of all 2-D drawing (format 0x244).
#include <cstdint>

struct DisplayVertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    uint32_t color = 0;  // premultiplied ARGB
    float u = 0, v = 0;
    float u2 = 0, v2 = 0;

    DisplayVertex() = default;
    DisplayVertex(float x_, float y_, float z_, float rhw_, uint32_t color_, float u_, float v_, float u2_, float v2_)
        : x(x_), y(y_), z(z_), rhw(rhw_), color(color_), u(u_), v(v_), u2(u2_), v2(v2_) {}
};
static_assert(sizeof(DisplayVertex) == 36);
