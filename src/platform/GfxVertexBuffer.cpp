/*
 * Lends out a range of the buffer's bytes, one lock at a time, until Unlock clears the flag.
 */
#include "platform/GfxVertexBuffer.h"

namespace plat {

HResult GfxVertexBuffer::Lock(uint32_t offset, uint32_t size, void** out, uint32_t) {
    if (!out || mLocked) return kGfxInvalidCall;
    if (size == 0) size = Size() - offset;
    // The offset is tested first, so the subtraction after it cannot wrap.
    if (offset > Size() || size > Size() - offset) return kGfxInvalidCall;
    mLocked = true;
    *out = mData.data() + offset;
    return kGfxOk;
}

HResult GfxVertexBuffer::Unlock() {
    if (!mLocked) return kGfxInvalidCall;
    mLocked = false;
    return kGfxOk;
}

}  // namespace plat
