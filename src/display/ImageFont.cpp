/*
 * Measures and draws text with a font made of stacked layers, each holding glyph rectangles into
 * an image. Setters for size, scale and tags just mark the layers stale; the next measure or draw
 * rebuilds the active set, making scaled glyph strips where a layer does not fit as it is. Drawing
 * first tries to hand whole strings of pixel rectangles to the device, and otherwise queues glyph
 * commands into order buckets and draws those from low to high. One lock covers the active layers,
 * the width caches and the scratch storage that all fonts share, and is taken before the device
 * lock.
 */
#include "display/ImageFont.h"

#include <algorithm>

#include "display/D3DInterface.h"
#include "display/DisplayHost.h"
#include "display/FontData.h"
#include "display/FontLayer.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "display/TextureFlags.h"
#include "display/TexturePieceSet.h"
#include "platform/GfxRasterizer.h"
#include "platform/StringUtil.h"

// Recursive because holders call further code that may lock again: a scaled layer, for one, is
// drawn through Graphics while its font holds this lock.
std::recursive_mutex gFontDrawLock;

namespace {

// One pool for all fonts, refilled from the start by each queued draw. Commands are linked through
// mNext into one list per order bucket, so a command is good only until the next RenderString.
FontRenderCommand gFontRenderCommands[kFontRenderCommandCount];
FontRenderCommand* gFontOrderHeads[kFontOrderBuckets];
FontRenderCommand* gFontOrderTails[kFontOrderBuckets];

// Unscaled layers (the usual case) skip the product, which would give value.
int Scaled(int value, double factor) { return factor == 1.0 ? value : int(value * factor); }

// Tells whether strips drawn now can be kept; BuildActiveLayers marks them pending when this is
// false, and PrepareLocked asks again later.
bool DisplayReady() {
    D3DInterface* display = gDisplayHost ? gDisplayHost->GetDisplay() : nullptr;
    return display && display->mInitialized;
}

// The product is divided before the addition, and just the upper end is capped: text 200, mult
// 128, add 10 gives 25600 / 255 = 100, then 110.
int Channel(int text, int mult, int add) { return std::min(255, text * mult / 255 + add); }

} // namespace

// The layers are built even after a failed load: BuildActiveLayers then returns early and leaves
// the font without layers, so it measures as 0 and draws nothing.
ImageFont::ImageFont(AppBase* app, const std::string& path) {
    mFontData = new FontData();
    mFontData->AddRef();
    mFontData->Load(app, path);
    mPointSize = mFontData->mDefaultPointSize;
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    BuildActiveLayers();
    mLayersValid = true;
}

// The font data is shared through its reference count. Active layers are copied only while they
// are valid; a copy of a stale font builds its own at the first measure or draw.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTags(other.mTags),
      mLayersValid(other.mLayersValid), mScale(other.mScale) {
    mFontData->AddRef();
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    mStripsPending = other.mStripsPending;
    if (mLayersValid)
        for (const auto& layer : other.mActiveLayers) mActiveLayers.push_back(std::make_unique<ActiveFontLayer>(*layer));
}

// The active layers point at layers and images of the font data, so they have to go before the
// reference to it is released.
ImageFont::~ImageFont() {
    {
        std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
        mActiveLayers.clear();
    }
    mFontData->Release();
}

// The character map is applied just to codes below 0x100, and its result goes through GlyphCode
// again; a code from 0x100 up is used as it is.
int ImageFont::MappedCode(char c) const {
    int code = FontData::GlyphCode(c);
    if (code < 0x100) code = FontData::GlyphCode(char(mFontData->mCharMap[size_t(code)]));
    return code;
}

// The caller holds gFontDrawLock. Picks the layers that suit the current point size and tags, sets
// their factor and glyph rectangles, and gathers the line measures of the whole font.
void ImageFont::BuildActiveLayers() {
    // Cached widths depend on the layer set and its factors, so both caches are emptied before
    // anything is rebuilt.
    mPairWidths.fill(PairWidth{});
    mPenAdvances.fill(PairWidth{});
    if (!mFontData->mLoaded) return;
    mActiveLayers.clear();
    mStripsPending = false;
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    bool first = true;
    for (const auto& owned : mFontData->mLayerList) {
        FontLayer& layer = *owned;
        if (mPointSize < layer.mMinPointSize) continue;
        // A maximum of -1 means no upper limit; both ends of the range are included.
        if (layer.mMaxPointSize != -1 && mPointSize > layer.mMaxPointSize) continue;
        auto has = [&](const std::string& tag) { return std::find(mTags.begin(), mTags.end(), tag) != mTags.end(); };
        // All required tags must be set on the font, while a single excluded tag is enough to drop
        // the layer. The comparison is exact, and the font's own tags are stored in upper case.
        if (!std::all_of(layer.mRequiredTags.begin(), layer.mRequiredTags.end(), has)) continue;
        if (std::any_of(mTags.begin(), mTags.end(), [&](const std::string& tag) {
                return std::find(layer.mExcludedTags.begin(), layer.mExcludedTags.end(), tag) !=
                       layer.mExcludedTags.end();
            }))
            continue;
        auto active = std::make_unique<ActiveFontLayer>();
        active->mBaseLayer = &layer;
        // A layer without a point size follows mScale alone. Otherwise a layer made for 10 points
        // in a 15 point font at scale 2 gets 30 / 10 = 3.
        double n = mScale, d = 1;
        if (layer.mPointSize != 0) {
            n = mPointSize * mScale;
            d = layer.mPointSize;
        }
        double f = n / d;
        active->mFactor = f;
        // A layer that fits as it is borrows the image and rectangles of the font data, with no
        // copy of the pixels.
        if (mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize)) {
            active->mImage = layer.mImage;
            for (size_t p = 0; p < 256; ++p) {
                if (!layer.mGlyphPages[p]) continue;
                auto page = std::make_unique<GlyphRectPage>();
                for (size_t e = 0; e < 256; ++e) (*page)[e] = layer.mGlyphPages[p]->mChars[e].mImageRect;
                active->mRectPages[p] = std::move(page);
            }
        } else {
            // Scaled glyphs are laid side by side along the top of one strip. At factor 1.5,
            // widths 10 and 7 become 15 and 10 (10.5 cut down), so they start at 0 and 15; the
            // strip is as high as its tallest glyph.
            int stripX = 0, stripHeight = 0;
            for (size_t p = 0; p < 256; ++p) {
                if (!layer.mGlyphPages[p]) continue;
                auto page = std::make_unique<GlyphRectPage>();
                for (size_t e = 0; e < 256; ++e) {
                    const Rect& r = layer.mGlyphPages[p]->mChars[e].mImageRect;
                    int w = Scaled(r.mWidth, f), h = Scaled(r.mHeight, f);
                    (*page)[e] = Rect(stripX, 0, w, h);
                    stripX += w;
                    stripHeight = std::max(stripHeight, h);
                }
                active->mRectPages[p] = std::move(page);
            }
            auto* strip = new Image();
            // Create changes nothing for an empty strip or one past the size limits, which is why
            // the width is tested before drawing into it.
            strip->Create(stripX, stripHeight);
            active->mImage = strip;
            active->mOwnsImage = true;
            if (layer.mImage && strip->mWidth > 0) {
                // Strips drawn before the display is initialised count as provisional: the flag
                // makes PrepareLocked build them again once it is ready.
                if (!DisplayReady()) mStripsPending = true;
                Graphics g(strip);
                for (size_t p = 0; p < 256; ++p) {
                    if (!active->mRectPages[p]) continue;
                    for (size_t e = 0; e < 256; ++e) {
                        const Rect& to = (*active->mRectPages[p])[e];
                        // Small glyphs can shrink to nothing when scaled, as width 1 at factor 0.5
                        // does.
                        if (to.mWidth <= 0 || to.mHeight <= 0) continue;
                        g.DrawImageStretched(layer.mImage, to, layer.mGlyphPages[p]->mChars[e].mImageRect);
                    }
                }
            }
        }
        mAscent = std::max(mAscent, Scaled(layer.mAscent, f));
        mHeight = std::max(mHeight, Scaled(layer.mHeight, f));
        int padding = Scaled(layer.mAscentPadding, f), spacing = Scaled(layer.mLineSpacingOffset, f);
        // The first layer sets both values outright. Starting from 0 instead would hide a padding
        // above 0 in the minimum and a spacing offset below 0 in the maximum.
        mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
        mLineSpacingOffset = first ? spacing : std::max(mLineSpacingOffset, spacing);
        first = false;
        mActiveLayers.push_back(std::move(active));
    }
}

void ImageFont::Prepare() {
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    PrepareLocked();
}

// The caller holds gFontDrawLock. Rebuilds after a setter has marked the layers stale, or once
// when strips are pending and the display has become ready.
void ImageFont::PrepareLocked() {
    if (mLayersValid && !(mStripsPending && DisplayReady())) return;
    BuildActiveLayers();
    mLayersValid = true;
}

void ImageFont::SetPointSize(int size) {
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    mPointSize = size;
    // Nothing is rebuilt here, so several changes in a row cost one rebuild at the next use.
    mLayersValid = false;
}

void ImageFont::SetScale(double scale) {
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    mScale = scale;
    mLayersValid = false;
}

int ImageFont::GetDefaultPointSize() { return mFontData->mDefaultPointSize; }

// Tags are kept in upper case, so the lookup ignores the case of the argument.
bool ImageFont::HasTag(const std::string& tag) {
    return std::find(mTags.begin(), mTags.end(), plat::StringToUpper(tag)) != mTags.end();
}

// False means the tag was there already; the layers then stay valid and no duplicate is stored.
bool ImageFont::AddTag(const std::string& tag) {
    if (HasTag(tag)) return false;
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    mTags.push_back(plat::StringToUpper(tag));
    mLayersValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
    auto it = std::find(mTags.begin(), mTags.end(), plat::StringToUpper(tag));
    if (it == mTags.end()) return false;
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    mTags.erase(it);
    mLayersValid = false;
    return true;
}

// Names are looked up in upper case; an unknown name gives an empty string.
std::string ImageFont::GetDefine(const std::string& name) {
    const plat::DataElement* value = mFontData->FindDefine(plat::StringToUpper(name));
    return value ? plat::DescParser::ElementToText(value) : std::string();
}

// Width of code when it follows previous, the widest over the layers and at least 0. The kerning
// between the two is charged to the right-hand character here, where PenAdvance charges the left
// one. A previous of 0 means none, which leaves out kerning and spacing.
int ImageFont::KernedWidth(int code, int previous) const {
    int widest = 0;
    for (const auto& active : mActiveLayers) {
        const FontLayer& layer = *active->mBaseLayer;
        const CharData* glyph = layer.FindChar(code);
        if (!glyph) continue;
        double f = active->mFactor;
        int width = Scaled(glyph->mWidth, f);
        const CharData* before = previous ? layer.FindChar(previous) : nullptr;
        // Width and kerning are scaled and cut separately: at factor 1.5, width 7 gives 10 and a
        // kerning plus spacing of -1 gives -1, so 9 in all.
        if (before) width += Scaled(before->GetKerning(code) + layer.mSpacing, f);
        widest = std::max(widest, width);
    }
    return widest;
}

template <class Make>
int ImageFont::CachedPair(PairCache& cache, int first, int second, Make make) {
    // The key has 16 bits for each code, so a larger or negative one is computed without the
    // cache.
    if (uint32_t(first) > 0xFFFF || uint32_t(second) > 0xFFFF) return make();
    const uint32_t pair = uint32_t(first) << 16 | uint32_t(second);
    // The shift leaves 10 bits, an index from 0 to 1023. Each pair has just one possible slot, and
    // a different pair landing there replaces it, so the full key is compared before the width is
    // used.
    PairWidth& slot = cache[(pair * 0x9E3779B1u) >> 22];
    if (slot.mPair != pair) {
        slot.mPair = pair;
        slot.mWidth = make();
    }
    return slot.mWidth;
}

int ImageFont::CachedKernedWidth(int code, int previous) {
    return CachedPair(mPairWidths, previous, code, [&] { return KernedWidth(code, previous); });
}

// How far the pen moves after code when next follows, with 0 for the last character. It must give
// the same step as the pen in RenderString, since DrawWhole and that loop stand in for each other.
int ImageFont::PenAdvance(int code, int next) const {
    int advance = 0;
    for (const auto& active : mActiveLayers) {
        const FontLayer& layer = *active->mBaseLayer;
        const CharData* glyph = layer.FindChar(code);
        if (!glyph) continue;
        const double f = active->mFactor;
        const int kerning = next ? Scaled(glyph->GetKerning(next) + layer.mSpacing, f) : 0;
        advance = std::max(advance, Scaled(glyph->mWidth, f) + kerning);
    }
    return advance;
}

// A prev of 0 stands for no character before, as at the start of a line.
int ImageFont::CharWidthKerned(char c, char prev) {
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    PrepareLocked();
    return CachedKernedWidth(MappedCode(c), prev ? MappedCode(prev) : 0);
}

// Fills count entries of widths, each as CharWidthKerned would give it for that character and the
// one before, but under a single lock and layer check.
void ImageFont::CharWidthsKerned(const char* text, size_t count, int* widths) {
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    PrepareLocked();
    int previous = 0;
    for (size_t i = 0; i < count; ++i) {
        const int code = MappedCode(text[i]);
        widths[i] = CachedKernedWidth(code, previous);
        // A zero character counts as no predecessor, matching the meaning of prev in
        // CharWidthKerned.
        previous = text[i] ? code : 0;
    }
}

int ImageFont::StringWidth(const std::string& text) {
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    PrepareLocked();
    int width = 0, previous = 0;
    for (char c : text) {
        int code = MappedCode(c);
        width += CachedKernedWidth(code, previous);
        previous = c ? code : 0;
    }
    return width;
}

void ImageFont::RenderString(Graphics* g, int x, int y, const std::string& text, const Color& color, const FRect&,
                             std::vector<Rect>* drawnRects, int* outWidth) {
    // Held for the whole call: the command pool, the bucket lists and the static scratch vectors
    // are shared with the other fonts.
    std::lock_guard<std::recursive_mutex> lock(gFontDrawLock);
    // The lists still link commands of the previous draw, which this one is about to overwrite.
    for (int b = 0; b < kFontOrderBuckets; ++b) gFontOrderHeads[b] = gFontOrderTails[b] = nullptr;
    if (drawnRects) drawnRects->clear();
    if (!mFontData->mLoaded) {
        if (outWidth) *outWidth = 0;
        return;
    }
    PrepareLocked();
    // Through an empty clip nothing shows: only the measures are left to make.
    if (!drawnRects && !outWidth && !(g->mClipRect.mWidth > 0 && g->mClipRect.mHeight > 0)) return;
    Color textColor = color * mColor;
    static std::vector<Color> layerColors;  // guarded by gFontDrawLock
    layerColors.clear();
    for (const auto& active : mActiveLayers) {
        const Color& m = active->mBaseLayer->mColorMult;
        const Color& a = active->mBaseLayer->mColorAdd;
        layerColors.emplace_back(Channel(textColor.mRed, m.mRed, a.mRed), Channel(textColor.mGreen, m.mGreen, a.mGreen),
                                 Channel(textColor.mBlue, m.mBlue, a.mBlue),
                                 Channel(textColor.mAlpha, m.mAlpha, a.mAlpha));
    }
    // DrawWhole collects no rectangles, so it is tried just when none are asked for. When it gives
    // up, the code below starts over from x with the whole string.
    if (!drawnRects && DrawWhole(g, x, y, text, layerColors, outWidth)) return;
    bool colorize = g->GetColorizeImages();
    g->SetColorizeImages(true);

    int pen = x, used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int code = MappedCode(text[i]);
        // After the last character next is 0, so no kerning or spacing trails the string.
        int next = i + 1 < text.size() ? MappedCode(text[i + 1]) : 0;
        int end = pen;
        for (size_t k = 0; k < mActiveLayers.size(); ++k) {
            const ActiveFontLayer& active = *mActiveLayers[k];
            const FontLayer& layer = *active.mBaseLayer;
            double f = active.mFactor;
            const CharData* glyph = layer.FindChar(code);
            if (!glyph) continue;
            int drawX = pen + Scaled(layer.mOffset.mX + glyph->mOffset.mX, f);
            // y is the baseline. With y 100, ascent 20, glyph offset 3 and factor 1 the top of the
            // glyph lands at 100 - 17 = 83.
            int drawY = y - Scaled(layer.mAscent - layer.mOffset.mY - glyph->mOffset.mY, f);
            int advance = Scaled(glyph->mWidth, f);
            int kerning = next ? Scaled(glyph->GetKerning(next) + layer.mSpacing, f) : 0;
            // Lower buckets are drawn first, across the whole string. Orders -1 and 0 fall into
            // buckets 1 and 2, and orders outside the range share the first or last bucket.
            int bucket = std::clamp(layer.mBaseOrder + glyph->mOrder + 2, 0, kFontOrderBuckets - 1);
            if (used == kFontRenderCommandCount) break;
            FontRenderCommand& cmd = gFontRenderCommands[used++];
            cmd.mImage = active.mImage;
            cmd.mX = drawX;
            cmd.mY = drawY;
            cmd.mSrcRect = *active.FindRect(code);
            cmd.mDrawMode = layer.mDrawMode;
            cmd.mColor = layerColors[k];
            cmd.mNext = nullptr;
            // Appending at the tail keeps glyphs of one bucket in string order, and within a
            // character in layer order.
            if (gFontOrderTails[bucket]) gFontOrderTails[bucket]->mNext = &cmd;
            else gFontOrderHeads[bucket] = &cmd;
            gFontOrderTails[bucket] = &cmd;
            // These rectangles are neither clipped nor moved by the translation of the Graphics.
            if (drawnRects) drawnRects->emplace_back(drawX, drawY, cmd.mSrcRect.mWidth, cmd.mSrcRect.mHeight);
            // Each layer has its own pen, starting at the character's pen.
            end = std::max(end, pen + advance + kerning);
        }
        pen = end;
        // A full pool: later characters are neither drawn nor advanced.
        if (used == kFontRenderCommandCount) break;
    }
    if (outWidth) *outWidth = pen - x;

    Color savedColor = g->GetColor();
    int savedMode = g->GetDrawMode();
    // A run goes straight to the display only when Graphics is not collecting the draws itself and
    // the target is an image with a display; otherwise each glyph passes through DrawImage.
    Image* dest = g->mBatching || g->mUseVertexCache ? nullptr : dynamic_cast<Image*>(g->mDestImage);
    if (dest && dest->mDisplay) {
        // The glyphs go to the device in few calls, with the pixels of one
        // DrawImage each. The run is guarded by gFontDrawLock.
        static std::vector<RunQuad> run;
        run.clear();
        const bool whole = g->WholePixels();
        // The bound is 4194304, well below 16777216, up to which a float holds whole numbers
        // exactly, so these positions convert without rounding.
        constexpr int kWhole = 1 << 22;
        for (int b = 0; b < kFontOrderBuckets; ++b) {
            for (FontRenderCommand* cmd = gFontOrderHeads[b]; cmd; cmd = cmd->mNext) {
                FRect visible, cut;
                Rect wholeVisible, wholeCut;
                const bool inRange = whole && cmd->mX > -kWhole && cmd->mX < kWhole && cmd->mY > -kWhole &&
                                     cmd->mY < kWhole;
                if (inRange) {
                    if (!g->ImageDrawPartWhole(cmd->mImage, cmd->mX, cmd->mY, cmd->mSrcRect, &wholeVisible, &wholeCut))
                        continue;
                    // Just the position is read from visible below, so its size can stay 0.
                    visible = FRect(float(wholeVisible.mX), float(wholeVisible.mY), 0, 0);
                    cut = FRect(float(wholeCut.mX), float(wholeCut.mY), float(wholeCut.mWidth), float(wholeCut.mHeight));
                } else if (!g->ImageDrawPart(cmd->mImage, cmd->mX, cmd->mY, cmd->mSrcRect, &visible, &cut)) {
                    continue;
                }
                RunQuad& q = run.emplace_back();
                q.mImage = cmd->mImage;
                q.mX = visible.mX;
                q.mY = visible.mY;
                q.mSrc = cut;
                q.mColor = cmd->mColor;
                q.mState = g->mRenderState;
                // A layer draw mode of -1 means the mode the caller had set on the Graphics.
                q.mState.mDrawMode = cmd->mDrawMode == -1 ? savedMode : cmd->mDrawMode;
                q.mWhole = inRange;
            }
        }
        dest->mDisplay->BlitRun(dest, run);
    } else {
        for (int b = 0; b < kFontOrderBuckets; ++b) {
            for (FontRenderCommand* cmd = gFontOrderHeads[b]; cmd; cmd = cmd->mNext) {
                g->SetDrawMode(cmd->mDrawMode == -1 ? savedMode : cmd->mDrawMode);
                g->SetColor(cmd->mColor);
                g->DrawImage(cmd->mImage, cmd->mX, cmd->mY, cmd->mSrcRect);
            }
        }
    }
    // The loop above changes mode and colour per glyph, so the caller's settings are put back
    // whichever branch ran.
    g->SetDrawMode(savedMode);
    g->SetColor(savedColor);
    g->SetColorizeImages(colorize);
}

// Draws the string as whole-pixel rectangles out of glyph texels kept in memory. The caller holds
// gFontDrawLock and has prepared the layers. False sends the string to the queued path; outWidth
// is written only on success.
bool ImageFont::DrawWhole(Graphics* g, int x, int y, const std::string& text, const std::vector<Color>& layerColors,
                          int* outWidth) {
    if (g->mBatching || g->mUseVertexCache || !g->WholePixels()) return false;
    Image* dest = dynamic_cast<Image*>(g->mDestImage);
    D3DInterface* display = dest ? dest->mDisplay : nullptr;
    // Every glyph of the string is queued (the command pool never fills).
    if (!display || text.size() * mActiveLayers.size() > size_t(kFontRenderCommandCount)) return false;
    // Taken before the device is looked at and held until the runs are drawn, so the checks, the
    // textures and the upload stamps stay true throughout.
    std::lock_guard<std::recursive_mutex> deviceLock(display->mDeviceLock);
    if (!display->mInitialized || !display->mDevice || !display->mDevice->DrawsPixelRects()) return false;

    struct Layer {
        const FontLayer* base;
        GlyphTexels* texels;      // null: the layer draws nothing
        GlyphTexels::Tint* tint;  // null: the texels are drawn times color
        Image* image;
        RenderState state;
        uint32_t color;
        size_t group;  // layers the device sets up alike share one
    };
    static std::vector<Layer> layers;  // scratch, guarded by gFontDrawLock
    layers.clear();
    const int savedMode = g->GetDrawMode();
    for (size_t k = 0; k < mActiveLayers.size(); ++k) {
        const ActiveFontLayer& active = *mActiveLayers[k];
        // Both tests are needed: at scale 2 a 20 point layer in a 10 point font has factor 1, yet
        // still draws from a strip of its own.
        if (active.mOwnsImage || active.mFactor != 1.0) return false;
        FontLayer& layer = *active.mBaseLayer;
        Layer& out = layers.emplace_back();
        out.base = &layer;
        out.texels = nullptr;
        out.tint = nullptr;
        out.image = active.mImage;
        out.state = g->mRenderState;
        out.state.mDrawMode = layer.mDrawMode == -1 ? savedMode : layer.mDrawMode;
        out.color = layerColors[k].ToPremultipliedArgb();
        // A group is the index of the first layer set up alike. If layers 0 and 2 match and 1
        // differs, the groups are 0, 1, 0.
        out.group = k;
        for (size_t j = 0; j < k; ++j) {
            const Layer& other = layers[j];
            if (D3DInterface::SetUpAlike(other.state, other.image, out.state, out.image)) {
                out.group = other.group;
                break;
            }
        }
        Image* image = active.mImage;
        if (!image) continue;
        if (image->mTextureFlags & (TextureFlagRenderTarget | TextureFlagSurfaceIsTexture)) return false;
        // Has to come before mTextures and the upload stamp are read, as it may create them or
        // bring them up to date.
        display->CreateImageTextures(image);
        const TexturePieceSet* set = image->mTextures;
        if (!set || set->mPieces.empty()) continue;  // as a blit without textures: nothing
        if (!set->mPow2Pieces) return false;
        if (!layer.mTexels) layer.mTexels = std::make_unique<GlyphTexels>();
        GlyphTexels& texels = *layer.mTexels;
        // Kept texels belong to one upload of the image. They are cleared before TintFor is
        // called, because its result is held for the rest of the draw.
        if (texels.mUploadStamp != set->mUploadStamp) {
            texels.Clear();
            texels.mUploadStamp = set->mUploadStamp;
        }
        out.texels = &texels;
        // Opaque white would leave the texels unchanged, so no tinted copy is made for it.
        if (out.color != 0xFFFFFFFFu) out.tint = texels.TintFor(out.color);
    }

    // The glyphs in their order buckets, each cut to the clip as DrawImage
    // cuts it, with the group of its layer.
    static std::array<std::vector<plat::GfxPixelRect>, kFontOrderBuckets> buckets;
    // Runs parallel to buckets: entry n names the group of rectangle n. Clearing keeps the
    // vectors' memory for the next string.
    static std::array<std::vector<size_t>, kFontOrderBuckets> groups;
    for (int b = 0; b < kFontOrderBuckets; ++b) {
        buckets[size_t(b)].clear();
        groups[size_t(b)].clear();
    }
    const int tx = int(g->mTransX), ty = int(g->mTransY);
    constexpr int kWhole = 1 << 22;
    int pen = x;
    // The following character is mapped one step ahead and then reused, so each is mapped once.
    int next = text.empty() ? 0 : MappedCode(text[0]);
    for (size_t i = 0; i < text.size(); ++i) {
        const int code = next;
        next = i + 1 < text.size() ? MappedCode(text[i + 1]) : 0;
        const int drawPen = pen;
        // Each layer has its own pen, starting at the character's pen.
        pen += CachedPair(mPenAdvances, code, next, [&] { return PenAdvance(code, next); });
        for (const Layer& layer : layers) {
            if (!layer.texels) continue;
            // Cells are indexed by the low byte, so codes 0x41 and 0x141 share one; the stored
            // code shows which of them it holds, and a mismatch refills it.
            GlyphTexels::Cell& cell = (layer.tint ? layer.tint->mCells : layer.texels->mCells)[size_t(code & 0xFF)];
            if (cell.mCode != code && !MakeCell(display, layer.base, layer.image, layer.texels, layer.tint,
                                                layer.color, code, &cell))
                return false;
            // A glyph that is absent or empty keeps a cell without pixels, so it is not looked up
            // again each time.
            if (!cell.mPixels) continue;
            const int drawX = drawPen + cell.mX, drawY = y + cell.mY;
            if (drawX <= -kWhole || drawX >= kWhole || drawY <= -kWhole || drawY >= kWhole) return false;
            Rect shown;
            if (!g->ClipWhole(drawX, drawY, cell.mWidth, cell.mHeight, &shown)) continue;
            const int gx = drawX + tx, gy = drawY + ty;
            const size_t bucket = size_t(cell.mBucket);
            // The pointer skips the rows and columns cut off by the clip. For a glyph 8 wide at
            // 10, 20 that shows from 13, 22 it moves 2 * 8 + 3 = 19 texels. Tinted texels already
            // hold the colour and so are passed with white.
            buckets[bucket].push_back(plat::GfxPixelRect{
                cell.mPixels + size_t(shown.mY - gy) * size_t(cell.mWidth) + size_t(shown.mX - gx), cell.mWidth,
                shown.mX, shown.mY, shown.mWidth, shown.mHeight, layer.tint ? 0xFFFFFFFFu : layer.color});
            groups[bucket].push_back(layer.group);
        }
    }

    // In order, one device call per stretch of a bucket whose layers the device sets up alike.
    static std::vector<PixelRun> runs;
    runs.clear();
    for (int b = 0; b < kFontOrderBuckets; ++b) {
        const auto& rects = buckets[size_t(b)];
        const auto& group = groups[size_t(b)];
        // Groups 0, 0, 1, 0 in a bucket make three runs: merging the last with the first would
        // change the drawing order.
        for (size_t from = 0, to = 0; from < rects.size(); from = to) {
            while (to < rects.size() && group[to] == group[from]) ++to;
            const Layer& layer = layers[group[from]];
            // A run points into its bucket, so the buckets must not grow between here and
            // BlitPixelRun.
            runs.push_back(PixelRun{layer.state, layer.image, rects.data() + from, to - from});
        }
    }
    if (!display->BlitPixelRun(dest, runs)) return false;
    if (outWidth) *outWidth = pen - x;
    return true;
}

// Fills the cell for code. True with no pixels means there is nothing to draw; false means this
// path cannot draw the glyph and the string goes to the queued one. color matters only with a
// tint.
bool ImageFont::MakeCell(D3DInterface* display, const FontLayer* base, Image* image, GlyphTexels* texels,
                         GlyphTexels::Tint* tint, uint32_t color, int code, GlyphTexels::Cell* cell) {
    *cell = GlyphTexels::Cell{};
    // Set before the early returns, so that an empty result is remembered too.
    cell->mCode = code;
    const CharData* glyph = base->FindChar(code);
    if (!glyph) return true;
    const Rect& src = glyph->mImageRect;
    // As DrawImage: a source outside the image or an empty one draws nothing.
    if (src.mX + src.mWidth > image->mWidth || src.mY + src.mHeight > image->mHeight || src.mWidth <= 0 ||
        src.mHeight <= 0)
        return true;
    const size_t area = size_t(src.mWidth) * size_t(src.mHeight);
    // The plain copy is shared by all tints of the layer, so texels are fetched from the display
    // once per glyph and upload.
    GlyphTexels::Glyph& copy = GlyphTexels::At(texels->mPages, code);
    if (!copy.mPixels) {
        auto made = std::make_unique<uint32_t[]>(area);
        if (!display->CopyTexels(image, src, made.get())) {
            // With -1 the cell does not pass for a finished one, and the next draw tries again.
            cell->mCode = -1;
            return false;
        }
        copy.mPixels = std::move(made);
    }
    const uint32_t* pixels = copy.mPixels.get();
    if (tint) {
        // The texels times the colour, as the device would multiply them.
        auto& tinted = GlyphTexels::At(tint->mPages, code).mPixels;
        // Multiplied once per glyph and colour, then reused by later strings in that colour.
        if (!tinted) {
            tinted = std::make_unique<uint32_t[]>(area);
            for (size_t p = 0; p < area; ++p) tinted[p] = plat::raster::Modulate(pixels[p], color);
        }
        pixels = tinted.get();
    }
    // Borrowed from the copies held in texels or tint, so the cell is usable only as long as those
    // are kept.
    cell->mPixels = pixels;
    // The same placement as in RenderString at factor 1, relative to pen and baseline: ascent 20
    // and glyph offset 3 give y -17.
    const int x = base->mOffset.mX + glyph->mOffset.mX, y = -(base->mAscent - base->mOffset.mY - glyph->mOffset.mY);
    // Offsets and sizes past 16 bits keep the earlier path.
    if (x != int16_t(x) || y != int16_t(y) || src.mWidth > 0xFFFF || src.mHeight > 0xFFFF) {
        cell->mCode = -1;
        return false;
    }
    cell->mX = int16_t(x);
    cell->mY = int16_t(y);
    cell->mWidth = uint16_t(src.mWidth);
    cell->mHeight = uint16_t(src.mHeight);
    // Must stay the same formula as in RenderString, or glyphs would overlap differently depending
    // on the path taken.
    cell->mBucket = std::clamp(base->mBaseOrder + glyph->mOrder + 2, 0, kFontOrderBuckets - 1);
    return true;
}
