#pragma once
// The bitmap font: the layers of a shared descriptor that apply to its
// point size, scale and tags, measured with per-layer widths, kerning and
// spacing, and drawn glyph by glyph in five order buckets.
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "display/ActiveFontLayer.h"
#include "display/Font.h"
#include "display/FontLayer.h"
#include "display/Rect.h"

class AppBase;
class D3DInterface;
class FontData;
class Image;

// One queued glyph draw.
struct FontRenderCommand {
    Image* mImage = nullptr;
    int mX = 0, mY = 0;
    Rect mSrcRect;
    int mDrawMode = -1;  // -1: the drawing context's mode
    Color mColor;
    FontRenderCommand* mNext = nullptr;
};

constexpr int kFontRenderCommandCount = 4096;
constexpr int kFontOrderBuckets = 5;

// Guards the command pool and the buckets, and the rebuilding of layers.
extern std::recursive_mutex gFontDrawLock;

class ImageFont : public Font {
public:
    // Reads the descriptor at the game path (errors go to app's error box).
    ImageFont(AppBase* app, const std::string& path);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int StringWidth(const std::string& text) override;
    int CharWidth(char c) override { return CharWidthKerned(c, 0); }
    int CharWidthKerned(char c, char prev) override;
    void CharWidthsKerned(const char* text, size_t count, int* widths) override;
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const FRect& clip) override {
        RenderString(g, x, y, text, color, clip, nullptr, nullptr);
    }
    Font* Duplicate() override { return new ImageFont(*this); }

    virtual void BuildActiveLayers();
    // drawnRects (may be null) gets every queued glyph's rectangle, outWidth
    // (may be null) the advance. The drawing context clips.
    virtual void RenderString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                              const FRect& clip, std::vector<Rect>* drawnRects, int* outWidth);
    virtual void SetPointSize(int size);
    virtual int GetPointSize() { return mPointSize; }
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    virtual std::string GetDefine(const std::string& name);
    virtual void Prepare();

    FontData* mFontData = nullptr;  // shared, counted
    int mPointSize = 0;
    std::vector<std::string> mTags;
    bool mLayersValid = false;
    std::vector<std::unique_ptr<ActiveFontLayer>> mActiveLayers;
    double mScale = 1.0;

private:
    // Glyph code of a text byte through the character map.
    int MappedCode(char c) const;
    // Prepare with gFontDrawLock held.
    void PrepareLocked();
    // The widest layer advance of a glyph code after the previous code (0: none).
    int KernedWidth(int code, int previous) const;
    // The same through a small cache of recent pairs, emptied when the layers are built.
    int CachedKernedWidth(int code, int previous);
    // How far drawing a glyph code moves the pen when next follows (0: none).
    int PenAdvance(int code, int next) const;
    struct PairWidth {
        uint32_t mPair = ~0u;
        int mWidth = 0;
    };
    using PairCache = std::array<PairWidth, 1024>;
    // The cached value of a pair of codes, worked out by make() when missing.
    template <class Make>
    static int CachedPair(PairCache& cache, int first, int second, Make make);
    PairCache mPairWidths;
    PairCache mPenAdvances;
    // RenderString into a display image on whole pixels with unscaled layers:
    // each glyph layer one rectangle of its copied texels, the string in one
    // device pass. False, with nothing drawn, where that does not apply.
    bool DrawWhole(Graphics* g, int x, int y, const std::string& text, const std::vector<Color>& layerColors,
                   int* outWidth);
    // The cell of a glyph code in a layer's copies (tinted when tint is
    // not null); false, the cell left empty, when its texels cannot be copied.
    static bool MakeCell(D3DInterface* display, const FontLayer* base, Image* image, GlyphTexels* texels,
                         GlyphTexels::Tint* tint, uint32_t color, int code, GlyphTexels::Cell* cell);
    // A scaled strip could not be drawn yet (no display): drawn on a later Prepare.
    bool mStripsPending = false;
};
