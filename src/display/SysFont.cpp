/*
 * Draws text in a system font as textured quads taken from one texture that holds the glyphs of
 * all 256 byte values. MakeGlyphs packs and fills that texture; CreateDeviceObject calls it at the
 * first draw and again when the device has changed. DrawString takes the device lock, readies the
 * destination and state, and lets DrawGlyphs lay out the text and send the quads in batches.
 * Measuring uses only mSystemFont, so widths are available without a device.
 */
#include "display/SysFont.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/D3DResult.h"
#include "display/DisplayHost.h"
#include "display/DisplayVertex.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "display/TexturePieceSet.h"
#include "platform/SoftwareDevice.h"
#include "platform/SystemFont.h"

using namespace plat;

// The device object: every glyph's coverage in one texture, as
// premultiplied white, with each glyph's place in it.
struct SysFontGlyphs {
    SoftwareDevice* mDevice = nullptr;  // the device the texture belongs to
    GfxTexture* mTexture = nullptr;
    int mWidth = 0, mHeight = 0;
    // Indexed by the character as an unsigned byte. A glyph without pixels keeps an empty
    // rectangle, which both the filling and the drawing skip.
    Rect mRects[256];
    ~SysFontGlyphs() {
        if (mTexture) mTexture->Release();
    }
};

namespace {

constexpr int kAtlasRowWidth = 512;

// Works in two passes over the characters: the first places them and so finds the texture size,
// the second copies their coverage. Returns null when the texture cannot be made or locked.
std::shared_ptr<SysFontGlyphs> MakeGlyphs(SoftwareDevice* device, const SystemFont& font) {
    auto glyphs = std::make_shared<SysFontGlyphs>();
    glyphs->mDevice = device;
    // Shelves of glyphs, one pixel apart.
    int x = 0, y = 0, rowHeight = 0, width = 1;
    for (int c = 0; c < 256; ++c) {
        const GlyphCoverage& g = font.GetGlyph(char(c));
        if (g.mWidth <= 0 || g.mHeight <= 0) continue;
        // At x = 505 a glyph 10 wide would end at 515, past 512, and opens a new shelf. The test
        // for x > 0 lets a glyph wider than a whole row stand alone instead of leaving an empty
        // shelf before it.
        if (x + g.mWidth > kAtlasRowWidth && x > 0) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        glyphs->mRects[c] = Rect(x, y, g.mWidth, g.mHeight);
        // The empty column keeps a neighbour's pixels from bleeding in when the texture is sampled
        // with filtering.
        x += g.mWidth + 1;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, g.mHeight);
    }
    // At least 1, so a font with no visible glyphs still asks for a valid texture.
    int height = std::max(1, y + rowHeight);
    int texW = TexturePieceSet::NextPowerOfTwo(width), texH = TexturePieceSet::NextPowerOfTwo(height);
    GfxTexture* texture = nullptr;
    if (device->CreateTexture(uint32_t(texW), uint32_t(texH), 1, 0, kFormatA8R8G8B8, kPoolManaged, &texture) != kGfxOk ||
        !texture)
        return nullptr;
    // Handed over before the lock is tried, so that on failure the destructor releases it.
    glyphs->mTexture = texture;
    glyphs->mWidth = texW;
    glyphs->mHeight = texH;
    GfxLockedRect lr;
    if (texture->LockRect(0, &lr, nullptr, 0) != kGfxOk) return nullptr;
    for (int c = 0; c < 256; ++c) {
        const GlyphCoverage& g = font.GetGlyph(char(c));
        const Rect& r = glyphs->mRects[c];
        for (int row = 0; row < r.mHeight; ++row) {
            // The pitch counts bytes, so the row is found on a byte pointer before the cast to
            // pixels.
            auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + size_t(r.mY + row) * lr.pitch) + r.mX;
            const uint8_t* cov = g.mCoverage.data() + size_t(row) * g.mWidth;
            // Repeats the coverage in all four channels: 0x80 becomes 0x80808080, white at half
            // strength with the colour already multiplied by alpha.
            for (int k = 0; k < r.mWidth; ++k) dst[k] = cov[k] * 0x01010101u;
        }
    }
    texture->UnlockRect(0);
    return glyphs;
}

} // namespace

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline) {
    Init(gDisplayHost, face, pointSize, bold, italic, underline);
}

SysFont::SysFont(DisplayHost* app, const std::string& face, int pointSize, int, bool bold, bool italic,
                 bool underline) {
    Init(app, face, pointSize, bold, italic, underline);
}

// The copy shares the face and the glyph texture with its source but registers with the display
// for itself.
SysFont::SysFont(const SysFont& other)
    : Font(other), DisplayFont(), mSystemFont(other.mSystemFont), mD3DXFont(other.mD3DXFont), mApp(other.mApp),
      mDrawShadow(other.mDrawShadow), mFace(other.mFace), mBold(other.mBold), mItalic(other.mItalic),
      mUnderline(other.mUnderline) {
    // A copy starts without the offsets that fonts.xml gave the source.
    mAscentPadding = 0;
    mLineSpacingOffset = 0;
    Register();
}

void SysFont::Init(DisplayHost* app, const std::string& face, int pointSize, bool bold, bool italic,
                   bool underline) {
    mApp = app;
    mFace = face;
    mBold = bold;
    mItalic = italic;
    mUnderline = underline;
    // When no face opens, the font object still exists: its widths are 0 and DrawString returns
    // early.
    mSystemFont = SystemFont::Open(face, pointSize, bold, italic);
    if (mSystemFont) {
        mHeight = mSystemFont->GetHeight();
        mAscent = mSystemFont->GetAscent();
    }
    Register();
}

void SysFont::Register() {
    D3DInterface* display = mApp ? mApp->GetDisplay() : nullptr;
    // Without a display the font stays unregistered, but it can still draw later, since DrawString
    // makes the texture on demand.
    if (display) display->AddFont(this);
}

SysFont::~SysFont() {
    ReleaseDeviceObject();
    // Only while the application is still there.
    D3DInterface* display = gDisplayHost && mApp == gDisplayHost ? mApp->GetDisplay() : nullptr;
    if (display) display->RemoveFont(this);
}

bool SysFont::CreateDeviceObject(D3DInterface* display) {
    SoftwareDevice* device = display ? display->mDevice : nullptr;
    // A texture is usable only on the device that made it, so a different device pointer forces a
    // rebuild.
    if (mD3DXFont && mD3DXFont->mDevice == device && device) return true;
    mD3DXFont.reset();
    if (device && mSystemFont) mD3DXFont = MakeGlyphs(device, *mSystemFont);
    // MakeGlyphs returns no error code, so a general one is reported for every cause, including a
    // missing device or face.
    if (!mD3DXFont) CheckD3DResult(kGfxInvalidCall, "D3DXCreateFont");
    return mD3DXFont != nullptr;
}

// Drops only this font's share; the texture lives on while a copy still holds it.
void SysFont::ReleaseDeviceObject() { mD3DXFont.reset(); }

int SysFont::StringWidth(const std::string& text) { return mSystemFont ? mSystemFont->StringWidth(text) : 0; }

void SysFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const FRect& clip) {
    // Text goes only to an Image that has a display; other destinations are passed over silently.
    Image* dest = dynamic_cast<Image*>(g->mDestImage);
    if (!dest || !dest->mDisplay || !mSystemFont || text.empty()) return;
    D3DInterface* display = dest->mDisplay;
    // Held to the end of the call, so the state, clip and texture set here stay in force for the
    // glyph draws.
    std::lock_guard<std::recursive_mutex> lock(display->mDeviceLock);
    if (!display->mInitialized || !dest->GetRenderSurface() || !dest->MakeRenderTarget()) return;
    if (!display->BeginDraw()) return;
    display->ApplyDrawState(g->mRenderState, nullptr);
    if (!CreateDeviceObject(display)) return;
    // Multiplied by alpha to match the texels, which are stored the same way.
    uint32_t textColor = (color * mColor).ToPremultipliedArgb();
    display->SetClipRect(&clip);
    // y is the baseline: with y = 100, no translation and an ascent of 12, the top is 89. The
    // clip's right and bottom also cut the glyphs in DrawGlyphs, while its left and top go only to
    // SetClipRect.
    int left = int(float(x) + g->mTransX), top = int(float(y) + g->mTransY - float(mAscent) + 1);
    int right = int(clip.mX + clip.mWidth), bottom = int(clip.mY + clip.mHeight);
    // Drawn first so the text covers it. The limits move by the same pixel, so the shadow is cut
    // where the text is. Its black does not follow the text's alpha.
    if (mDrawShadow)
        DrawGlyphs(display, text, left + 1, top + 1, right + 1, bottom + 1, gColorBlack.ToPremultipliedArgb());
    DrawGlyphs(display, text, left, top, right, bottom, textColor);
    dest->MarkBitsStale();
}

// Expects mD3DXFont to exist and the device lock to be held, both seen to by DrawString.
void SysFont::DrawGlyphs(D3DInterface* display, const std::string& text, int left, int top, int right, int bottom,
                         uint32_t color) {
    SoftwareDevice* device = display->mDevice;
    const SysFontGlyphs& atlas = *mD3DXFont;
    std::vector<SystemFont::PlacedGlyph> placed;
    mSystemFont->Layout(text, placed);
    std::vector<DisplayVertex> vertices;
    std::vector<uint16_t> indices;
    float tw = float(atlas.mWidth), th = float(atlas.mHeight);
    // Sends what has been gathered and empties the arrays, so the next batch counts its indices
    // from 0 again.
    auto draw = [&] {
        if (indices.empty()) return;
        CheckD3DResult(device->DrawIndexedPrimitiveUP(kPrimTriangleList, 0, uint32_t(vertices.size()),
                                                      uint32_t(indices.size() / 3), indices.data(), kFormatIndex16,
                                                      vertices.data(), sizeof(DisplayVertex)),
                       "DrawText");
        vertices.clear();
        indices.clear();
    };
    CheckD3DResult(device->SetTexture(0, atlas.mTexture), "SetTexture");
    for (const SystemFont::PlacedGlyph& p : placed) {
        // The distance from glyph 0 gives the character number, which relies on the font keeping
        // its glyphs in one array in character order.
        const Rect& r = atlas.mRects[p.mGlyph - &mSystemFont->GetGlyph(0)];
        // The glyph cut to the text rectangle.
        int x0 = std::max(left + p.mX, left), y0 = std::max(top + p.mY, top);
        int x1 = std::min(left + p.mX + r.mWidth, right), y1 = std::min(top + p.mY + r.mHeight, bottom);
        if (x0 >= x1 || y0 >= y1) continue;
        // Skips the texels cut off at the left and top. A glyph 10 wide at atlas x = 20, placed at
        // 95 with the right limit at 100, draws 5 pixels from texels 20 to 24.
        float u0 = float(r.mX + x0 - left - p.mX) / tw, v0 = float(r.mY + y0 - top - p.mY) / th;
        float u1 = u0 + float(x1 - x0) / tw, v1 = v0 + float(y1 - y0) / th;
        // Direct3D 9 has pixel centres at whole coordinates, so moving back by half a pixel puts
        // one texel on each pixel.
        float fx0 = float(x0) - 0.5f, fy0 = float(y0) - 0.5f, fx1 = float(x1) - 0.5f, fy1 = float(y1) - 0.5f;
        // Indices are 16 bits wide: a batch holds up to 16383 glyphs, or 65532 vertices, before it
        // is sent.
        if (vertices.size() + 4 > 65535) draw();
        auto base = uint16_t(vertices.size());
        vertices.emplace_back(fx0, fy0, 0, 1, color, u0, v0, 0, 0);
        vertices.emplace_back(fx0, fy1, 0, 1, color, u0, v1, 0, 0);
        vertices.emplace_back(fx1, fy0, 0, 1, color, u1, v0, 0, 0);
        vertices.emplace_back(fx1, fy1, 0, 1, color, u1, v1, 0, 0);
        // The corners are top left, bottom left, top right, bottom right. The two triangles wind
        // in opposite directions, so culling must be off.
        for (int k : {0, 1, 2, 1, 2, 3}) indices.push_back(uint16_t(base + k));
    }
    // Sends the last, partly filled batch; does nothing when no glyph was visible.
    draw();
}
