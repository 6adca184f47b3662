// The presentation of one frame through the display (clear, copy or stretch
// into the back buffer, handing it to the presenter, which keeps a copy as
// an upload would) in a window of 800 x 600 and full screen on a 1920 x 1080
// desktop (letterboxed and stretched). "Whole": every pixel of the draw
// buffer changed since the last frame; "Part": a 240 x 240 area changed, as
// when a board animates. Ends with full screen's time over the window's.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "SizedDesktop.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/AppImages.h"
#include "display/D3DInterface.h"
#include "display/DisplayHost.h"
#include "display/Image.h"
#include "platform/GfxSystem.h"

namespace {

class Host : public DisplayHost {
public:
    AppImages images;
    std::unique_ptr<D3DInterface> display;
    D3DInterface* GetDisplay() override { return display.get(); }
    AppImages* GetAppImages() override { return &images; }
    int GetAppWidth() const override { return 800; }
    int GetAppHeight() const override { return 600; }
};

std::vector<uint32_t> Pattern(int w, int h, uint32_t seed) {
    std::vector<uint32_t> px(size_t(w) * h);
    uint32_t s = seed;
    for (auto& p : px) {
        s = s * 1664525u + 1013904223u;
        p = 0xFF000000u | (s >> 8);
    }
    return px;
}

void Present(benchmark::State& st, bool windowed, bool whole) {
    Host host;
    gDisplayHost = &host;
    host.display = std::make_unique<D3DInterface>(&host);
    host.display->mCreateSystem = [windowed] { return new SizedDesktop(windowed ? 0 : 1920, windowed ? 0 : 1080); };
    if (host.display->Init(nullptr, windowed) != RESULT_OK) {
        st.SkipWithError("no display");
        return;
    }
    Image* buffer = host.display->GetDrawBuffer();
    std::vector<uint32_t> a = Pattern(800, 600, 1), b = Pattern(800, 600, 2);
    Image pictureA, pictureB;
    pictureA.SetBits(a.data(), 800, 600, true, false);
    pictureB.SetBits(b.data(), 800, 600, true, false);
    RenderState copy(DRAWMODE_COPY, true);
    FRect all(0, 0, 800, 600), part(280, 180, 240, 240);
    buffer->Blit(&pictureA, 0, 0, all, gColorWhite, copy);
    host.display->Redraw();
    bool flip = false;
    for (auto _ : st) {
        // The game's drawing of the frame, not timed.
        st.PauseTiming();
        flip = !flip;
        Image* picture = flip ? &pictureB : &pictureA;
        if (whole)
            buffer->Blit(picture, 0, 0, all, gColorWhite, copy);
        else
            buffer->Blit(picture, part.mX, part.mY, part, gColorWhite, copy);
        st.ResumeTiming();
        host.display->Redraw();
    }
    host.display.reset();
    gDisplayHost = nullptr;
}

void Window_Whole(benchmark::State& st) { Present(st, true, true); }
void Full1080_Whole(benchmark::State& st) { Present(st, false, true); }
void Window_Part(benchmark::State& st) { Present(st, true, false); }
void Full1080_Part(benchmark::State& st) { Present(st, false, false); }

}  // namespace

BENCHMARK(Window_Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(Full1080_Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(Window_Part)->Unit(benchmark::kMicrosecond);
BENCHMARK(Full1080_Part)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nfull screen 1920 x 1080 / window 800 x 600 (main-thread time of a presentation)\n");
    for (const char* kind : {"Whole", "Part"}) {
        auto w = reporter.times.find(std::string("Window_") + kind);
        auto f = reporter.times.find(std::string("Full1080_") + kind);
        if (w != reporter.times.end() && f != reporter.times.end() && w->second > 0)
            std::printf("  %-6s %6.2f\n", kind, f->second / w->second);
    }
    benchmark::Shutdown();
    return 0;
}
