/*
 * Holds a fixed, zero-filled block of bytes that Lock opens for writing and Data exposes for
 * reading whether locked or not.
 */
#pragma once
// A vertex buffer of the software device: plain memory.
#include <cstdint>
#include <vector>

#include "platform/GfxTypes.h"

namespace plat {

class GfxVertexBuffer : public GfxObject {
public:
    explicit GfxVertexBuffer(uint32_t bytes) : mData(bytes, 0) {}
    HResult Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags);
    HResult Unlock();
    uint32_t Size() const { return uint32_t(mData.size()); }
    const uint8_t* Data() const { return mData.data(); }

private:
    ~GfxVertexBuffer() override = default;
    // Sized once in the constructor, so pointers into it hold until the buffer is deleted.
    std::vector<uint8_t> mData;
    bool mLocked = false;
};

}  // namespace plat
