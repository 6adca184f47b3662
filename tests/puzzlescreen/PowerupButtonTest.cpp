// The powerup buttons: filling, arming, the clip arithmetic and the sound.
#include "PuzzleScreenFixture.h"

#include "puzzle/PowerupButton.h"
#include "widgets/DynamicWidget.h"

namespace {

// Every test starts with the same picture sizes, offsets and fill rate, so the expected positions
// below can be worked out by hand. The rate of 0.25 is exact in binary, so four updates add up to
// exactly 1.0.
class PowerupButtonTest : public PuzzleScreenTest {
protected:
    std::unique_ptr<Image> mIcon = Picture(30, 48);
    std::unique_ptr<Image> mUp = Picture(80, 60);
    PowerupButtonTest() {
        gImages.Set("SpadeUp", mUp.get());
        gInts.Set("Spade-top-offset", 4);
        gInts.Set("Spade-bottom-offset", 4);
        gDoubles.Set("powerup-fill-rate", 0.25);
        gSounds.Set("powerup", 7);
    }
    // The widgets must go before mIcon and mUp are destroyed. The base destructor also removes
    // them, but it runs after these members are gone. Clearing the table entries keeps later tests
    // from finding dangling pointers.
    ~PowerupButtonTest() override {
        manager.RemoveAllWidgets(true, false);
        DeleteDeferred();
        gImages.Set("SpadeUp", nullptr);
        gSounds.Set("powerup", 0);
    }
    // The manager takes the button, so tests keep only a plain pointer. Without an icon the button
    // can never become usable, which the last case of SetMeterCases relies on.
    PowerupButton* MakeButton(bool icon) {
        auto* button = new PowerupButton(518, 0, "Spade");
        manager.AddWidget(button);
        if (icon) button->SetIcon(10, mIcon.get());
        return button;
    }
    // Counts plays of id 7, the one registered as "powerup", since the test began. Blocks within
    // one test share the count.
    int Powerups() const { return int(std::count(audio.mSounds.begin(), audio.mSounds.end(), 7)); }
};

TEST_F(PowerupButtonTest, BuiltDisabledAndCentred) {
    PowerupButton* button = MakeButton(true);
    EXPECT_TRUE(button->mDisabled);
    // The constructor's x is the middle of the button: 518 less half of the 80 pixel picture is
    // 478.
    EXPECT_EQ(button->mX, 518 - 40);
    EXPECT_EQ(button->mPressedImageOffset, 0);
    // Icon height less both offsets: 48 - 4 - 4 = 40. The icon's x is the centred gap, (80 - 30) /
    // 2 = 25.
    EXPECT_EQ(button->mFillSpan, 40);
    EXPECT_EQ(button->mIcon->mX, 25);
    // Hidden below the button until the meter is first drawn.
    EXPECT_EQ(button->mIcon->mClipParent.mY, 10 + 60);
}

TEST_F(PowerupButtonTest, SetMeterCases) {
    {
        SCOPED_TRACE("immediate full: enabled, animating, silent");
        PowerupButton* button = MakeButton(true);
        button->SetMeter(1.0, true);
        EXPECT_FALSE(button->mDisabled);
        EXPECT_EQ(button->mIcon->GetFrameRate(), 5);
        // A full meter drops the clip altogether. The partial formula would give 10 + 4 + 0 = 14
        // and cut off the strip above the span.
        EXPECT_EQ(button->mIcon->mClipParent.mY, 0);
        Update(3);
        EXPECT_EQ(Powerups(), 0);
    }
    {
        SCOPED_TRACE("rising: at the fill rate, the sound once on arrival");
        // The earlier button stays in the manager and is updated too, so the sound counts below
        // also depend on it staying silent.
        PowerupButton* button = MakeButton(true);
        button->SetMeter(1.0, false);
        Update(1);
        EXPECT_DOUBLE_EQ(button->mFill, 0.25);
        EXPECT_TRUE(button->mDisabled);
        Update(2);
        EXPECT_DOUBLE_EQ(button->mFill, 0.75);
        EXPECT_EQ(Powerups(), 0);
        Update(1);
        EXPECT_FALSE(button->mDisabled);
        EXPECT_EQ(Powerups(), 1);
        Update(10);
        EXPECT_EQ(Powerups(), 1); // a full meter that stays full is quiet
    }
    {
        SCOPED_TRACE("spent: empty on the next step, disabled");
        PowerupButton* button = MakeButton(true);
        button->SetMeter(1.0, true);
        button->SetMeter(0.0, false);
        // SetMeter only sets the goal here; the button is disabled by the next update. Emptying
        // ignores the fill rate and takes one update, not four.
        EXPECT_FALSE(button->mDisabled);
        Update(1);
        EXPECT_DOUBLE_EQ(button->mFill, 0.0);
        EXPECT_TRUE(button->mDisabled);
        EXPECT_EQ(button->mIcon->GetFrameRate(), 0);
        EXPECT_EQ(button->mIcon->GetFrame(), 0);
    }
    {
        SCOPED_TRACE("no icon: never usable");
        PowerupButton* button = MakeButton(false);
        button->SetMeter(1.0, true);
        button->SetMeter(1.0, false);
        Update(10);
        EXPECT_TRUE(button->mDisabled);
    }
}

TEST_F(PowerupButtonTest, HalfFullClipsAtTheMiddleOfTheSpan) {
    PowerupButton* button = MakeButton(true);
    button->SetMeter(0.5, true);
    // Icon y 10, top offset 4, then the empty part of the span: (1 - 0.5) * 40 = 20. At a quarter
    // full the empty part is 30.
    EXPECT_EQ(button->mIcon->mClipParent.mY, 10 + 4 + 20);
    button->SetMeter(0.25, true);
    EXPECT_EQ(button->mIcon->mClipParent.mY, 10 + 4 + 30);
}

TEST_F(PowerupButtonTest, OffsetsLargerThanTheIconLeaveNoSpan) {
    gInts.Set("Spade-top-offset", 40);
    gInts.Set("Spade-bottom-offset", 40);
    PowerupButton* button = MakeButton(true);
    // 48 - 40 - 40 would be -32, so the span is held at zero.
    EXPECT_EQ(button->mFillSpan, 0);
    gInts.Set("Spade-top-offset", 4);
    gInts.Set("Spade-bottom-offset", 4);
}

} // namespace
