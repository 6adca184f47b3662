#pragma once
// The process-wide cache of quad vertices in device vertex buffers, and the
// scratch arrays batched draws are built in. Used under the display's device
// lock.
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "display/DisplayVertex.h"

namespace plat {
class SoftwareDevice;
class GfxVertexBuffer;
}

// A quad: whole-pixel destination and size, texture coordinates, colour.
struct QuadKey {
    int mX, mY, mWidth, mHeight;
    float mU1, mV1, mU2, mV2;
    uint32_t mColor;
    bool operator<(const QuadKey& o) const {
        return std::tie(mX, mY, mWidth, mHeight, mU1, mV1, mU2, mV2, mColor) <
               std::tie(o.mX, o.mY, o.mWidth, o.mHeight, o.mU1, o.mV1, o.mU2, o.mV2, o.mColor);
    }
};

constexpr uint32_t kQuadBytes = 4 * sizeof(DisplayVertex);
constexpr uint32_t kQuadVertexBufferBytes = 360000;  // 2500 quads
// The cache starts over once it would need more buffers than this.
constexpr int kMaxQuadVertexBuffers = 8;

// The buffer and offset holding the quad's four vertices; on a miss the
// vertices are written into the cache first. False when no buffer could be
// made (then nothing is cached).
bool FindCachedQuad(plat::SoftwareDevice* device, const QuadKey& key, const DisplayVertex* vertices,
                    plat::GfxVertexBuffer** buffer, uint32_t* offset);
// Empties the cache and frees the scratch arrays.
void FlushQuadVertexCache();
size_t QuadVertexCacheSize();
int QuadVertexBufferCount();  // buffers made since the last flush

// Vertices of one batch call and one index run per texture piece.
struct BatchScratch {
    std::vector<DisplayVertex> mVertices;
    std::vector<std::vector<uint16_t>> mIndices;
};
BatchScratch& GetBatchScratch();
