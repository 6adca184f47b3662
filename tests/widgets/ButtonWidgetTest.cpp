// Buttons: listener events, sounds, fades, state fonts, the alpha hit test
// and what they draw.
#include "WidgetDisplayFixture.h"
#include "data/NameTables.h"
#include "widgets/ButtonWidget.h"

namespace {

// Writes each callback as a line of text with the button's id, so one vector comparison checks
// which events came, how often and in what order.
class RecordingButtonListener : public ButtonListener {
public:
    std::vector<std::string> mLog;
    void ButtonPress(int id, int count) override {
        mLog.push_back("press " + std::to_string(id) + " " + std::to_string(count));
    }
    void ButtonDepress(int id) override { mLog.push_back("depress " + std::to_string(id)); }
    void ButtonDownTick(int id) override { mLog.push_back("tick " + std::to_string(id)); }
    void ButtonMouseEnter(int id) override { mLog.push_back("enter " + std::to_string(id)); }
    void ButtonMouseLeave(int id) override { mLog.push_back("leave " + std::to_string(id)); }
};

class ButtonTest : public WidgetDisplayTest {
protected:
    RecordingButtonListener listener;
    std::unique_ptr<Image> up, over, disabled;
    FixedFont labelFont{5, 8, 10, 1};

    void SetUp() override {
        WidgetDisplayTest::SetUp();
        gSounds.Set("Highlight", 7);
        gSounds.Set("Button", 8);
        // Zero fades make the over look change at once, which the pressed-look test needs because
        // it draws without an update. The tables are global, so TearDown puts zeros back.
        SetFades(0, 0);
        up = MakeImage(8, 8, Solid(8, 8, kRed));
        over = MakeImage(8, 8, Solid(8, 8, kGreen));
        disabled = MakeImage(8, 8, Solid(8, 8, kBlue));
    }
    void TearDown() override {
        // The buttons hold plain pointers to the images, so they are removed before the images are
        // freed.
        manager.RemoveAllWidgets(false, true);
        up.reset();
        over.reset();
        disabled.reset();
        gSounds.Set("Highlight", 0);
        gSounds.Set("Button", 0);
        SetFades(0, 0);
        WidgetDisplayTest::TearDown();
    }
    static void SetFades(double in, double out) {
        gDoubles.Set("button_fade_in", in);
        gDoubles.Set("button_fade_out", out);
    }
    // x is the centre and y the top: 4 with an 8-wide image puts the left edge at 0. No test
    // deletes the button itself; that is left to the manager.
    ButtonWidget* MakeButton() {
        auto* b = new ButtonWidget("", 4, 0, up.get(), nullptr, over.get(), disabled.get());
        b->mListener = &listener;
        manager.AddWidget(b);
        return b;
    }
};

TEST_F(ButtonTest, SetupCentresOnXAndTakesTheImageSize) {
    ButtonWidget* b = MakeButton();
    EXPECT_EQ(b->GetRect(), Rect(0, 0, 8, 8));
    EXPECT_TRUE(b->mHasAlpha);
    EXPECT_FALSE(b->mClip);
    EXPECT_TRUE(b->mShowHandCursor);
    EXPECT_EQ(b->mHighlightSound, 7);
    EXPECT_EQ(b->mClickSound, 8);
}

TEST_F(ButtonTest, ClickOverTheButtonPressesAndDepresses) {
    ButtonWidget* b = MakeButton();
    int id = b->mId;
    manager.MouseMove(2, 2);
    manager.MouseDown(2, 2, 1);
    EXPECT_TRUE(b->IsButtonDown());
    EXPECT_EQ(b->mState, 2);
    // The frame between press and release gives the held button its one tick.
    manager.UpdateFrame();
    manager.MouseUp(2, 2, 1);
    EXPECT_EQ(listener.mLog, (std::vector<std::string>{"enter " + std::to_string(id), "press " + std::to_string(id) + " 1",
                                                        "tick " + std::to_string(id), "depress " + std::to_string(id)}));
    EXPECT_EQ(app.mSounds, (std::vector<int>{7, 8}));
    EXPECT_EQ(b->mState, 1);
}

TEST_F(ButtonTest, ReleasingElsewhereOrWithoutFocusSendsNoDepress) {
    ButtonWidget* b = MakeButton();
    manager.MouseMove(2, 2);
    manager.MouseDown(2, 2, 1);
    manager.MouseMove(20, 20);
    manager.MouseUp(20, 20, 1);
    manager.MouseMove(2, 2);
    // The mouse is back over the button, so only the lost focus can hold back the depress here.
    manager.AppLostFocus();
    manager.MouseDown(2, 2, 1);
    manager.MouseUp(2, 2, 1);
    int depresses = 0;
    for (const std::string& line : listener.mLog)
        depresses += line.rfind("depress", 0) == 0;
    EXPECT_EQ(depresses, 0);
    EXPECT_EQ(b->mState, 1);
}

TEST_F(ButtonTest, DisabledButtonIsSilentAndShowsItsDisabledImage) {
    ButtonWidget* b = MakeButton();
    b->SetDisabled(true);
    EXPECT_EQ(b->mState, 3);
    manager.MouseMove(2, 2);
    EXPECT_EQ(manager.mOverWidget, nullptr);
    // The manager passes over a disabled widget, so the handlers are called directly to check that
    // the button itself stays silent.
    b->MouseEnter();
    b->MouseDownButton(2, 2, 0, 1);
    EXPECT_TRUE(app.mSounds.empty());
    Redraw(b);
    EXPECT_EQ(Pixel(2, 2), kBlue);
}

TEST_F(ButtonTest, FadeInAndOutBySpeed) {
    struct Case {
        double in, out;
        int updatesToFull, updatesToGone;
    };
    // A fade moves by its speed each update, so 0.25 needs 1 / 0.25 = 4 updates to fill and 0.5
    // needs 2 to empty. A speed of 0 needs none.
    const Case cases[] = {{0.25, 0.5, 4, 2}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SetFades(c.in, c.out);
        ButtonWidget* b = MakeButton();
        manager.MouseMove(2, 2);
        for (int i = 0; i < c.updatesToFull; i++) {
            EXPECT_LT(b->mOverFade, 1.0);
            manager.UpdateFrame();
        }
        Redraw(b);
        if (c.in > 0) {
            EXPECT_EQ(b->mOverFade, 1.0);
        }
        EXPECT_EQ(Pixel(2, 2), kGreen);

        manager.MouseMove(20, 20);
        // Leaving does not itself lower the fade; the updates that follow do.
        if (c.out > 0) {
            EXPECT_EQ(b->mOverFade, 1.0);
        }
        for (int i = 0; i < c.updatesToGone; i++)
            manager.UpdateFrame();
        EXPECT_EQ(b->mOverFade, 0.0);
        Redraw(b);
        EXPECT_EQ(Pixel(2, 2), kRed);
        manager.RemoveWidget(b);
    }
}

TEST_F(ButtonTest, PressedLookWithoutADownImageShiftsTheOverImage) {
    ButtonWidget* b = MakeButton();
    manager.MouseMove(2, 2);
    manager.MouseDown(2, 2, 1);
    // A black screen shows what the draw leaves uncovered: the image moved by (1, 1) fills pixels
    // 1 to 8, so (0, 0) stays black and (8, 8) turns green.
    screen->SetBits(Solid(32, 32, kBlack).data(), 32, 32, true, false);
    Redraw(b);
    EXPECT_EQ(Pixel(0, 0), kBlack);
    EXPECT_EQ(Pixel(1, 1), kGreen);
    EXPECT_EQ(Pixel(8, 8), kGreen);
    // Inverted drawing keeps the image unshifted, so (0, 0) is covered this time.
    b->mDrawInverted = true;
    Redraw(b);
    EXPECT_EQ(Pixel(0, 0), kGreen);
}

TEST_F(ButtonTest, AlphaHitTestStaysInsideTheImage) {
    std::vector<uint32_t> px = Solid(4, 4, kRed);
    px[5] = 0x00000000u; // (1, 1) transparent
    auto shape = MakeImage(4, 4, px);
    ButtonWidget b("", 4, 0, shape.get(), nullptr, nullptr, nullptr);
    // The point (6, 6) lies in the 8 by 8 button but beyond the 4 by 4 image, so the hit test must
    // check the image's bounds before it reads a pixel.
    b.Resize(0, 0, 8, 8); // bigger than its image
    b.mRectHitTest = false;
    EXPECT_TRUE(b.IsPointVisible(0, 0));
    EXPECT_FALSE(b.IsPointVisible(1, 1));
    EXPECT_FALSE(b.IsPointVisible(6, 6));
    EXPECT_FALSE(b.IsPointVisible(-1, 0));
    // With no image there is no pixel to hit, so only the rectangle test can succeed.
    ButtonWidget bare(nullptr);
    bare.mRectHitTest = false;
    EXPECT_FALSE(bare.IsPointVisible(0, 0));
    bare.mRectHitTest = true;
    EXPECT_TRUE(bare.IsPointVisible(0, 0));
}

TEST_F(ButtonTest, LabelOnlyButtonSizesToItsLabelFont) {
    gFonts.Set("medium_light", &labelFont);
    ButtonWidget b(100, 10, "NoSuchPrefix", "Play", false);
    // The name is cleared at once, since the table is global and labelFont goes away with the
    // test. Four letters at 5 each give the width 20, which centred on 100 starts at 90.
    gFonts.Set("medium_light", nullptr);
    EXPECT_EQ(b.GetRect(), Rect(90, 10, 20, 10));
    ASSERT_NE(b.mFont, nullptr);
    EXPECT_NE(b.mFont, &labelFont); // a copy of its own
}

TEST_F(ButtonTest, WithoutAFontTheLabelUsesTheDefaultSystemFont) {
    ButtonWidget* b = MakeButton();
    b->mLabel = "OK";
    b->mLabelWidth = -1;
    manager.DrawScreen();
    EXPECT_EQ(app.mFontsMade, (std::vector<std::string>{"Arial Unicode MS 10"}));
    EXPECT_EQ(b->mFont, b->mStateFonts[0]);
    auto* font = static_cast<FixedFont*>(b->mFont);
    // The last draw is the label's (measuring draws nowhere first); centred
    // on the 8-wide button, baseline (9 + 8 - 1 - 1) / 2 - (12 + 1 - 12) / 2.
    ASSERT_FALSE(font->drawn.empty());
    EXPECT_EQ(font->drawn.back().text, "OK");
    // Two characters of 6 are 12 wide, so (8 - 12) / 2 = -2 and the label hangs over both sides.
    EXPECT_EQ(font->drawn.back().x, -2);
    EXPECT_EQ(font->drawn.back().y, 7);
}

TEST_F(ButtonTest, StateFontsFollowTheMouse) {
    ButtonWidget* b = MakeButton();
    FixedFont overFont(7);
    b->SetFont(&labelFont);
    b->SetStateFont(&overFont, 1);
    Font* normal = b->mFont;
    manager.MouseMove(2, 2);
    EXPECT_EQ(b->mFont, b->mStateFonts[1]);
    // Replacing the font in use keeps the button on a live copy.
    b->SetStateFont(&labelFont, 1);
    EXPECT_EQ(b->mFont, b->mStateFonts[1]);
    manager.MouseMove(20, 20);
    EXPECT_EQ(b->mFont, normal);
}

TEST_F(ButtonTest, ParentListenerAndPendingWidgets) {
    class Panel : public Widget, public ButtonListener {};
    Panel panel;
    panel.mDeleteWhenRemoved = false;
    ButtonWidget* b = new ButtonWidget(nullptr);
    Widget* pending = new Widget;
    b->mPendingWidgets.push(pending);
    panel.AddWidget(b);
    // ButtonListener is the second base, so the cast yields the address of that part of the panel,
    // which the button must hold.
    EXPECT_EQ(b->mListener, static_cast<ButtonListener*>(&panel));
    EXPECT_TRUE(panel.HasWidget(pending));
    EXPECT_TRUE(b->mPendingWidgets.empty());
    // The panel is outside the manager, so TearDown does not reach its children; they are removed
    // and the deferred deletions run here.
    panel.RemoveAllWidgets(false, false);
    app.DeleteDeferred();
}

} // namespace
