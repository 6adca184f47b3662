/*
 * Drives the cursor code against a fake backend that writes each request into a Log, so a test can
 * compare the exact order of creating, setting, showing and freeing. Cursors takes ownership of
 * the backend, while the Log stays with the test and has to outlive both. Handles are numbered in
 * order of creation, and those numbers appear in the expected strings. A last test runs the real
 * SDL backend on the dummy driver.
 */
#include "platform/Cursors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the cursor code asks of SDL; cursors are fake handles.
struct Log {
    std::vector<std::string> calls;
    std::vector<uint32_t> lastColor;
    int hotX = -1, hotY = -1;
    std::vector<uint8_t> monoData, monoMask;
    bool failColor = false;
    int made = 0;
    // Cursor i is simply the address of byte i. The pointers are never followed, they only have to
    // be distinct, and one Log has room for 64 of them.
    char handles[64] = {};
};

SDL_Cursor* Handle(Log& log, int i) { return reinterpret_cast<SDL_Cursor*>(&log.handles[i]); }
// Null gives -1, so a return to SDL's default cursor is logged as "set-1".
int IndexOf(Log& log, SDL_Cursor* c) { return c ? int(reinterpret_cast<char*>(c) - log.handles) : -1; }

class FakeBackend : public plat::Cursors::Backend {
public:
    explicit FakeBackend(Log& log) : mLog(log) {}
    SDL_Cursor* CreateSystem(SDL_SystemCursor id) override {
        // The form is "system<SDL id>=<handle number>": "system1=0" is SDL's I-beam, made as the
        // first cursor.
        mLog.calls.push_back("system" + std::to_string(int(id)) + "=" + std::to_string(mLog.made));
        return Handle(mLog, mLog.made++);
    }
    SDL_Cursor* CreateMono(const uint8_t* data, const uint8_t* mask, int w, int h, int hx, int hy) override {
        // One bit a pixel, so a row takes w / 8 bytes and a 32x32 cursor 32 / 8 * 32 = 128.
        mLog.monoData.assign(data, data + w / 8 * h);
        mLog.monoMask.assign(mask, mask + w / 8 * h);
        mLog.hotX = hx;
        mLog.hotY = hy;
        mLog.calls.push_back("mono=" + std::to_string(mLog.made));
        return Handle(mLog, mLog.made++);
    }
    SDL_Cursor* CreateColor(const uint32_t* pixels, int w, int h, int hx, int hy) override {
        // Returns before anything is logged, so a refused image leaves the call list empty.
        if (mLog.failColor) return nullptr;
        mLog.lastColor.assign(pixels, pixels + w * h);
        mLog.hotX = hx;
        mLog.hotY = hy;
        mLog.calls.push_back("color=" + std::to_string(mLog.made));
        return Handle(mLog, mLog.made++);
    }
    void Free(SDL_Cursor* c) override { mLog.calls.push_back("free" + std::to_string(IndexOf(mLog, c))); }
    void Set(SDL_Cursor* c) override { mLog.calls.push_back("set" + std::to_string(IndexOf(mLog, c))); }
    void Show(bool v) override { mLog.calls.push_back(v ? "show" : "hide"); }

private:
    Log& mLog;
};

// Joins the calls with spaces and empties the log, so each expectation covers only what happened
// since the previous one.
std::string Calls(Log& log) {
    std::string s;
    for (auto& c : log.calls) s += (s.empty() ? "" : " ") + c;
    log.calls.clear();
    return s;
}

// Assumes rows of 32 pixels, 4 bytes each, with the leftmost pixel in the high bit. For (11, 4)
// that is byte 4 * 4 + 1 = 17 and bit 0x80 >> 3 = 0x10.
bool Bit(const std::vector<uint8_t>& bits, int x, int y) { return bits[y * 4 + x / 8] & (0x80 >> (x % 8)); }

TEST(Cursors, ShapeOfEachKind) {
    using S = plat::CursorShape;
    // Indexed by kind, 0 to 12; numbers on either side fall back to the arrow.
    const S expected[] = {S::Arrow,    S::Hand,   S::Dragging, S::IBeam, S::No,   S::SizeAll, S::SizeNESW,
                          S::SizeNS,   S::SizeNWSE, S::SizeWE, S::Wait,  S::None, S::None};
    for (int kind = 0; kind < 13; ++kind) EXPECT_EQ(plat::Cursors::ShapeForKind(kind), expected[kind]) << kind;
    EXPECT_EQ(plat::Cursors::ShapeForKind(-1), S::Arrow);
    EXPECT_EQ(plat::Cursors::ShapeForKind(13), S::Arrow);
}

TEST(Cursors, ShapesAreMadeOnceAndNoneHides) {
    Log log;
    {
        plat::Cursors cursors(std::make_unique<FakeBackend>(log));
        cursors.SetShape(plat::CursorShape::IBeam);
        EXPECT_EQ(Calls(log), "system1=0 set0 show");
        cursors.SetShape(plat::CursorShape::Arrow);
        cursors.SetShape(plat::CursorShape::IBeam);
        // The arrow is made as handle 1, but the I-beam comes back as handle 0 without a second
        // creation.
        EXPECT_EQ(Calls(log), "system0=1 set1 set0");
        cursors.SetShape(plat::CursorShape::IBeam);
        EXPECT_EQ(Calls(log), "");
        cursors.SetShape(plat::CursorShape::None);
        EXPECT_FALSE(cursors.IsVisible());
        EXPECT_EQ(Calls(log), "hide");
        cursors.SetShape(plat::CursorShape::IBeam);
        EXPECT_TRUE(cursors.IsVisible());
        // Hiding left the I-beam set, so showing it again needs no new set call.
        EXPECT_EQ(Calls(log), "show");
    }
    // Teardown leaves SDL on its default cursor before freeing.
    EXPECT_EQ(Calls(log), "set-1 free1 free0");
}

TEST(Cursors, HandsAreDrawnWithTheirHotSpots) {
    struct Case { plat::CursorShape shape; int hotX, hotY; };
    for (const Case& c : {Case{plat::CursorShape::Hand, 11, 4}, Case{plat::CursorShape::Dragging, 15, 10}}) {
        // Declared before the cursors so that it is destroyed after them: their teardown still
        // writes to it.
        Log log;
        plat::Cursors cursors(std::make_unique<FakeBackend>(log));
        cursors.SetShape(c.shape);
        ASSERT_EQ(log.monoData.size(), 128u);
        EXPECT_EQ(log.hotX, c.hotX);
        EXPECT_EQ(log.hotY, c.hotY);
        // The hot spot lies on the drawing, and the corners are clear.
        EXPECT_TRUE(Bit(log.monoMask, c.hotX, c.hotY));
        EXPECT_FALSE(Bit(log.monoMask, 0, 0));
        EXPECT_FALSE(Bit(log.monoMask, 31, 31));
        // Black only where the mask is set (no inverted pixels).
        for (size_t i = 0; i < 128; ++i) EXPECT_EQ(log.monoData[i] & ~log.monoMask[i], 0) << i;
    }
}

TEST(Cursors, UnpremultiplyRounds) {
    // Each channel becomes channel * 255 / alpha, rounded: 0x40 at alpha 0x80 is 127.5, giving
    // 0x80, and 1, 2, 3 at alpha 3 give 0x55, 0xAA, 0xFF. Results over 255 are held at 0xFF, and
    // alpha 0 clears the whole pixel.
    const uint32_t in[] = {0x80400000, 0x00000000, 0xFF123456, 0x03010203, 0x10FF0000, 0x00FFFFFF};
    const uint32_t out[] = {0x80800000, 0x00000000, 0xFF123456, 0x0355AAFF, 0x10FF0000, 0x00000000};
    auto straight = plat::Cursors::Unpremultiply(in, 6, 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(straight[i], out[i]) << i;
}

TEST(Cursors, ImageWinsOverShapeAndIsCachedPerImage) {
    Log log;
    plat::Cursors cursors(std::make_unique<FakeBackend>(log));
    cursors.SetShape(plat::CursorShape::Arrow);
    Calls(log);
    std::vector<uint32_t> pixels(6 * 4, 0x80400000);
    // Only its address matters: it is the key under which the image's cursor is kept.
    int owner = 0;
    ASSERT_TRUE(cursors.SetImage(&owner, pixels.data(), 6, 4));
    EXPECT_EQ(Calls(log), "color=1 set1");
    // The hot spot is the middle of the 6x4 image.
    EXPECT_EQ(log.hotX, 3);
    EXPECT_EQ(log.hotY, 2);
    EXPECT_EQ(log.lastColor[0], 0x80800000u);

    // The system pointer hidden under the image keeps the image showing.
    cursors.SetShape(plat::CursorShape::None);
    EXPECT_TRUE(cursors.IsVisible());
    EXPECT_EQ(Calls(log), "");

    // Same image again: the kept cursor.
    cursors.ClearImage();
    // The shape set under the image is None, so with the image gone the pointer hides. Cursor 1 is
    // kept for the next SetImage.
    EXPECT_EQ(Calls(log), "hide");
    ASSERT_TRUE(cursors.SetImage(&owner, pixels.data(), 6, 4));
    EXPECT_EQ(Calls(log), "show");

    // Changed pixels: a new cursor, shown before the old one is freed.
    pixels[5] = 0xFF00FF00;
    ASSERT_TRUE(cursors.SetImage(&owner, pixels.data(), 6, 4));
    EXPECT_EQ(Calls(log), "color=2 set2 free1");

    // An image that goes away: its cursor is freed and the shape comes back.
    cursors.SetShape(plat::CursorShape::Wait);
    cursors.ForgetImage(&owner);
    EXPECT_FALSE(cursors.HasImage());
    // The wait shape was chosen while the image covered it, so its cursor is made only now. It is
    // set before cursor 2 is freed, so the cursor in use is never a freed one.
    EXPECT_EQ(Calls(log), "system2=3 set3 free2");
}

TEST(Cursors, ImageThatCannotBeMadeKeepsTheShape) {
    Log log;
    log.failColor = true;
    plat::Cursors cursors(std::make_unique<FakeBackend>(log));
    cursors.SetShape(plat::CursorShape::IBeam);
    Calls(log);
    uint32_t pixel = 0xFFFFFFFF;
    // The first call fails in the backend, the second for lack of pixels; neither may disturb the
    // shape.
    EXPECT_FALSE(cursors.SetImage(&pixel, &pixel, 1, 1));
    EXPECT_FALSE(cursors.SetImage(&pixel, nullptr, 1, 1));
    EXPECT_FALSE(cursors.HasImage());
    EXPECT_EQ(cursors.GetShape(), plat::CursorShape::IBeam);
    EXPECT_EQ(Calls(log), "");
}

} // namespace

namespace {

// SDL's own cursors on the dummy driver, which can make none: nothing breaks,
// the image is refused, and SDL's video is given back.
TEST(Cursors, SdlWithoutCursorSupport) {
    {
        plat::Cursors cursors;
        // The object itself starts SDL's video, and the inner block ends its life so that the
        // shutdown can be checked below.
        EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
        for (int kind = -1; kind <= 13; ++kind) cursors.SetShape(plat::Cursors::ShapeForKind(kind));
        uint32_t pixels[4] = {0xFFFFFFFF, 0x80808080, 0, 0xFF000000};
        EXPECT_FALSE(cursors.SetImage(pixels, pixels, 2, 2));
        cursors.ForgetImage(pixels);
        EXPECT_TRUE(cursors.IsVisible());  // kind 13: the arrow, as SDL's default pointer
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

} // namespace
