// The trophy meter: the glide toward the live value, the preview cap, and
// the bar drawn on the software device from whole and partial steps.
#include "display/DisplayFixture.h"

#include "anim/LiveIntegerTable.h"
#include "data/NameTables.h"
#include "display/Graphics.h"
#include "garden/Meter.h"

namespace {

// Opaque colours with one distinct value per layer, so that a column's pixel tells which layer was
// drawn there last.
constexpr uint32_t kBack = 0xFF000000u;
constexpr uint32_t kBronze = 0xFFFF0000u;
constexpr uint32_t kSilver = 0xFF00FF00u;
constexpr uint32_t kGold = 0xFF0000FFu;
constexpr int kW = 60;
constexpr int kH = 4;

class MeterTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
        mBackground = MakeImage(kW, kH, Solid(kW, kH, kBack));
        mSteps[0] = MakeImage(kW, kH, Solid(kW, kH, kBronze));
        mSteps[1] = MakeImage(kW, kH, Solid(kW, kH, kSilver));
        mSteps[2] = MakeImage(kW, kH, Solid(kW, kH, kGold));
        gImages.Set("Meter", mBackground.get());
        gImages.Set("MeterIndicator", nullptr);
        gDoubles.Set("meter-opacity", 0.5);
        gDoubles.Set("meter-amplitude", 0.0);
        gDoubles.Set("meter-speed", 10);
        // Publishes the address of mValue, so a test moves the live value just by assigning to it
        // and an existing meter sees the change.
        mHandle = gLiveIntegers.Publish(&mValue);
    }
    void TearDown() override {
        // The handle refers to a member of this fixture, and the image table to images it owns, so
        // both are released before the members are destroyed.
        gLiveIntegers.Withdraw(mHandle);
        gImages.Clear();
        gDoubles.Clear();
        DisplayTest::TearDown();
    }
    // The arguments are widths of steps, not running totals: 10, 20 and 30 put the ends at 10, 30
    // and 60.
    std::unique_ptr<Meter> Make(int t0 = 10, int t1 = 20, int t2 = 30) {
        return std::make_unique<Meter>(0, 0, mSteps[0].get(), mSteps[1].get(), mSteps[2].get(), mHandle, t0, t1, t2);
    }
    // The colour of each column after drawing the meter.
    std::vector<uint32_t> Columns(Meter& meter) {
        // The grey filling belongs to no layer, so a column the meter failed to cover would stand
        // out.
        auto target = MakeImage(kW, kH, Solid(kW, kH, 0xFF777777u));
        {
            Graphics g(target.get());
            meter.Draw(&g);
        }
        // Takes the second pixel row. The drawing object's scope has closed by then.
        std::vector<uint32_t> row(target->GetBits() + kW, target->GetBits() + 2 * kW);
        return row;
    }

    int mValue = 0;
    int mHandle = 0;
    std::unique_ptr<Image> mBackground;
    std::unique_ptr<Image> mSteps[3];
};

TEST_F(MeterTest, GlidesAtTheCurrentStepsSpeed) {
    auto meter = Make();
    mValue = 60;
    int updates = 0;
    // The meter was built at 0, so reaching 60 crosses all three steps. The limit of 1000 ends the
    // loop should it never arrive.
    while (meter->mShown < 60 && updates < 1000) {
        meter->UpdateActiveF(1.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 375);
    EXPECT_DOUBLE_EQ(meter->mShown, 60.0);
}

TEST_F(MeterTest, AZeroStepIsFullAtOnce) {
    auto meter = Make(0, 0, 0);
    mValue = 7;
    meter->UpdateActiveF(1.0f);
    EXPECT_DOUBLE_EQ(meter->mShown, 7.0);
    auto columns = Columns(*meter);
    EXPECT_EQ(columns[30], kGold);
}

TEST_F(MeterTest, ThePreviewIsCappedAtTheLastStep) {
    mValue = 55;
    auto meter = Make();
    meter->SetHighlight(10);
    EXPECT_DOUBLE_EQ(meter->mPulseOpacity, 0.5);
    for (int i = 0; i < 200; ++i) meter->UpdateActiveF(1.0f);
    // 55 + 10 would pass the last end at 60, so the preview stops at 60 - 55 = 5.
    EXPECT_DOUBLE_EQ(meter->mHighlight, 5.0);
    meter->SetHighlight(0);
    EXPECT_DOUBLE_EQ(meter->mPulseAmplitude, 0.0);
    meter->UpdateActiveF(1.0f);
    EXPECT_GT(meter->mHighlight, 0.0); // shrinks back at the meter's speed
    for (int i = 0; i < 200; ++i) meter->UpdateActiveF(1.0f);
    EXPECT_DOUBLE_EQ(meter->mHighlight, 0.0);
}

TEST_F(MeterTest, WholeStepsAndAPartialStepWithItsEnds) {
    // A new meter starts at the live value, so it can be drawn without updates. 35 fills bronze
    // and silver, and the 5 left over go to gold, drawn on top of a full silver bar.
    mValue = 35;
    auto meter = Make();
    // Gold is partial: p = trunc(5 x 60 / 30) = 10, end caps of 5 each.
    auto columns = Columns(*meter);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(columns[size_t(x)], kGold) << x;
    for (int x = 10; x < kW; ++x) EXPECT_EQ(columns[size_t(x)], kSilver) << x;

    // Half of the first step: 5 x 60 / 10 = 30 columns, with the background showing in the rest.
    mValue = 5;
    auto low = Make();
    columns = Columns(*low);
    for (int x = 0; x < 30; ++x) EXPECT_EQ(columns[size_t(x)], kBronze) << x;
    for (int x = 30; x < kW; ++x) EXPECT_EQ(columns[size_t(x)], kBack) << x;

    // Beyond the last end at 60 the bar is simply full.
    mValue = 80;
    auto full = Make();
    columns = Columns(*full);
    for (int x = 0; x < kW; ++x) EXPECT_EQ(columns[size_t(x)], kGold) << x;

    mValue = -3;
    auto negative = Make();
    columns = Columns(*negative);
    EXPECT_EQ(columns[0], kBack);
}

} // namespace
