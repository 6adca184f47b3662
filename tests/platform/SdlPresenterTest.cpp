#include "platform/SdlPresenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace plat;

TEST(SdlPresenter, FitKeepsAspectAndMapsMouseBack) {
    struct Case {
        int ww, wh, bw, bh;
        PresentFit fit;
    };
    const Case cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},
        {1920, 1080, 800, 600, {240, 0, 1440, 1080}},   // pillarbox
        {1280, 1024, 800, 600, {0, 32, 1280, 960}},     // letterbox
        {400, 300, 800, 600, {0, 0, 400, 300}},         // smaller window
    };
    for (const Case& c : cases) {
        PresentFit f = FitBackBuffer(c.ww, c.wh, c.bw, c.bh);
        EXPECT_EQ(f.x, c.fit.x);
        EXPECT_EQ(f.y, c.fit.y);
        EXPECT_EQ(f.width, c.fit.width);
        EXPECT_EQ(f.height, c.fit.height);
    }
    PresentFit f = FitBackBuffer(1920, 1080, 800, 600);
    int x = 0, y = 0;
    MapWindowToBackBuffer(f, 800, 600, 240 + 720, 540, &x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    MapWindowToBackBuffer(f, 800, 600, 10, 2000, &x, &y);  // on the bar: clamped
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 599);
}

// With SDL's dummy video driver: a frame of half the window's size is shown
// scaled, and mouse points map back into it.
TEST(SdlPresenter, PresentsIntoAWindow) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    {
        SdlPresenter p(w, nullptr);
        std::string error;
        if (!p.Open(&error)) {
            SDL_DestroyWindow(w);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            GTEST_SKIP() << "no renderer: " << error;
        }
        std::vector<uint32_t> frame(160 * 100, 0xFF336699u);
        EXPECT_EQ(p.Present(frame.data(), 160, 100, 160), kGfxOk);
        EXPECT_EQ(p.Present(frame.data(), 160, 100, 160), kGfxOk);
        int x = 0, y = 0;
        p.MapMouse(160, 100, &x, &y);
        EXPECT_EQ(x, 80);
        EXPECT_EQ(y, 50);
        std::vector<uint32_t> cursor(16 * 16, 0x80800000u);
        p.SetCursorImage(&cursor, cursor.data(), 16, 16);
        p.SetCursorImage(nullptr, nullptr, 0, 0);
    }
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
