#include "platform/SdlPresenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "XvfbServer.h"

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

// On an X server the back buffer can live in an image the server shares:
// frames presented from it, whole or in part, reach the window as drawn;
// other pixels, or a window of another size, go the copying way.
TEST(SdlPresenter, ShowsASharedBackBufferOnAnXServer) {
    XvfbServer server;
    if (!server.Start()) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", server.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const int w = 64, h = 48;
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, w, h, SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // The server's only window of the desktop (no window manager) is the game's.
    xcb_connection_t* c = xcb_connect(server.Name().c_str(), nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(xcb_query_tree_children_length(tree), 1);
    const xcb_window_t xwindow = xcb_query_tree_children(tree)[0];
    free(tree);
    auto shown = [&](int x, int y) {
        auto* reply = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xwindow, int16_t(x), int16_t(y), 1, 1, ~0u),
            nullptr);
        uint32_t px = 0;
        if (reply && xcb_get_image_data_length(reply) >= 4) std::memcpy(&px, xcb_get_image_data(reply), 4);
        free(reply);
        return px & 0xFFFFFF;
    };
    {
        SdlPresenter p(window, nullptr);
        ASSERT_TRUE(p.Open());
        int pitch = 0;
        std::shared_ptr<uint8_t> memory = p.ShareBackBuffer(w, h, &pitch);
        ASSERT_NE(memory, nullptr);
        ASSERT_GE(pitch, w * 4);
        auto* px = reinterpret_cast<uint32_t*>(memory.get());
        const int stride = pitch / 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * stride + x] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | 0x40;
        ASSERT_EQ(p.PresentChanged(px, w, h, stride, GfxRect{0, 0, 0, 0}), kGfxOk);  // shown whole the first time
        EXPECT_EQ(shown(0, 0), 0x000040u);
        EXPECT_EQ(shown(63, 47), uint32_t(63 * 4) << 16 | uint32_t(47 * 5) << 8 | 0x40);
        // Only the part said to have changed is sent again.
        px[10 * stride + 20] = 0xFFABCDEFu;
        px[40 * stride + 50] = 0xFF123456u;
        ASSERT_EQ(p.PresentChanged(px, w, h, stride, GfxRect{20, 10, 21, 11}), kGfxOk);
        EXPECT_EQ(shown(20, 10), 0xABCDEFu);
        EXPECT_EQ(shown(50, 40), uint32_t(50 * 4) << 16 | uint32_t(40 * 5) << 8 | 0x40);
        // Pixels of its own are copied into the window.
        std::vector<uint32_t> other(size_t(w) * h, 0xFF224466u);
        ASSERT_EQ(p.Present(other.data(), w, h, w), kGfxOk);
        EXPECT_EQ(shown(50, 40), 0x224466u);
        ASSERT_EQ(p.Present(px, w, h, stride), kGfxOk);
        EXPECT_EQ(shown(50, 40), 0x123456u);
        // A window larger than the frame shows it scaled, bars around it.
        for (int y = 0; y < h; ++y) std::fill_n(px + y * stride, w, 0xFF123456u);
        SDL_SetWindowSize(window, w * 2, h * 3);
        SDL_PumpEvents();
        ASSERT_EQ(p.Present(px, w, h, stride), kGfxOk);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        ASSERT_EQ(ww, w * 2);
        ASSERT_EQ(wh, h * 3);
        // 128 x 96 from y = 24.
        EXPECT_EQ(shown(5, 2), 0u);
        EXPECT_EQ(shown(5, 141), 0u);
        EXPECT_EQ(shown(64, 72), 0x123456u);
        EXPECT_EQ(shown(127, 119), 0x123456u);
    }
    xcb_disconnect(c);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("DISPLAY");
}
