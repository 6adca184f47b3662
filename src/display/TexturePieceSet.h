#pragma once
// The grid of device textures one image is cut into, and the drawing of
// its quads onto the current render target.
#include <cstdint>
#include <vector>

#include "display/Color.h"
#include "display/DisplayVertex.h"
#include "display/FRect.h"
#include "display/ImageInterface.h"
#include "display/Matrix44.h"
#include "platform/GfxTexture.h"

namespace plat {
class SoftwareDevice;
struct GfxTexelRect;
}
class Image;
struct BatchQuad;
struct BatchMaskedQuad;

// One quad of a Blit: its piece and its four vertices.
struct PieceQuad {
    int mPiece = 0;
    DisplayVertex mV[4];
};

struct TexturePiece {
    plat::GfxTexture* mTexture = nullptr;  // one reference held
    int mWidth = 0, mHeight = 0;           // the texture's size
};

// Preferred power-of-two piece sizes by image side, built on first use.
extern int gTextureSizeTable[1024];

class TexturePieceSet {
public:
    std::vector<TexturePiece> mPieces;  // row by row from the top
    int mImageWidth = 0, mImageHeight = 0;
    int mColumns = 0, mRows = 0;
    int mPieceWidth = 64, mPieceHeight = 64;
    int mChangeCount = 0;
    int mTextureBytes = 0;
    float mMaxU = 0, mMaxV = 0;
    uint32_t mFormat = 0;
    uint32_t mFlags = 0;
    bool mPow2Pieces = false;  // the grid and every piece have power-of-two sides
    // Set anew, unique across sets, whenever Update fills the textures.
    uint64_t mUploadStamp = 0;

    TexturePieceSet() = default;
    TexturePieceSet(const TexturePieceSet&) = delete;
    TexturePieceSet& operator=(const TexturePieceSet&) = delete;
    ~TexturePieceSet() { ReleaseTextures(); }

    void ReleaseTextures();
    void LayOutPieces(const Image* image);
    bool Update(Image* image, plat::SoftwareDevice* device);
    // The piece under image point (x, y), the part of width x height lying
    // in it and that part's texture coordinates. The index is clamped.
    plat::GfxTexture* FindPiece(float x, float y, float* width, float* height, float* u1, float* v1, float* u2,
                                float* v2, int* index = nullptr) const;
    void CopyImageToTexture(plat::GfxTexture* texture, Image* image, int x, int y, int width, int height,
                            uint32_t format);

    static void ChoosePieceSize(int* width, int* height, bool edge, bool pow2, uint32_t flags);
    static int NextPowerOfTwo(int n);
    static bool IsPowerOfTwo(int n) { return (n & (n - 1)) == 0; }

    // Drawing; the caller has opened the scene and set blend, filter and clip.
    void Blit(plat::SoftwareDevice* device, float x, float y, const FRect& src, const Color& color);
    // The quads Blit would draw, appended to out; color is packed premultiplied.
    void AppendBlitQuads(float x, float y, const FRect& src, uint32_t color, std::vector<PieceQuad>& out) const;
    // The same quads as texel rectangles for a whole-pixel position and
    // source inside the image, where their texture coordinates are exact
    // (power-of-two pieces); false, with nothing appended, elsewhere.
    bool AppendTexelRects(int x, int y, int srcX, int srcY, int width, int height, uint32_t color,
                          std::vector<plat::GfxTexelRect>& out) const;
    void BlitMasked(plat::SoftwareDevice* device, float x, float y, const FRect& src, TexturePieceSet* mask,
                    const FRect& maskRect, const Color& color);
    void BlitMatrix(plat::SoftwareDevice* device, const Matrix44& matrix, const Matrix44& perspective,
                    const FRect& src, const Color& color, float x, float y, bool centred);
    void BlitTriangles(plat::SoftwareDevice* device, const TexturedTriangle* triangles, int count,
                       uint32_t defaultColor, float x, float y);
    // Blit through the quad vertex cache.
    void BlitCached(plat::SoftwareDevice* device, float x, float y, const FRect& src, const Color& color);
    // The records as indexed triangle lists, one call per piece (more when a
    // call would number more than 65535 vertices).
    void DrawBatch(plat::SoftwareDevice* device, const std::vector<BatchQuad>& quads, const Matrix44& perspective);
    // The same through the mask set's first piece on stage 1.
    void DrawMaskedBatch(plat::SoftwareDevice* device, TexturePieceSet* mask,
                         const std::vector<BatchMaskedQuad>& quads);

private:
    void CopySurfaceToTexture(plat::SoftwareDevice* device, plat::GfxTexture* texture, Image* image, int x, int y,
                              int width, int height);
};
