// Text drawing through the drawing context on the headless display: a
// word-wrapped paragraph in a baked bitmap font and in a system font, drawn
// and measured; and the bitmap font's glyph quads composited by pixman.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "BenchDisplayHost.h"
#include "RatioReporter.h"
#include "display/AppImages.h"
#include "display/D3DInterface.h"
#include "display/FontData.h"
#include "display/DisplayHost.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "display/ImageFont.h"
#include "display/SysFont.h"
#include "platform/FileSystem.h"

#if __has_include(<pixman.h>)
#include <pixman.h>
// Set only where the pixman header is found. Without it the recorder, the quad replay and their
// benchmark are left out, and main drops the pixman ratio because that time is missing.
#define TESS_HAVE_PIXMAN 1
#endif

namespace {

const char* const kParagraph =
    "Tessaline gardens grow one tile at a time. Match three stones to earn coins, then spend them in the shop "
    "on seeds, fountains and hedges - well-kept gardens bring visitors, and visitors bring more coins.\n"
    "Each puzzle has its own goal: clear the board, free the trapped tiles or reach the score before the "
    "time runs out.";

// The font is built on the first call and kept for the whole run. A failed load is kept too, so
// each later call returns null again and callers must test for it before drawing.
ImageFont* BitmapFont() {
    static std::unique_ptr<ImageFont> font = [] {
        Host();
        plat::SetGameFolder(GameFolder());
        return std::make_unique<ImageFont>(nullptr, "fonts/medium_light.txt");
    }();
    return font->mFontData->mLoaded ? font.get() : nullptr;
}

// Host() runs before the static font is constructed on the first call. The result is never null,
// so the null tests in the callers matter only for the bitmap font.
SysFont* SystemFont() {
    Host();
    static SysFont font("DejaVu Sans", 12);
    return &font;
}

void DrawParagraph(benchmark::State& state, Font* font) {
    if (!font) {
        state.SkipWithError("font not found (set TESS_GAME_DIR to the baked game folder)");
        return;
    }
    Image* dest = Host().display->GetDrawBuffer();
    int glyphs = 0;
    for (auto _ : state) {
        // Built anew in each pass, so the cost of setting up the context, font and colour is part
        // of the time measured.
        Graphics g(dest);
        g.SetFont(font);
        g.SetColor(Color(40, 30, 20, 255));
        int h = g.WriteWordWrapped(Rect(20, 20, 360, 560), kParagraph, -1, kJustifyLeft);
        benchmark::DoNotOptimize(h);
        // Counts the bytes of the text, spaces and the line break included, not the quads drawn;
        // items per second therefore means characters.
        glyphs += int(std::string(kParagraph).size());
    }
    state.SetItemsProcessed(glyphs);
}

void MeasureParagraph(benchmark::State& state, Font* font) {
    if (!font) {
        state.SkipWithError("font not found (set TESS_GAME_DIR to the baked game folder)");
        return;
    }
    // Set up once outside the loop, so only the measuring is timed. The width of 360 is that of
    // the rectangle DrawParagraph wraps in.
    Graphics g(Host().display->GetDrawBuffer());
    g.SetFont(font);
    for (auto _ : state) benchmark::DoNotOptimize(g.GetWordWrappedHeight(360, kParagraph));
}

#ifdef TESS_HAVE_PIXMAN
// Takes down the glyph draws a paragraph makes (a destination that is not a
// display image gets them one by one).
class GlyphRecorder : public ImageInterface {
public:
    struct Draw {
        Image* image;
        float x, y;
        FRect src;
        Color color;
        int mode;
    };
    std::vector<Draw> draws;
    GlyphRecorder() {
        mWidth = 800;
        mHeight = 600;
    }
    // Stores the picture's pointer, not its pixels, so the font must outlive the recording.
    // Rectangle and colour are kept by value.
    void Blit(Image* source, float x, float y, const FRect& src, const Color& color, const RenderState& state) override {
        draws.push_back({source, x, y, src, color, state.mDrawMode});
    }
};

// The same glyph quads as pixman composites them: each font picture
// premultiplied once, tinted through a solid component-alpha mask, over
// (or added to) the draw buffer's pixels.
struct PixmanParagraph {
    struct Quad {
        pixman_image_t* src;
        pixman_image_t* tint;
        pixman_op_t op;
        int sx, sy, x, y, w, h;
    };
    std::vector<Quad> quads;
    // Pixman images made from bits use this memory without copying it. Map entries stay in place
    // as others are added, and each vector is sized once, before its image is created.
    std::map<Image*, std::vector<uint32_t>> pixels;
    pixman_image_t* target = nullptr;
    std::vector<uint32_t> targetPx = std::vector<uint32_t>(800 * 600, 0xFFE0D0C0u);

    explicit PixmanParagraph(ImageFont* font) {
        GlyphRecorder rec;
        {
            Graphics g(&rec);
            g.SetFont(font);
            g.SetColor(Color(40, 30, 20, 255));
            g.WriteWordWrapped(Rect(20, 20, 360, 560), kParagraph, -1, kJustifyLeft);
        }
        target = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, targetPx.data(), 800 * 4);
        std::map<Image*, pixman_image_t*> sources;
        for (const GlyphRecorder::Draw& d : rec.draws) {
            // A reference to the map's slot, null the first time a picture is seen. Filling it
            // lets later glyphs of the same picture share one premultiplied source.
            pixman_image_t*& src = sources[d.image];
            if (!src) {
                const uint32_t* bits = d.image->GetBits();
                std::vector<uint32_t>& px = pixels[d.image];
                px.resize(size_t(d.image->mWidth) * d.image->mHeight);
                for (size_t k = 0; k < px.size(); ++k) {
                    uint32_t c = bits[k], a = c >> 24;
                    // Adding 127 before dividing rounds to nearest: channel 200 at alpha 128 gives
                    // 25727 / 255 = 100.
                    auto pm = [&](int shift) { return ((((c >> shift) & 0xFF) * a + 127) / 255) << shift; };
                    px[k] = (a << 24) | pm(16) | pm(8) | pm(0);
                }
                src = pixman_image_create_bits(PIXMAN_a8r8g8b8, d.image->mWidth, d.image->mHeight, px.data(),
                                               d.image->mWidth * 4);
            }
            // Pixman takes 16-bit premultiplied colours. Multiplying by 257 spreads 0..255 over
            // 0..65535: red 40 at alpha 255 becomes 40 * 257 = 10280.
            auto w16 = [&](int v) { return uint16_t(v * d.color.mAlpha / 255 * 257); };
            pixman_color_t c = {w16(d.color.mRed), w16(d.color.mGreen), w16(d.color.mBlue), uint16_t(d.color.mAlpha * 257)};
            pixman_image_t* tint = pixman_image_create_solid_fill(&c);
            // Makes each channel of the tint scale its own source channel. Otherwise only the
            // tint's alpha would count and the text colour would be lost.
            pixman_image_set_component_alpha(tint, 1);
            // Positions are cut to whole pixels, so a glyph at x 20.5 is composited at 20.
            quads.push_back({src, tint, d.mode == DRAWMODE_ADDITIVE ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, int(d.src.mX),
                             int(d.src.mY), int(d.x), int(d.y), int(d.src.mWidth), int(d.src.mHeight)});
        }
    }
};

void BM_PixmanGlyphParagraph(benchmark::State& state) {
    ImageFont* font = BitmapFont();
    if (!font) {
        state.SkipWithError("font not found (set TESS_GAME_DIR to the baked game folder)");
        return;
    }
    // Static, because the library may call this function several times while it settles the
    // iteration count. Recording and premultiplying happen once, before the timed loop, which then
    // composites onto the same target without clearing it.
    static PixmanParagraph paragraph(font);
    for (auto _ : state)
        for (const PixmanParagraph::Quad& q : paragraph.quads)
            pixman_image_composite32(q.op, q.src, q.tint, paragraph.target, q.sx, q.sy, 0, 0, q.x, q.y, q.w, q.h);
    state.counters["quads"] = double(paragraph.quads.size());
}
BENCHMARK(BM_PixmanGlyphParagraph)->Unit(benchmark::kMicrosecond);
#endif

void BM_BitmapFontParagraph(benchmark::State& state) { DrawParagraph(state, BitmapFont()); }
void BM_SystemFontParagraph(benchmark::State& state) { DrawParagraph(state, SystemFont()); }
void BM_BitmapFontMeasure(benchmark::State& state) { MeasureParagraph(state, BitmapFont()); }
void BM_SystemFontMeasure(benchmark::State& state) { MeasureParagraph(state, SystemFont()); }

BENCHMARK(BM_BitmapFontParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemFontParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitmapFontMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemFontMeasure)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // True selects CPU time for the times that the ratios below read.
    RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The median of repeated runs where there is one.
    auto time = [&](const std::string& name) {
        auto it = reporter.times.find(name + "_median");
        if (it == reporter.times.end()) it = reporter.times.find(name);
        // Zero stands for a benchmark that did not run, for instance one filtered out. The tests
        // for > 0 below then skip its ratio and avoid a division by zero.
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    std::printf("\nbitmap font / system font (CPU time)\n");
    for (const char* kind : {"Paragraph", "Measure"}) {
        // The names are put together from prefix and kind, so they must match the registered
        // functions. With 30 against 60 the line shows 0.50: below 1 the bitmap font is faster.
        double bitmap = time(std::string("BM_BitmapFont") + kind), system = time(std::string("BM_SystemFont") + kind);
        if (bitmap > 0 && system > 0) std::printf("  %-9s %6.2f\n", kind, bitmap / system);
    }
    double bitmap = time("BM_BitmapFontParagraph"), pixman = time("BM_PixmanGlyphParagraph");
    if (bitmap > 0 && pixman > 0)
        std::printf("\nbitmap font paragraph / pixman compositing its glyph quads (CPU time)\n  Paragraph %6.2f\n",
                    bitmap / pixman);
    benchmark::Shutdown();
    return 0;
}
