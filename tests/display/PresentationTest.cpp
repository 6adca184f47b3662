#include <algorithm>
#include <atomic>
#include <thread>

#include "DisplayFixture.h"

using namespace plat;

namespace {
class PresentTest : public DisplayTest {
protected:
    void SetUp() override {
        host.width = 800;
        host.height = 600;
        DisplayTest::SetUp();
    }
    void FillDrawBuffer(uint32_t color) {
        D()->GetDrawBuffer()->FillRect(Rect(0, 0, 800, 600), Color(color), State(DRAWMODE_COPY));
    }
    // Full screen on a desktop of width x height.
    int InitOnDesktop(int width, int height) {
        return Init(false, [=](FakeSystem& f) {
            f.desktopW = width;
            f.desktopH = height;
        });
    }
    uint32_t FramePx(int x, int y) { return Presenter()->LastFrame()[size_t(y) * Presenter()->FrameWidth() + x]; }
    // Pixels of the presented frame that differ from the same frame drawn
    // again from scratch (after a write into the back buffer from elsewhere).
    size_t DifferFromAWholeRedraw() {
        std::vector<uint32_t> kept = Presenter()->LastFrame();
        D()->mDevice->ColorFill(D()->mBackBuffer, nullptr, 0xFFFFFFFFu);
        EXPECT_EQ(D()->Redraw(), RedrawResult::Presented);
        std::vector<uint32_t> whole = Presenter()->LastFrame();
        if (kept.size() != whole.size()) return std::max(kept.size(), whole.size());
        size_t differ = 0;
        for (size_t i = 0; i < kept.size(); ++i) differ += kept[i] != whole[i];
        return differ;
    }
};
}  // namespace

TEST_F(PresentTest, CursorSaveRectangles) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto cursor = MakeImage(8, 8, Solid(8, 8, 0xFFFF0000u));
    D()->SetCursorImage(cursor.get());
    struct Case {
        int x, y;
        bool drawn;
        GfxRect save, screen;
    };
    const Case cases[] = {
        {0, 0, true, {32, 32, 64, 64}, {0, 0, 32, 32}},
        {799, 599, true, {0, 0, 33, 33}, {767, 567, 800, 600}},
        {-100, 50, false, {}, {}},
    };
    for (const Case& c : cases) {
        std::lock_guard<std::recursive_mutex> lock(D()->mDeviceLock);
        D()->RestoreCursorArea();
        D()->mCursorPos = (uint64_t(uint32_t(c.x)) << 32) | uint32_t(c.y);
        EXPECT_EQ(D()->DrawCursor(), c.drawn);
        if (!c.drawn) continue;
        EXPECT_EQ(D()->mCursorSaveRect.left, c.save.left);
        EXPECT_EQ(D()->mCursorSaveRect.bottom, c.save.bottom);
        EXPECT_EQ(D()->mCursorScreenRect.left, c.screen.left);
        EXPECT_EQ(D()->mCursorScreenRect.top, c.screen.top);
        EXPECT_EQ(D()->mCursorScreenRect.right, c.screen.right);
        EXPECT_EQ(D()->mCursorScreenRect.bottom, c.screen.bottom);
    }
}

TEST_F(PresentTest, CursorMovesOverAKeptFrame) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto bg = Pattern(800, 600, 4, true);
    Image picture;
    picture.SetBits(bg.data(), 800, 600, true, false);
    D()->GetDrawBuffer()->Blit(&picture, 0, 0, FRect(0, 0, 800, 600), gColorWhite, State(DRAWMODE_COPY));
    auto cursor = MakeImage(10, 10, Solid(10, 10, 0xFF00FF00u));
    EXPECT_TRUE(D()->SetCursorImage(cursor.get()));
    EXPECT_FALSE(D()->SetCursorImage(cursor.get()));
    D()->SetCursorPos(100, 100);
    ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
    EXPECT_EQ(FramePx(100, 100), 0xFF00FF00u);
    EXPECT_EQ(FramePx(95, 95), 0xFF00FF00u);
    EXPECT_EQ(FramePx(94, 94), bg[94 * 800 + 94]);
    int presents = Presenter()->PresentCount();
    D()->SetCursorPos(400, 300);
    EXPECT_EQ(Presenter()->PresentCount(), presents + 1);
    for (int y = 90; y < 112; ++y)
        for (int x = 90; x < 112; ++x) ASSERT_EQ(FramePx(x, y), bg[y * 800 + x]) << x << "," << y;
    EXPECT_EQ(FramePx(400, 300), 0xFF00FF00u);
    // No cursor image: the old cursor is erased and nothing is drawn.
    D()->SetCursorImage(nullptr);
    D()->SetCursorPos(200, 200);
    EXPECT_EQ(FramePx(400, 300), bg[300 * 800 + 400]);
    EXPECT_EQ(FramePx(200, 200), bg[200 * 800 + 200]);
}

// A cursor image larger than 64 x 64 gets a save area of its own size, so
// moving it leaves no trail.
TEST_F(PresentTest, LargeCursorLeavesNoTrail) {
    ASSERT_EQ(Init(), RESULT_OK);
    FillDrawBuffer(0xFF224466u);
    auto cursor = MakeImage(90, 70, Solid(90, 70, 0xFFFFFFFFu));
    D()->SetCursorImage(cursor.get());
    EXPECT_EQ(D()->mCursorAreaWidth, 90);
    EXPECT_EQ(D()->mCursorAreaHeight, 70);
    D()->SetCursorPos(200, 200);
    ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
    EXPECT_EQ(FramePx(156, 166), 0xFFFFFFFFu);
    D()->SetCursorPos(600, 400);
    for (int y = 160; y < 240; ++y)
        for (int x = 150; x < 250; ++x) ASSERT_EQ(FramePx(x, y), 0xFF224466u) << x << "," << y;
}

TEST_F(PresentTest, CursorThreadSkipsWhileTheLockIsHeld) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto cursor = MakeImage(4, 4, Solid(4, 4, 0xFFFFFFFFu));
    D()->SetCursorImage(cursor.get());
    D()->Redraw();
    int presents = Presenter()->PresentCount();
    std::atomic<bool> held{false}, done{false};
    std::thread holder([&] {
        std::lock_guard<std::recursive_mutex> lock(D()->mDeviceLock);
        held = true;
        while (!done) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    D()->SetCursorPos(321, 123);
    EXPECT_EQ(Presenter()->PresentCount(), presents);
    done = true;
    holder.join();
    EXPECT_EQ(D()->CursorX(), 321);
    ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
    EXPECT_EQ(FramePx(321, 123), 0xFFFFFFFFu);
}

TEST_F(PresentTest, LetterboxedFullScreen) {
    ASSERT_EQ(InitOnDesktop(1920, 1080), RESULT_OK);
    FillDrawBuffer(0xFF336699u);
    D()->mDevice->ColorFill(D()->mBackBuffer, nullptr, 0xFFFFFFFFu);
    ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
    EXPECT_EQ(Presenter()->FrameWidth(), 1920);
    EXPECT_EQ(FramePx(0, 0), 0xFF000000u);
    EXPECT_EQ(FramePx(239, 500), 0xFF000000u);
    EXPECT_EQ(FramePx(240, 0), 0xFF336699u);
    EXPECT_EQ(FramePx(1679, 1079), 0xFF336699u);
    EXPECT_EQ(FramePx(1680, 500), 0xFF000000u);
    // A system popup pauses full-screen presentation; it is not a failure.
    host.popup = true;
    int presents = Presenter()->PresentCount();
    EXPECT_EQ(D()->Redraw(), RedrawResult::Skipped);
    EXPECT_EQ(Presenter()->PresentCount(), presents);
}

TEST_F(PresentTest, ScreenImageAndMinimisedDrawing) {
    ASSERT_EQ(Init(), RESULT_OK);
    FillDrawBuffer(0xFF102030u);
    D()->GetDrawBuffer()->FillRect(Rect(5, 5, 2, 2), Color(0xFFFFFFFFu), State(DRAWMODE_COPY));
    std::unique_ptr<Image> shot(D()->GetScreenImage());
    ASSERT_EQ(shot->mWidth, 800);
    ASSERT_EQ(shot->mHeight, 600);
    EXPECT_FALSE(shot->mHasAlpha);
    EXPECT_TRUE(shot->mTextureFlags & TextureFlagKeep8888);
    auto p = Read(*shot);
    EXPECT_EQ(p[0], 0xFF102030u);
    EXPECT_EQ(p[5 * 800 + 6], 0xFFFFFFFFu);
    // Minimised: draws into the draw buffer do nothing.
    host.minimized = true;
    FillDrawBuffer(0xFFFF0000u);
    host.minimized = false;
    std::unique_ptr<Image> again(D()->GetScreenImage());
    EXPECT_EQ(Read(*again)[0], 0xFF102030u);
}

TEST_F(PresentTest, StretchedPresentationScalesTheDrawBuffer) {
    ASSERT_EQ(InitOnDesktop(1600, 900), RESULT_OK);
    ASSERT_EQ(D()->mPresentRect, Rect(200, 0, 1200, 900));
    // Left half red, right half blue: the stretched halves meet in the middle.
    D()->GetDrawBuffer()->FillRect(Rect(0, 0, 400, 600), Color(0xFFFF0000u), State(DRAWMODE_COPY));
    D()->GetDrawBuffer()->FillRect(Rect(400, 0, 400, 600), Color(0xFF0000FFu), State(DRAWMODE_COPY));
    ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
    EXPECT_EQ(FramePx(200, 450), 0xFFFF0000u);
    EXPECT_EQ(FramePx(790, 450), 0xFFFF0000u);
    EXPECT_EQ(FramePx(810, 450), 0xFF0000FFu);
    EXPECT_EQ(FramePx(1399, 899), 0xFF0000FFu);
}

// A frame presented after a small change, with the cursor overlay on, holds
// the same pixels as the same frame drawn from scratch.
TEST_F(PresentTest, OnlyTheChangeIsDrawnAgainWithTheSamePixels) {
    struct Case {
        const char* what;
        bool windowed;
        int desktopW, desktopH;
    };
    const Case cases[] = {{"windowed", true, 0, 0}, {"letterboxed", false, 1920, 1080}, {"stretched 8:5", false, 1680, 1050}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_EQ(Init(c.windowed, [&](FakeSystem& f) {
            f.desktopW = c.desktopW;
            f.desktopH = c.desktopH;
        }),
                  RESULT_OK);
        auto bg = Pattern(800, 600, 7, true);
        Image picture;
        picture.SetBits(bg.data(), 800, 600, true, false);
        D()->GetDrawBuffer()->Blit(&picture, 0, 0, FRect(0, 0, 800, 600), gColorWhite, State(DRAWMODE_COPY));
        auto cursor = MakeImage(12, 12, Solid(12, 12, 0xFF00FF00u));
        D()->SetCursorImage(cursor.get());
        D()->SetCursorPos(300, 200);
        ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
        // The cursor moves over the kept frame, then a corner and a spot change.
        D()->SetCursorPos(310, 220);
        D()->GetDrawBuffer()->FillRect(Rect(0, 0, 9, 5), Color(0xFF102030u), State(DRAWMODE_COPY));
        D()->GetDrawBuffer()->FillRect(Rect(405, 333, 37, 23), Color(0x80FF0000u), State(DRAWMODE_NORMAL));
        D()->GetDrawBuffer()->FillRect(Rect(795, 597, 5, 3), Color(0xFFFFFFFFu), State(DRAWMODE_COPY));
        ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
        // The changed corner reached the screen (not a stale copy of the frame before).
        const Rect& pr = D()->mPresentRect;
        EXPECT_EQ(FramePx(pr.mX + pr.mWidth - 1, pr.mY + pr.mHeight - 1), 0xFFFFFFFFu);
        // A write into the back buffer from elsewhere: everything is drawn again.
        EXPECT_EQ(DifferFromAWholeRedraw(), 0u);
        EXPECT_EQ(FramePx(0, 0), c.windowed ? 0xFF102030u : 0xFF000000u);
    }
}

// Changes scattered over many bands of rows (each band stretched only where
// it changed), at band edges, far apart in one band and down a thin column
// through several bands, all reach the screen: the frame equals the same
// frame drawn again from scratch.
TEST_F(PresentTest, ChangesInManyBandsAllReachTheScreen) {
    const struct {
        int w, h;
    } desktops[] = {{1920, 1080}, {1680, 1050}, {1024, 768}};
    for (const auto& d : desktops) {
        SCOPED_TRACE(testing::Message() << d.w << "x" << d.h);
        TearDown();
        SetUp();
        ASSERT_EQ(InitOnDesktop(d.w, d.h), RESULT_OK);
        auto bg = Pattern(800, 600, 3, true);
        Image picture;
        picture.SetBits(bg.data(), 800, 600, true, false);
        D()->GetDrawBuffer()->Blit(&picture, 0, 0, FRect(0, 0, 800, 600), gColorWhite, State(DRAWMODE_COPY));
        ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
        const Rect spots[] = {{0, 15, 3, 1},  {797, 16, 3, 1}, {400, 31, 2, 2}, {5, 100, 4, 4}, {790, 100, 4, 4},
                              {333, 140, 1, 200}, {0, 599, 800, 1}, {612, 447, 9, 1}};
        for (const Rect& r : spots) D()->GetDrawBuffer()->FillRect(r, Color(0xFFFF00FFu), State(DRAWMODE_COPY));
        ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
        EXPECT_EQ(DifferFromAWholeRedraw(), 0u);
    }
}

// The changed part of the draw buffer is found to the pixel wherever it
// lies, from what the device wrote or what was written through a lock;
// pixels written again with the same values are no change.
TEST_F(PresentTest, ChangesAreFoundToThePixel) {
    ASSERT_EQ(InitOnDesktop(1920, 1080), RESULT_OK);
    FillDrawBuffer(0xFF204060u);
    EXPECT_EQ(D()->TakeDrawBufferChanges(), Rect(0, 0, 800, 600));  // the first look: all of it
    EXPECT_EQ(D()->TakeDrawBufferChanges(), Rect(0, 0, 0, 0));
    FillDrawBuffer(0xFF204060u);
    EXPECT_EQ(D()->TakeDrawBufferChanges(), Rect(0, 0, 0, 0));
    const Rect cases[] = {{0, 0, 1, 1},     {799, 599, 1, 1}, {3, 10, 1, 1},   {4, 10, 1, 1},  {5, 11, 2, 3},
                          {7, 100, 7, 2},   {396, 300, 8, 1}, {1, 50, 798, 1}, {0, 0, 800, 600}};
    for (const Rect& r : cases) {
        SCOPED_TRACE(testing::Message() << r.mX << "," << r.mY << " " << r.mWidth << "x" << r.mHeight);
        D()->GetDrawBuffer()->FillRect(r, Color(0xFFFFFFFFu), State(DRAWMODE_COPY));
        EXPECT_EQ(D()->TakeDrawBufferChanges(), r);
        FillDrawBuffer(0xFF204060u);
        EXPECT_EQ(D()->TakeDrawBufferChanges(), r);
    }
    // Two spots far apart: the rectangle around both.
    D()->GetDrawBuffer()->FillRect(Rect(10, 20, 2, 2), Color(0xFF000000u), State(DRAWMODE_COPY));
    D()->GetDrawBuffer()->FillRect(Rect(700, 500, 3, 1), Color(0xFF000000u), State(DRAWMODE_COPY));
    EXPECT_EQ(D()->TakeDrawBufferChanges(), Rect(10, 20, 693, 481));
    FillDrawBuffer(0xFF204060u);
    D()->TakeDrawBufferChanges();
    // A pixel written through a lock of the draw buffer's texture.
    TexturePieceSet* pieces = D()->GetDrawBuffer()->mTextures;
    ASSERT_TRUE(pieces && pieces->mPieces.size() == 1 && pieces->mPieces[0].mTexture);
    GfxLockedRect lr;
    ASSERT_EQ(pieces->mPieces[0].mTexture->LockRect(0, &lr, nullptr, 0), kGfxOk);
    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + 321 * lr.pitch)[123] = 0xFF0000FFu;
    pieces->mPieces[0].mTexture->UnlockRect(0);
    EXPECT_EQ(D()->TakeDrawBufferChanges(), Rect(123, 321, 1, 1));
}
