/*
 * Supplies the constants and plain structs used with the software device, plus the
 * reference-counted base for its objects. Results travel as HResult, where a negative value means
 * failure. A pixel format goes through GfxFormatBytes to get its storage size. An object starts
 * with one reference held by its creator and deletes itself when Release drops the last one.
 */
#pragma once
// Shared values of the software graphics device: result codes, formats,
// pools, states and the pre-transformed vertex.
#include <atomic>
#include <cstdint>

namespace plat {

using HResult = int32_t;

constexpr HResult kGfxOk = 0;
// The cast from an unsigned literal with the top bit set gives a negative int32_t, which is what
// GfxFailed tests for. A new failure code needs that bit too.
constexpr HResult kGfxInvalidCall = HResult(0x8876086Cu);
constexpr HResult kGfxNotFound = HResult(0x88760866u);
constexpr HResult kGfxDeviceLost = HResult(0x88760868u);
constexpr HResult kGfxOutOfVideoMemory = HResult(0x8876017Cu);
constexpr HResult kGfxOutOfMemory = HResult(0x8007000Eu);

inline bool GfxFailed(HResult hr) { return hr < 0; }

// Pixel formats, numbered as the display code expects (20 to 26).
enum GfxFormat : uint32_t {
    kFormatUnknown = 0,
    kFormatR8G8B8 = 20,
    kFormatA8R8G8B8 = 21,
    kFormatX8R8G8B8 = 22,
    kFormatR5G6B5 = 23,
    kFormatX1R5G5B5 = 24,
    kFormatA1R5G5B5 = 25,
    kFormatA4R4G4B4 = 26,
    kFormatIndex16 = 101,
};

// Bytes per pixel of the formats the device stores; 0 for others.
inline int GfxFormatBytes(uint32_t format) {
    // Having an enum value does not make a format storable: R8G8B8, X1R5G5B5, A1R5G5B5 and Index16
    // fall to the default and give 0. Check for 0 before using the result as a pixel size.
    switch (format) {
    case kFormatA8R8G8B8:
    case kFormatX8R8G8B8: return 4;
    case kFormatR5G6B5:
    case kFormatA4R4G4B4: return 2;
    default: return 0;
    }
}

enum GfxPool : uint32_t { kPoolDefault = 0, kPoolManaged = 1, kPoolSystemMem = 2 };
constexpr uint32_t kUsageRenderTarget = 1;
constexpr uint32_t kLockReadOnly = 0x10;
constexpr uint32_t kClearTarget = 1;
constexpr uint32_t kCreateMultithreaded = 0x4;
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
constexpr uint32_t kResourceSurface = 1;
constexpr uint32_t kResourceTexture = 3;
constexpr uint32_t kSwapEffectCopy = 3;
constexpr uint32_t kVertexFormat = 0x244;  // xyz rhw, diffuse, two texture pairs

enum GfxPrimitive : uint32_t {
    kPrimLineStrip = 3,
    kPrimTriangleList = 4,
    kPrimTriangleStrip = 5,
    kPrimTriangleFan = 6,
};

// Render states the device understands (numbered as the display code uses them).
enum GfxRenderState : uint32_t {
    kRsZEnable = 7,
    kRsZWriteEnable = 14,
    kRsSrcBlend = 19,
    kRsDestBlend = 20,
    kRsCullMode = 22,
    kRsDitherEnable = 26,
    kRsAlphaBlendEnable = 27,
    kRsSpecularEnable = 29,
    kRsLighting = 137,
    kRsBlendOp = 171,
    kRsScissorTestEnable = 174,
    kRsAntialiasedLineEnable = 176,
    kRsSeparateAlphaBlendEnable = 206,
    kRsSrcBlendAlpha = 207,
    kRsDestBlendAlpha = 208,
    kRsBlendOpAlpha = 209,
    // A bound, not a state: the numbers above are all below 256, so a table of this size can be
    // indexed by state.
    kRsCount = 256,
};

enum GfxBlend : uint32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
};
enum GfxBlendOp : uint32_t {
    kBlendOpAdd = 1,
    kBlendOpSubtract = 2,
    kBlendOpRevSubtract = 3,
    kBlendOpMin = 4,
    kBlendOpMax = 5,
};
constexpr uint32_t kCullNone = 1;

enum GfxSamplerState : uint32_t {
    kSampAddressU = 1,
    kSampAddressV = 2,
    kSampMagFilter = 5,
    kSampMinFilter = 6,
    kSampMipFilter = 7,
    kSampCount = 14,
};
constexpr uint32_t kFilterPoint = 1;
constexpr uint32_t kFilterLinear = 2;
constexpr uint32_t kAddressClamp = 3;

enum GfxStageState : uint32_t {
    kTssColorOp = 1,
    kTssColorArg1 = 2,
    kTssColorArg2 = 3,
    kTssAlphaOp = 4,
    kTssAlphaArg1 = 5,
    kTssAlphaArg2 = 6,
    kTssCount = 33,
};
constexpr uint32_t kTopModulate = 4;
constexpr uint32_t kTaCurrent = 1;
constexpr uint32_t kTaTexture = 2;
constexpr uint32_t kTaDiffuse = 0;

enum GfxTransform : uint32_t { kTransformView = 2, kTransformProjection = 3, kTransformWorld = 256 };

// Left, top, right, bottom; right and bottom excluded.
struct GfxRect {
    // With the far edges excluded, width is right - left: left 10 and right 14 cover columns 10 to
    // 13. The default rectangle is empty.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct GfxViewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

// The 36-byte pre-transformed vertex (format 0x244).
struct GfxVertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    // The colour channels are already scaled by alpha, so half-transparent red is 0x80800000, not
    // 0x80FF0000.
    uint32_t color = 0;  // premultiplied 0xAARRGGBB
    float u = 0, v = 0;
    float u2 = 0, v2 = 0;
};
// Four position floats take 16 bytes, the colour 4 and the two texture pairs 16, which makes 36.
// An added field or padding stops the build here.
static_assert(sizeof(GfxVertex) == 36);

struct GfxCaps {
    uint32_t textureCaps = 0;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxTextureAspectRatio = 0;
    uint32_t maxTextureBlendStages = 0;
    uint32_t devCaps = 0;
};
constexpr uint32_t kTextureCapsNonPow2Conditional = 0x100;
constexpr uint32_t kDevCapsHwTransformAndLight = 0x10000;

struct GfxPresentParams {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    uint32_t backBufferFormat = kFormatX8R8G8B8;
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = 0;
    uint32_t multiSampleQuality = 0;
    uint32_t swapEffect = kSwapEffectCopy;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    uint32_t flags = 0;
    uint32_t refreshRate = 0;
    uint32_t presentationInterval = 0;  // default: wait for the vertical blank
};

struct GfxLockedRect {
    // Move a byte pointer, not a pixel pointer, by this amount to reach the next row.
    int pitch = 0;  // bytes per row
    void* bits = nullptr;
};

// Intrusive reference count shared by every device object.
class GfxObject {
public:
    GfxObject() = default;
    // A copy would carry a count that has nothing to do with the pointers handed out, so copying
    // is ruled out.
    GfxObject(const GfxObject&) = delete;
    GfxObject& operator=(const GfxObject&) = delete;
    uint32_t AddRef() { return ++mRefs; }
    uint32_t Release() {
        // The new count is kept in a local because the object may be gone by the time it is
        // returned. The decrement is atomic, so just one thread can see it reach zero.
        uint32_t left = --mRefs;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Protected, so that holders must go through Release instead of deleting directly. Virtual, so
    // that the delete in Release runs the derived destructor, such as the one that frees a
    // texture's surface.
    virtual ~GfxObject() = default;

private:
    // Starts at one, so the creator owns a reference without calling AddRef and must balance it
    // with one Release.
    std::atomic<uint32_t> mRefs{1};
};

}  // namespace plat
