// The desktop as an X server of the test's own shows it: the screensaver's
// timeout and state, and another program's window taken to draw in.
// Headless, nothing answers.
#include "platform/DesktopIdle.h"
#include "platform/Window.h"

#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

TEST(DesktopIdle, HeadlessThereIsNoScreensaver) {
    plat::DesktopScreensaver saver;
    // Starts non-zero to show that a failed read still resets the result.
    saver.timeoutSeconds = 5;
    EXPECT_FALSE(plat::ReadDesktopScreensaver(saver));
    EXPECT_EQ(saver.timeoutSeconds, 0);
    EXPECT_FALSE(saver.running);
}

// Where no window manager gives the focus, the window takes it itself.
TEST(WindowX11, TakingTheFocusBackFromAnotherWindowWithoutAWindowManager) {
    XvfbServer server;
    if (!server.Start()) GTEST_SKIP() << "no Xvfb";
    // SDL picks its driver and display when video starts, so both variables have to be set before
    // the init call.
    setenv("DISPLAY", server.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        plat::Window window;
        ASSERT_TRUE(window.Create("focus", 64, 48, false));
        window.Show();
        SDL_SysWMinfo info;
        // SDL wants the caller's version filled in before it will hand out the window details.
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window.GetSdlWindow(), &info));
        uint32_t ours = uint32_t(info.info.x11.window);

        // Another program's window holds the keyboard.
        SelectionReader other(server.Name());
        // X refuses the focus to a window that isn't viewable, so it is mapped first.
        xcb_map_window(other.c, other.window);
        // Asks the server itself and waits for the answer, rather than trusting SDL's view of the
        // focus. The reply is allocated by xcb and freed here; no reply counts as holder 0.
        auto focus = [&] {
            xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(other.c, xcb_get_input_focus(other.c), nullptr);
            uint32_t holder = reply ? reply->focus : 0;
            free(reply);
            return holder;
        };
        xcb_set_input_focus(other.c, XCB_INPUT_FOCUS_NONE, other.window, XCB_CURRENT_TIME);
        xcb_flush(other.c);
        ASSERT_EQ(focus(), other.window);

        window.TakeFocus();
        uint32_t holder = 0;
        // The focus change may arrive late, so this polls for up to 100 * 10 ms, about a second,
        // and pumps SDL's events so the window can react meanwhile.
        for (int i = 0; i < 100 && (holder = focus()) != ours; ++i) {
            SDL_PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(holder, ours);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("DISPLAY");
    // Puts back the dummy driver so that later tests in the process are headless again.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// Runs last in its process: it opens the video on X11 for good.
TEST(DesktopIdleX11, ScreensaverStateAndAPreviewDrawnInAnotherWindow) {
    XvfbServer server;
    if (!server.Start()) GTEST_SKIP() << "no Xvfb";
    const std::string& display = server.Name();
    // A connection of the test's own, separate from SDL's, plays the part of the desktop.
    Display* control = XOpenDisplay(display.c_str());
    ASSERT_NE(control, nullptr);
    XSetScreenSaver(control, 120, 0, DontPreferBlanking, AllowExposures);
    // Xlib buffers requests. XSync waits until the server has carried them out, so the read over
    // another connection sees the new 120 second timeout.
    XSync(control, False);

    setenv("DISPLAY", display.c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    plat::DesktopScreensaver saver;
    ASSERT_TRUE(plat::ReadDesktopScreensaver(saver));
    EXPECT_EQ(saver.timeoutSeconds, 120);
    EXPECT_FALSE(saver.running);

    // Starts the screensaver at once instead of waiting out the timeout.
    XForceScreenSaver(control, ScreenSaverActive);
    XSync(control, False);
    ASSERT_TRUE(plat::ReadDesktopScreensaver(saver));
    EXPECT_TRUE(saver.running);

    // A timeout of 0 turns the screensaver off, and is reported as 0 by a read that still
    // succeeds.
    XSetScreenSaver(control, 0, 0, DontPreferBlanking, AllowExposures);
    XSync(control, False);
    ASSERT_TRUE(plat::ReadDesktopScreensaver(saver));
    EXPECT_EQ(saver.timeoutSeconds, 0);

    // A preview draws into the window it is given, and never moves it.
    ::Window host = XCreateSimpleWindow(control, DefaultRootWindow(control), 30, 40, 152, 112, 0, 0, 0);
    XMapWindow(control, host);
    XSync(control, False);
    {
        plat::Window preview;
        std::string error;
        ASSERT_TRUE(preview.CreateFrom(uint64_t(host), &error)) << error;
        EXPECT_TRUE(preview.IsForeign());
        int w = 0, h = 0;
        preview.GetClientSize(w, h);
        // The size comes from the host window, as created above.
        EXPECT_EQ(w, 152);
        EXPECT_EQ(h, 112);
        preview.SetOuterPosition(300, 300);
        // Full screen is refused because the window belongs to someone else.
        EXPECT_FALSE(preview.SetFullScreen(true));
    }
    XWindowAttributes attributes;
    // The preview is destroyed by now. The host has to survive that, and its x of 30 shows that
    // the move to 300 was ignored.
    ASSERT_NE(XGetWindowAttributes(control, host, &attributes), 0); // still there
    EXPECT_EQ(attributes.x, 30);
    {
        plat::Window none;
        std::string error;
        // 0 is no window: creation fails and has to explain itself in the error text.
        EXPECT_FALSE(none.CreateFrom(0, &error));
        EXPECT_FALSE(error.empty());
    }

    // SDL's video is closed before the variables change, and the server object outlives both
    // connections.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    XCloseDisplay(control);
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

} // namespace
