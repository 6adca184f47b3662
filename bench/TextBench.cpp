// Text drawing through the drawing context on the headless display: a
// word-wrapped paragraph in a baked bitmap font and in a system font, drawn
// and measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

namespace {

const char* const kParagraph =
    "Tessaline gardens grow one tile at a time. Match three stones to earn coins, then spend them in the shop "
    "on seeds, fountains and hedges - well-kept gardens bring visitors, and visitors bring more coins.\n"
    "Each puzzle has its own goal: clear the board, free the trapped tiles or reach the score before the "
    "time runs out.";

ImageFont* BitmapFont() {
    static std::unique_ptr<ImageFont> font = [] {
        Host();
        plat::SetGameFolder(GameFolder());
        return std::make_unique<ImageFont>(nullptr, "fonts/medium_light.txt");
    }();
    return font->mFontData->mLoaded ? font.get() : nullptr;
}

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
        Graphics g(dest);
        g.SetFont(font);
        g.SetColor(Color(40, 30, 20, 255));
        int h = g.WriteWordWrapped(Rect(20, 20, 360, 560), kParagraph, -1, kJustifyLeft);
        benchmark::DoNotOptimize(h);
        glyphs += int(std::string(kParagraph).size());
    }
    state.SetItemsProcessed(glyphs);
}

void MeasureParagraph(benchmark::State& state, Font* font) {
    if (!font) {
        state.SkipWithError("font not found (set TESS_GAME_DIR to the baked game folder)");
        return;
    }
    Graphics g(Host().display->GetDrawBuffer());
    g.SetFont(font);
    for (auto _ : state) benchmark::DoNotOptimize(g.GetWordWrappedHeight(360, kParagraph));
}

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
    RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The median of repeated runs where there is one.
    auto time = [&](const std::string& name) {
        auto it = reporter.times.find(name + "_median");
        if (it == reporter.times.end()) it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    std::printf("\nbitmap font / system font (CPU time)\n");
    for (const char* kind : {"Paragraph", "Measure"}) {
        double bitmap = time(std::string("BM_BitmapFont") + kind), system = time(std::string("BM_SystemFont") + kind);
        if (bitmap > 0 && system > 0) std::printf("  %-9s %6.2f\n", kind, bitmap / system);
    }
    benchmark::Shutdown();
    return 0;
}
