/*
 * Keeps the vertices of drawn quads in device buffers, so that drawing the same quad again needs
 * no upload. FindCachedQuad looks up the key and on a miss appends to the current buffer, making
 * another when it is full. At the buffer limit the whole cache is emptied rather than its oldest
 * part. The map, the current buffer and the offset change together under gQuadCacheLock.
 */
#include "display/QuadVertexCache.h"

#include <cstring>
#include <map>
#include <mutex>

#include "display/D3DInterface.h"
#include "display/D3DResult.h"
#include "display/DisplayHost.h"
#include "platform/GfxVertexBuffer.h"
#include "platform/SoftwareDevice.h"

using plat::GfxVertexBuffer;

namespace {

struct QuadCacheEntry {
    GfxVertexBuffer* mBuffer = nullptr;  // one reference held
    uint32_t mOffset = 0;
};

std::recursive_mutex gQuadCacheLock;
std::map<QuadKey, QuadCacheEntry> gQuadCache;
// The buffer being filled, with a reference of its own besides those of the entries.
GfxVertexBuffer* gQuadVertexBuffer = nullptr;
// Starts out as full, so the first miss makes a buffer.
uint32_t gQuadCacheOffset = kQuadVertexBufferBytes;
int gQuadBuffersMade = 0;
BatchScratch gBatchScratch;

void ClearEntries() {
    // Gives back the reference each entry took; a buffer shared by many quads goes with the last
    // one.
    for (auto& [key, entry] : gQuadCache) entry.mBuffer->Release();
    gQuadCache.clear();
    if (gQuadVertexBuffer) gQuadVertexBuffer->Release();
    gQuadVertexBuffer = nullptr;
    gQuadCacheOffset = kQuadVertexBufferBytes;
    gQuadBuffersMade = 0;
}

} // namespace

// The buffer is handed out without an extra reference: a flush, or a later miss that starts the
// cache over, may release it, so use it before either can happen.
bool FindCachedQuad(plat::SoftwareDevice* device, const QuadKey& key, const DisplayVertex* vertices,
                    GfxVertexBuffer** buffer, uint32_t* offset) {
    std::lock_guard<std::recursive_mutex> lock(gQuadCacheLock);
    auto it = gQuadCache.find(key);
    if (it == gQuadCache.end()) {
        // The offset reaches 360000 after 2500 quads, so the next miss needs a new buffer.
        if (gQuadCacheOffset + kQuadBytes > kQuadVertexBufferBytes) {
            // Moving quads would grow the cache without end: start over.
            if (gQuadBuffersMade >= kMaxQuadVertexBuffers) ClearEntries();
            // ClearEntries may already have released it and set it to null.
            if (gQuadVertexBuffer) gQuadVertexBuffer->Release();
            gQuadVertexBuffer = nullptr;
            GfxVertexBuffer* made = nullptr;
            // On failure the offset still reads as full, so the next miss tries again.
            if (CheckD3DResult(device->CreateVertexBuffer(kQuadVertexBufferBytes, 0, plat::kVertexFormat,
                                                          plat::kPoolDefault, &made),
                               "CreateVertexBuffer") ||
                !made)
                return false;
            gQuadVertexBuffer = made;
            gQuadCacheOffset = 0;
            ++gQuadBuffersMade;
        }
        void* bits = nullptr;
        // Failing here leaves the map and offset alone, and the next miss reuses the slot.
        if (CheckD3DResult(gQuadVertexBuffer->Lock(gQuadCacheOffset, kQuadBytes, &bits, 0), "Lock") || !bits)
            return false;
        std::memcpy(bits, vertices, kQuadBytes);
        CheckD3DResult(gQuadVertexBuffer->Unlock(), "Unlock");
        // The new entry's reference, released in ClearEntries.
        gQuadVertexBuffer->AddRef();
        it = gQuadCache.emplace(key, QuadCacheEntry{gQuadVertexBuffer, gQuadCacheOffset}).first;
        gQuadCacheOffset += kQuadBytes;
    }
    *buffer = it->second.mBuffer;
    *offset = it->second.mOffset;
    return true;
}

void FlushQuadVertexCache() {
    D3DInterface* display = gDisplayHost ? gDisplayHost->GetDisplay() : nullptr;
    std::unique_lock<std::recursive_mutex> deviceLock;
    // Device lock before cache lock, the order drawing takes them in; the reverse could deadlock.
    if (display) deviceLock = std::unique_lock<std::recursive_mutex>(display->mDeviceLock);
    std::lock_guard<std::recursive_mutex> lock(gQuadCacheLock);
    ClearEntries();
    gBatchScratch.mVertices = {};
    gBatchScratch.mIndices = {};
}

size_t QuadVertexCacheSize() {
    std::lock_guard<std::recursive_mutex> lock(gQuadCacheLock);
    return gQuadCache.size();
}

// Also restarts when FindCachedQuad empties a full cache.
int QuadVertexBufferCount() {
    std::lock_guard<std::recursive_mutex> lock(gQuadCacheLock);
    return gQuadBuffersMade;
}

BatchScratch& GetBatchScratch() { return gBatchScratch; }
