// Sliders (dragging, jumping, reports, the track drawing) and checkboxes
// (flipping, sounds, listener, images).
#include "data/NameTables.h"
#include "WidgetDisplayFixture.h"
#include "widgets/Checkbox.h"
#include "widgets/Slider.h"

namespace {

// Both callbacks write to one log, so that the order of changes and drag ends can be checked too.
class RecordingSliderListener : public SliderListener {
public:
    std::vector<std::string> mLog;
    void SliderValueChanged(int, double value) override { mLog.push_back("changed " + std::to_string(value)); }
    void SliderDragEnded(int, double value) override { mLog.push_back("ended " + std::to_string(value)); }
};

// Formats expected values exactly as the listener does, so the strings can be compared.
std::string V(double v) { return std::to_string(v); }

class SliderTest : public WidgetDisplayTest {
protected:
    RecordingSliderListener listener;
    std::unique_ptr<Image> thumb = MakeImage(20, 10, Solid(20, 10, kGreen));
    std::unique_ptr<Slider> slider;

    void SetUp() override {
        WidgetDisplayTest::SetUp();
        slider = std::make_unique<Slider>(nullptr, thumb.get(), &listener);
        // The unique_ptr owns the slider, so its removal from the manager must not delete it.
        slider->mDeleteWhenRemoved = false;
        slider->Resize(0, 0, 200, 20);
        manager.AddWidget(slider.get());
    }
    void TearDown() override {
        // The slider leaves the manager before it is freed, and the thumb image goes last because
        // the slider points to it.
        manager.RemoveAllWidgets(false, true);
        slider.reset();
        thumb.reset();
        WidgetDisplayTest::TearDown();
    }
};

// Setting the value from code keeps it within 0 to 1 and stays silent; the reports belong to mouse
// actions.
TEST_F(SliderTest, SetValueClampsAndTellsNobody) {
    slider->SetValue(1.5);
    EXPECT_EQ(slider->mValue, 1.0);
    slider->SetValue(-0.2);
    EXPECT_EQ(slider->mValue, 0.0);
    EXPECT_TRUE(listener.mLog.empty());
}

// The thumb is 20 wide on a slider of 200, which leaves 180 pixels of travel. At 0.5 its left edge
// is at 90, so a press at 95 grabs it 5 pixels in. Moving to 185 gives (185 - 5) / 180 = 1.
TEST_F(SliderTest, DraggingTheThumbReportsEachChangeThenTheEnd) {
    slider->SetValue(0.5);
    manager.MouseMove(95, 5);
    EXPECT_EQ(app.mCursor, 2);
    manager.MouseDown(95, 5, 1);
    EXPECT_TRUE(slider->mIsDragging);
    EXPECT_EQ(slider->mGrabX, 5);
    manager.MouseMove(185, 5);
    manager.MouseMove(190, 5); // beyond the end: still 1, no report
    manager.MouseMove(5, 5);   // beyond the start
    manager.MouseUp(5, 5, 1);
    EXPECT_FALSE(slider->mIsDragging);
    EXPECT_EQ(app.mCursor, 0);
    // The move to 190 adds nothing because the value stays 1. The second report of 0 comes from
    // the release, which repeats the value before the end of the drag is told.
    EXPECT_EQ(listener.mLog, (std::vector<std::string>{"changed " + V(1.0), "changed " + V(0.0), "changed " + V(0.0),
                                                        "ended " + V(0.0)}));
}

// A jump takes the click's share of the whole width, 50 / 200 = 0.25, and not of the 180 pixels
// that the thumb travels. The value changes on the press, but the listener hears of it only on the
// release.
TEST_F(SliderTest, ClickOnTheTrackJumpsAndReportsAtTheRelease) {
    manager.MouseDown(50, 5, 1);
    EXPECT_EQ(slider->mValue, 0.25);
    EXPECT_TRUE(listener.mLog.empty());
    manager.MouseUp(50, 5, 1);
    EXPECT_EQ(listener.mLog, (std::vector<std::string>{"changed " + V(0.25)}));

    listener.mLog.clear();
    // With jumping off, a click beside the thumb leaves the value alone, yet the release still
    // reports it.
    slider->mJumpOnClick = false;
    manager.MouseDown(150, 5, 1);
    manager.MouseUp(150, 5, 1);
    EXPECT_EQ(slider->mValue, 0.25);
    EXPECT_EQ(listener.mLog, (std::vector<std::string>{"changed " + V(0.25)}));
}

// At value 0 the thumb covers x 0 to 19, so this press lands on it. The release reports the
// unchanged value once, and no drag end follows.
TEST_F(SliderTest, PressAndReleaseOnTheThumbReportsOnce) {
    manager.MouseDown(10, 5, 1);
    manager.MouseUp(10, 5, 1);
    EXPECT_EQ(listener.mLog, (std::vector<std::string>{"changed " + V(0.0)}));
}

// Here the thumb has no room to travel, and a drag would divide by zero. The two range checks
// would also catch a NaN, since it fails both comparisons.
TEST_F(SliderTest, SliderNoLongerThanItsThumbNeverDrags) {
    slider->Resize(0, 0, 20, 20);
    manager.MouseDown(5, 5, 1);
    EXPECT_FALSE(slider->mIsDragging);
    manager.MouseMove(15, 5);
    manager.MouseUp(15, 5, 1);
    EXPECT_GE(slider->mValue, 0.0);
    EXPECT_LE(slider->mValue, 1.0);
}

TEST_F(SliderTest, TrackCellsAndThumbArePlaced) {
    // Start cell, a middle cell whose columns differ, end cell; 10 wide each.
    std::vector<uint32_t> px(30 * 4);
    // Each column of the middle cell has its own colour, from A0 to A9 in the last byte, so a
    // pixel tells which column of the cell was drawn there.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 30; x++)
            px[size_t(y * 30 + x)] = x < 10 ? 0xFF110000u : x < 20 ? 0xFF0000A0u + uint32_t(x - 10) : 0xFF330000u;
    auto track = MakeImage(30, 4, px);
    auto knob = MakeImage(4, 4, Solid(4, 4, kBlue));
    Slider s(track.get(), nullptr, &listener);
    // Of the 45 pixels the end cells take 10 each, which leaves 25 for the middle: two whole cells
    // and the first five columns of a third. So x 34 shows column 4, and the end cell starts at
    // 35.
    s.Resize(0, 0, 45, 8);
    auto target = MakeImage(64, 8, Solid(64, 8, kBlack));
    {
        Graphics g(target.get());
        s.Draw(&g);
    }
    auto at = [&](int x, int y) { return target->GetBits()[y * 64 + x]; };
    EXPECT_EQ(at(0, 2), 0xFF110000u);
    EXPECT_EQ(at(0, 1), kBlack); // the track is centred: rows 2 to 5
    EXPECT_EQ(at(10, 2), 0xFF0000A0u);
    EXPECT_EQ(at(19, 5), 0xFF0000A9u);
    EXPECT_EQ(at(20, 2), 0xFF0000A0u);
    EXPECT_EQ(at(34, 2), 0xFF0000A4u);
    EXPECT_EQ(at(35, 2), 0xFF330000u);
    EXPECT_EQ(at(44, 2), 0xFF330000u);
    EXPECT_EQ(at(45, 2), kBlack);

    // This slider has no track and is drawn over the first picture. The knob travels 44 - 4 = 40
    // pixels, so 0.5 puts it at x 20 to 23, and x 24 still shows the old track.
    Slider t(nullptr, knob.get(), &listener);
    t.Resize(0, 0, 44, 8);
    t.SetValue(0.5);
    {
        Graphics g(target.get());
        t.Draw(&g);
    }
    EXPECT_EQ(at(20, 2), kBlue);
    EXPECT_EQ(at(23, 5), kBlue);
    EXPECT_EQ(at(24, 2), 0xFF0000A4u);
}

class RecordingCheckboxListener : public CheckboxListener {
public:
    std::vector<bool> mReports;
    void CheckboxChecked(int, bool checked) override { mReports.push_back(checked); }
};

class CheckboxTest : public WidgetDisplayTest {
protected:
    RecordingCheckboxListener listener;
    std::unique_ptr<Image> off = MakeImage(8, 8, Solid(8, 8, kRed));
    std::unique_ptr<Image> offOver = MakeImage(8, 8, Solid(8, 8, 0xFF800000u));
    std::unique_ptr<Image> on = MakeImage(8, 8, Solid(8, 8, kGreen));
    std::unique_ptr<Checkbox> box;

    void SetUp() override {
        WidgetDisplayTest::SetUp();
        // Different ids let the recorded sounds tell pointing at the box from pressing it.
        gSounds.Set("Highlight", 7);
        gSounds.Set("Button", 8);
        box = std::make_unique<Checkbox>(off.get(), offOver.get(), on.get(), nullptr, &listener);
        box->mDeleteWhenRemoved = false;
        box->Resize(0, 0, 8, 8);
        manager.AddWidget(box.get());
    }
    void TearDown() override {
        // The box has to go before the images it points to, and the sound entries are set back to
        // 0 because the table outlives the test.
        manager.RemoveAllWidgets(false, true);
        box.reset();
        gSounds.Set("Highlight", 0);
        gSounds.Set("Button", 0);
        off.reset();
        offOver.reset();
        on.reset();
        WidgetDisplayTest::TearDown();
    }
};

TEST_F(CheckboxTest, PressFlipsReportsAndSounds) {
    manager.MouseMove(2, 2);
    EXPECT_EQ(app.mCursor, 1);
    EXPECT_EQ(app.mSounds, (std::vector<int>{7}));
    manager.DrawScreen();
    EXPECT_EQ(Pixel(2, 2), 0xFF800000u);
    manager.MouseDown(2, 2, 1);
    manager.MouseUp(2, 2, 1);
    EXPECT_TRUE(box->IsChecked());
    manager.DrawScreen();
    EXPECT_EQ(Pixel(2, 2), kGreen); // no checked-over image: the plain one
    // A click code of 2 flips the box just as 1 does. The pointer has not left the box, so the
    // highlight sound, 7, is not played again.
    manager.MouseDown(2, 2, 2);
    manager.MouseUp(2, 2, 2);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(listener.mReports, (std::vector<bool>{true, false}));
    EXPECT_EQ(app.mSounds, (std::vector<int>{7, 8, 8}));
    manager.MouseMove(20, 20);
    manager.DrawScreen();
    EXPECT_EQ(Pixel(2, 2), kRed);
}

TEST_F(CheckboxTest, SetCheckedTellsOnlyWhenAsked) {
    box->SetChecked(true, false);
    EXPECT_TRUE(listener.mReports.empty());
    // The box is already checked, yet the listener is told again: the report depends on the second
    // argument and not on a change. Neither call makes a sound.
    box->SetChecked(true, true);
    EXPECT_EQ(listener.mReports, (std::vector<bool>{true}));
    EXPECT_TRUE(app.mSounds.empty());
    manager.DrawScreen();
    EXPECT_EQ(Pixel(2, 2), kGreen);
}

TEST_F(CheckboxTest, SilentWhenSoundsAreOffAndFlipsWithoutAListener) {
    box->mPlaySounds = false;
    box->mListener = nullptr;
    manager.MouseMove(2, 2);
    manager.MouseDown(2, 2, 1);
    // The flip happens on the press, since no release has been sent, and it must work with a null
    // listener.
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(app.mSounds.empty());
}

} // namespace
