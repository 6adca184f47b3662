// Dynamic widgets drawn by the software device, and their hit tests.
#include "WidgetDisplayFixture.h"

#include "display/Graphics.h"
#include "widgets/DynamicWidget.h"

namespace {

class DynamicWidgetDrawTest : public WidgetDisplayTest {
protected:
    // A widget the test owns, drawn on the black screen.
    DynamicWidget* Add(Image* image, int x, int y, double opacity = 1.0) {
        auto* widget = new DynamicWidget(x, y, image, opacity);
        manager.AddWidget(widget);
        return widget;
    }
    // Clears the screen to black and draws every widget.
    void Draw() {
        std::vector<uint32_t> black = Solid(32, 32, kBlack);
        screen->SetBits(black.data(), 32, 32, true, false);
        manager.MarkAllDirty();
        manager.DrawScreen();
    }
};

TEST_F(DynamicWidgetDrawTest, OpacityAndClip) {
    auto red = MakeImage(8, 8, Solid(8, 8, kRed));
    DynamicWidget* w = Add(red.get(), 4, 4, 0.5);
    w->SetClipRect(0, DynamicWidgetState::kKeepInt, 10, DynamicWidgetState::kKeepInt, false);
    Draw();
    // The same picture drawn by hand with the colour an opacity of 0.5 gives.
    auto reference = MakeImage(8, 8, Solid(8, 8, kBlack));
    Graphics g(reference.get());
    g.SetColor(Color(255, 255, 255, 127));
    g.SetColorizeImages(true);
    g.DrawImage(red.get(), 0, 0);
    EXPECT_EQ(Pixel(5, 5), reference->GetBits()[0]);
    EXPECT_NE(Pixel(5, 5), kRed);
    EXPECT_EQ(Pixel(10, 5), kBlack); // clipped at parent x 10
    EXPECT_EQ(Pixel(3, 5), kBlack);
}

TEST_F(DynamicWidgetDrawTest, FlashHidesTheWidget) {
    auto red = MakeImage(4, 4, Solid(4, 4, kRed));
    DynamicWidget* w = Add(red.get(), 0, 0);
    w->Flash(10, 0, -20);
    Draw();
    EXPECT_EQ(Pixel(1, 1), kBlack);
    for (int i = 0; i < 20; ++i) w->UpdateActive();
    Draw();
    EXPECT_EQ(Pixel(1, 1), kRed);
    for (int i = 0; i < 10; ++i) w->UpdateActive();
    Draw();
    EXPECT_EQ(Pixel(1, 1), kBlack);
}

TEST_F(DynamicWidgetDrawTest, RotatedHitTestFollowsThePicture) {
    // Opaque only in the right half.
    std::vector<uint32_t> px(16 * 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) px[y * 16 + x] = kGreen;
    auto half = MakeImage(16, 16, px);
    DynamicWidget* w = Add(half.get(), 8, 8);
    EXPECT_FALSE(w->IsPointVisible(2, 8));
    EXPECT_TRUE(w->IsPointVisible(13, 8));
    w->Rotate(180, 0);
    EXPECT_TRUE(w->IsPointVisible(2, 8));
    EXPECT_FALSE(w->IsPointVisible(13, 8));
    Draw();
    EXPECT_EQ(Pixel(8 + 2, 8 + 8), kGreen);
    EXPECT_EQ(Pixel(8 + 13, 8 + 8), kBlack);
    w->Rotate(45, 0);
    // Contains reports the square around the centre.
    EXPECT_TRUE(w->Contains(8 + 8 - 16, 8 + 8 - 16));
    EXPECT_FALSE(w->Contains(8 + 8 - 17, 8 + 8));
}

TEST_F(DynamicWidgetDrawTest, ReplaceImageKeepsTheCentre) {
    auto big = MakeImage(30, 30, Solid(30, 30, kRed));
    auto small = MakeImage(20, 20, Solid(20, 20, kBlue));
    DynamicWidget* w = Add(big.get(), 0, 0);
    w->mFrame = 3;
    w->ReplaceImage(small.get());
    EXPECT_EQ(w->mX, 5);
    EXPECT_EQ(w->mY, 5);
    EXPECT_EQ(w->mWidth, 20);
    EXPECT_EQ(w->mFrame, 0);
}

TEST_F(DynamicWidgetDrawTest, MaskedWidgetWithoutMultiTextureDrawsNothing) {
    auto red = MakeImage(4, 4, Solid(4, 4, kRed));
    auto mask = MakeImage(4, 4, Solid(4, 4, 0xFFFFFFFF));
    DynamicWidget* w = Add(red.get(), 0, 0);
    w->mMask = mask.get();
    D()->mMultiTexture = false;
    Draw();
    EXPECT_EQ(Pixel(1, 1), kBlack);
    D()->mMultiTexture = true;
    Draw();
    EXPECT_EQ(Pixel(1, 1), kRed);
}

TEST_F(DynamicWidgetDrawTest, HitTestOutsideTheCelsFindsNothing) {
    // One opaque cel of 4 x 2; frames past it point at no pixel of the image.
    auto red = MakeImage(4, 2, Solid(4, 2, kRed));
    DynamicWidget* w = Add(red.get(), 0, 0);
    EXPECT_TRUE(w->IsPointVisible(1, 0));
    for (int frame : {1, -1, 7}) {
        w->SetFrame(frame);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_FALSE(w->IsPointVisible(x, y)) << frame << ' ' << x << ' ' << y;
    }
}

} // namespace
