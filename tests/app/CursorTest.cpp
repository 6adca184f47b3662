// Which cursor shows: the system shape of a kind, a custom image, or none.
#include "ShellTestSupport.h"

#include "platform/Cursors.h"

namespace {

// Records what the platform cursors were told last.
class RecordingBackend : public plat::Cursors::Backend {
public:
    // Kept outside the backend because the backend is handed over to the cursors object; the test
    // still reads the state through its own copy.
    struct State {
        SDL_Cursor* set = nullptr;
        bool shown = true;
        int colorCursors = 0;
    };
    explicit RecordingBackend(State* state) : mState(state) {}
    // Each way of making a cursor numbers its handles from a different base, so the handle set
    // last tells which shape it was.
    SDL_Cursor* CreateSystem(SDL_SystemCursor id) override { return Fake(100 + id); }
    SDL_Cursor* CreateMono(const uint8_t*, const uint8_t*, int, int, int hotX, int) override {
        return Fake(200 + hotX);
    }
    SDL_Cursor* CreateColor(const uint32_t*, int, int, int, int) override {
        ++mState->colorCursors;
        return Fake(300 + mState->colorCursors);
    }
    void Free(SDL_Cursor*) override {}
    void Set(SDL_Cursor* cursor) override { mState->set = cursor; }
    void Show(bool visible) override { mState->shown = visible; }
    // Turns a number into a distinct pointer that is not null. It is only compared; no cursor
    // stands behind it, which is why Free has nothing to do.
    static SDL_Cursor* Fake(int n) { return reinterpret_cast<SDL_Cursor*>(uintptr_t(n) * 16); }

private:
    State* mState;
};

// Made-up addresses that serve as identities. No image exists there, so nothing may read through
// them.
Image* const kPointerImage = reinterpret_cast<Image*>(uintptr_t(0x5000));
Image* const kHandImage = reinterpret_cast<Image*>(uintptr_t(0x6000));

class CursorTest : public ::testing::Test {
protected:
    CursorTest() {
        // All members are initialised before this body runs, so mDisplay exists here although it
        // is declared after mApp.
        mApp.mCursors = std::make_unique<plat::Cursors>(std::make_unique<RecordingBackend>(&mState));
        mApp.mDisplay = mDisplay;
        mApp.mMouseInWindow = true;
    }
    SDL_Cursor* Shape(SDL_SystemCursor id) { return RecordingBackend::Fake(100 + id); }

    // Declared before mApp and so destroyed after it, which keeps the backend's pointer valid
    // while the app is taken down.
    RecordingBackend::State mState;
    TestApp mApp;
    FakeDisplay* mDisplay = new FakeDisplay;
};

// One row of the decision table: the kind asked for, whether custom cursors are on and whether the
// kind has an image, then the expected overlay and system shape.
struct CursorCase {
    int kind;
    bool custom;
    bool withImage;
    bool overlay;            // the image is drawn over the frame
    plat::CursorShape shape;  // the system pointer otherwise
};

class CursorDecisionTest : public CursorTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorDecisionTest, ShowsImageOrShape) {
    const CursorCase& c = GetParam();
    if (c.withImage) mApp.SetCursorImage(c.kind, kHandImage);
    mApp.SetCustomCursorsEnabled(c.custom);
    mApp.SetCursorType(c.kind);
    // When the image is drawn, the system shape must be None, or two pointers would show at once.
    EXPECT_EQ(mDisplay->mCursorImage, c.overlay ? kHandImage : nullptr);
    EXPECT_EQ(mApp.mCursors->GetShape(), c.shape);
}

using plat::CursorShape;
// CURSOR_HAND uses its image only with custom cursors on, while CURSOR_CUSTOM uses it even with
// them off and shows nothing without one. The unknown kind 42 falls back to the arrow.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CursorDecisionTest,
    ::testing::Values(CursorCase{CURSOR_HAND, false, true, false, CursorShape::Hand},
                      CursorCase{CURSOR_HAND, true, true, true, CursorShape::None},
                      CursorCase{CURSOR_HAND, true, false, false, CursorShape::Hand},
                      CursorCase{CURSOR_DRAGGING, false, false, false, CursorShape::Dragging},
                      CursorCase{CURSOR_TEXT, false, false, false, CursorShape::IBeam},
                      CursorCase{CURSOR_WAIT, false, false, false, CursorShape::Wait},
                      CursorCase{CURSOR_NONE, false, false, false, CursorShape::None},
                      CursorCase{CURSOR_CUSTOM, false, true, true, CursorShape::None},
                      CursorCase{CURSOR_CUSTOM, false, false, false, CursorShape::None},
                      CursorCase{42, true, false, false, CursorShape::Arrow}));

TEST_F(CursorTest, OutsideTheWindowTheArrowShowsAndTheImageGoes) {
    mApp.SetCursorImage(CURSOR_POINTER, kPointerImage);
    mApp.SetCustomCursorsEnabled(true);
    EXPECT_EQ(mDisplay->mCursorImage, kPointerImage);
    // Cleared by hand, so that the check below sees whether ApplyCursor itself asks for a redraw.
    mApp.mForceDraw = false;
    mApp.mMouseInWindow = false;
    mApp.ApplyCursor();
    EXPECT_EQ(mDisplay->mCursorImage, nullptr);
    EXPECT_EQ(mApp.mCursors->GetShape(), CursorShape::Arrow);
    EXPECT_TRUE(mApp.mForceDraw);  // the overlay changed
    mApp.mForceDraw = false;
    // A second call with the same state must not ask for another redraw.
    mApp.ApplyCursor();
    EXPECT_FALSE(mApp.mForceDraw);  // nothing changed
    mApp.mMouseInWindow = true;
    mApp.ApplyCursor();
    EXPECT_EQ(mDisplay->mCursorImage, kPointerImage);
}

TEST_F(CursorTest, ScreensaverRequestsShowNothingOrTheArrowInAPreview) {
    mApp.mScreensaverMode = true;
    mApp.SetCursorType(CURSOR_HAND);
    EXPECT_EQ(mApp.GetCursorType(), CURSOR_NONE);
    EXPECT_FALSE(mState.shown);
    // With a preview parent set, the request for the text cursor becomes the pointer instead of
    // none.
    mApp.mPreviewParent = 77;
    mApp.SetCursorType(CURSOR_TEXT);
    EXPECT_EQ(mApp.GetCursorType(), CURSOR_POINTER);
    EXPECT_TRUE(mState.shown);
    EXPECT_EQ(mState.set, Shape(SDL_SYSTEM_CURSOR_ARROW));
}

TEST_F(CursorTest, KindsOutsideTheTableTakeNoImage) {
    // Numbers past either end of the table must be ignored; the loop then checks that no slot was
    // filled by mistake.
    mApp.SetCursorImage(13, kHandImage);
    mApp.SetCursorImage(-1, kHandImage);
    for (Image* image : mApp.mCursorImages) EXPECT_EQ(image, nullptr);
}

TEST_F(CursorTest, TheHiddenCursorComesBackAsThePointer) {
    mApp.SetCursorType(CURSOR_NONE);
    mApp.ShowHiddenCursor();
    EXPECT_EQ(mApp.GetCursorType(), CURSOR_POINTER);
    // Only a hidden cursor is changed: the hand is visible, so the call leaves it alone.
    mApp.SetCursorType(CURSOR_HAND);
    mApp.ShowHiddenCursor();
    EXPECT_EQ(mApp.GetCursorType(), CURSOR_HAND);
}

} // namespace
