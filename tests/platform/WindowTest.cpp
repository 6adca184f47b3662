/*
 * Exercises plat::Window against a real SDL video driver: creation, visibility, placement, full
 * screen, icon, mouse capture and teardown. Sizes such as 1024 x 768 are those of SDL's dummy
 * display, so the tests depend on running with that driver. Each test owns its window, and the
 * last one checks that video is down before the first use and after the last, so a window left
 * alive elsewhere would break it.
 */
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Window, CreatedHiddenThenShownAndPlaced) {
    plat::Window window;
    std::string error;
    // The title is given in Windows-1252 and SDL expects UTF-8, so the single byte E9 must arrive
    // as C3 A9.
    ASSERT_TRUE(window.Create("Caf\xE9", 800, 600, false, &error)) << error;
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetSdlWindow()), "Caf\xC3\xA9");
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(window.IsFullScreen());
    int w, h;
    window.GetClientSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    window.Show();
    EXPECT_TRUE(window.IsVisible());
    window.Hide();
    EXPECT_FALSE(window.IsVisible());

    window.SetOuterPosition(37, 52);
    int x, y;
    window.GetOuterPosition(x, y);
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, 52);

    plat::ScreenArea area = window.GetWorkArea();
    EXPECT_GT(area.right - area.left, 0);
    EXPECT_GT(area.bottom - area.top, 0);

    EXPECT_TRUE(window.SetFullScreen(true));
    EXPECT_TRUE(window.IsFullScreen());
    EXPECT_TRUE(window.SetFullScreen(false));
    EXPECT_FALSE(window.IsFullScreen());

    // Creating the window is expected to have turned the screen saver off. The switch is static
    // and acts on all of SDL, not on one window.
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    plat::Window::AllowScreenSaver(true);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    plat::Window::AllowScreenSaver(false);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

// Without a window manager nothing resizes a full-screen window, so it must
// be made covering its display: SDL reports the display's size either way.
TEST(Window, FullScreenWindowIsMadeOverItsDisplay) {
    struct Case {
        bool fullScreen;
        plat::ScreenArea bounds;
        plat::WindowPlacement expected;
    };
    const int c = int(SDL_WINDOWPOS_CENTERED);
    // The bounds are edges while the placement is a position and size: {1920, 0, 3200, 1024} gives
    // x 1920 and width 3200 - 1920 = 1280. Empty bounds fall back to the requested size, centred,
    // just as for a framed window.
    const Case cases[] = {
        {true, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        {true, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {true, {1920, 0, 3200, 1024}, {1920, 0, 1280, 1024}},  // second display
        {true, {0, 0, 0, 0}, {c, c, 800, 600}},                // bounds unknown
        {false, {0, 0, 1024, 768}, {c, c, 800, 600}},
    };
    for (const Case& k : cases) {
        plat::WindowPlacement p = plat::PlaceNewWindow(800, 600, k.fullScreen, k.bounds);
        EXPECT_EQ(p.x, k.expected.x) << k.bounds.right;
        EXPECT_EQ(p.y, k.expected.y) << k.bounds.right;
        EXPECT_EQ(p.width, k.expected.width) << k.bounds.right;
        EXPECT_EQ(p.height, k.expected.height) << k.bounds.right;
    }
}

// The window's client position (or, with outer, its frame's) and size.
void ExpectPlaced(const plat::Window& window, bool outer, int x, int y, int width, int height) {
    int px, py, w, h;
    if (outer)
        window.GetOuterPosition(px, py);
    else
        window.GetClientPosition(px, py);
    window.GetClientSize(w, h);
    EXPECT_EQ(px, x);
    EXPECT_EQ(py, y);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
}

TEST(Window, LeavingFullScreenGivesTheFramedSizeBack) {
    plat::Window window;
    ASSERT_TRUE(window.Create("Full", 800, 600, true));
    ExpectPlaced(window, false, 0, 0, 1024, 768);  // the dummy display
    // The window has never been framed, so 800 x 600 can only come from what Create was asked for.
    ASSERT_TRUE(window.SetFullScreen(false));
    int w, h;
    window.GetClientSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    window.SetOuterPosition(40, 50);
    // This time both position and size must survive the round trip, so the outer position is
    // compared afterwards.
    ASSERT_TRUE(window.SetFullScreen(true));
    ExpectPlaced(window, false, 0, 0, 1024, 768);
    ASSERT_TRUE(window.SetFullScreen(false));
    ExpectPlaced(window, true, 40, 50, 800, 600);
}

TEST(Window, IconNeedsAWholeImage) {
    plat::Window window;
    ASSERT_TRUE(window.Create("Icon", 64, 64, false));
    plat::ImageData image;
    EXPECT_FALSE(window.SetIcon(image));
    image.width = 4;
    image.height = 4;
    // A 4 x 4 image needs 16 pixels. With 15, reading by width and height would run past the end
    // of the vector, so SetIcon must refuse it.
    image.pixels.assign(15, 0xFF00FF00);  // one short
    EXPECT_FALSE(window.SetIcon(image));
    image.pixels.push_back(0xFF00FF00);
    EXPECT_TRUE(window.SetIcon(image));
}

TEST(Window, RecreatingAndDestroyingBalancesSdl) {
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    {
        plat::Window window;
        // The work area is known before the window is made (dummy: 1024 x 768).
        plat::ScreenArea area = window.GetWorkArea();
        EXPECT_EQ(area.right - area.left, 1024);
        EXPECT_EQ(area.bottom - area.top, 768);
        // Asking for the work area must not leave video running, although no window exists yet to
        // shut it down later.
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
        ASSERT_TRUE(window.Create("One", 100, 100, false));
        // Had video been shut down and started again between the two calls, the numbering could
        // start afresh and repeat this id.
        uint32_t first = window.GetId();
        ASSERT_TRUE(window.Create("Two", 100, 100, true));
        EXPECT_NE(window.GetId(), first);  // SDL stayed up between the two
        EXPECT_TRUE(window.IsFullScreen());
        window.SetMouseCapture(true);
        EXPECT_TRUE(window.HasMouseCapture());
        // Destroy must clear the capture and the id along with the window, as the object lives on
        // and may be asked about them or created again.
        window.Destroy();
        EXPECT_FALSE(window.IsOpen());
        EXPECT_FALSE(window.HasMouseCapture());
        EXPECT_EQ(window.GetId(), 0u);
        window.Show();  // harmless without a window
    }
    // The destructor has now run on a window already destroyed, and video must still be down, with
    // no start left unmatched.
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

} // namespace
