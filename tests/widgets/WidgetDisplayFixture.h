/*
 * Lets widget tests read back what a WidgetManager has drawn. SetUp starts the device through the
 * base fixture and Init before it makes the screen image, and TearDown clears the widgets before
 * freeing that image. A test adds widgets, calls DrawScreen or Redraw, then checks colours with
 * Pixel.
 */
#pragma once
// A widget manager drawing into a 32 x 32 black screen on the software device.
#include "WidgetTestSupport.h"
#include "display/DisplayFixture.h"

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;

class WidgetDisplayTest : public DisplayTest {
protected:
    FakeApp app;
    WidgetManager manager{&app};
    std::unique_ptr<Image> screen;

    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
        screen = MakeImage(32, 32, Solid(32, 32, kBlack));
        manager.mDrawImage = screen.get();
        manager.SetMouseRects(Rect(0, 0, 32, 32), Rect(0, 0, 32, 32));
    }
    void TearDown() override {
        manager.RemoveAllWidgets(false, true);
        app.DeleteDeferred();
        screen.reset();
        DisplayTest::TearDown();
    }
    uint32_t Pixel(int x, int y) { return screen->GetBits()[y * 32 + x]; }
    void Redraw(Widget* w) {
        w->MarkDirty();
        manager.DrawScreen();
    }
};
