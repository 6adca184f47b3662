/*
 * Checks that images hold the right pixels, flags and layout from the moment pixels are handed
 * over until they have been drawn, read back, copied or loaded from disk. Pixels can live in
 * memory, in textures or in a render surface, and the tests push them from one place to the next
 * and compare the result word by word with what went in. Tests that need the device call Init
 * first; those on pixel setup, alpha flags, cel layout and file loading do without it. The last
 * test runs drawing and display rebuilds on two threads at once.
 */
#include <unistd.h>

#include <filesystem>
#include <atomic>
#include <thread>

#include "platform/FileSystem.h"
#include "platform/ImageFile.h"

#include "DisplayFixture.h"

using namespace plat;

TEST_F(DisplayTest, SetBitsPremultipliesAndChecksSizes) {
    Image img;
    const uint32_t px[3] = {0x80FF4020u, 0x00FFFFFFu, 0xFF123456u};
    ASSERT_TRUE(img.SetBits(px, 3, 1, true, true));
    // Each colour channel becomes channel * alpha / 255, rounded down. With alpha 0x80 (128), 0xFF
    // gives 128 (0x80), 0x40 gives 32 (0x20) and 0x20 gives 16 (0x10). An opaque pixel comes out
    // unchanged and a clear one loses its colour bits.
    EXPECT_EQ(img.mBits[0], 0x80802010u);
    EXPECT_EQ(img.mBits[1], 0u);
    EXPECT_EQ(img.mBits[2], 0xFF123456u);
    // Three pixels fill indexes 0 to 2, so the guard word sits right behind them and the buffer is
    // one word longer than width * height.
    EXPECT_EQ(img.mBits[3], kImageGuardWord);
    EXPECT_TRUE(img.mPremultiplied);
    ASSERT_TRUE(img.SetBits(px, 3, 1, true, false));
    EXPECT_EQ(img.mBits[0], 0x80FF4020u);
    EXPECT_FALSE(img.mPremultiplied);
    // Sizes are checked before anything is allocated.
    EXPECT_FALSE(img.SetBits(px, -3, 1, true, true));
    // The product is 10,000,000,000, more than 32 bits can hold, so a size check done in 32-bit
    // arithmetic could wrap and let it pass.
    EXPECT_FALSE(img.SetBits(px, 100000, 100000, true, true));
    EXPECT_FALSE(img.Create(0, 5));
    EXPECT_FALSE(img.Create(16385, 2));
    // This is 268,435,456 pixels, or 1 GiB at four bytes each.
    EXPECT_FALSE(img.Create(16384, 16384));
    // A refused call leaves the image as the last successful SetBits made it.
    EXPECT_EQ(img.mWidth, 3);
}

TEST(Premultiply, EveryChannelAndAlphaAsTheIntegerDivision) {
    std::vector<uint32_t> px;
    // For each alpha, red runs through c and green through 255 - c. Blue takes c * 7 modulo 256,
    // which also reaches every value once because 7 is odd. So all three channels meet all 65536
    // pairs of value and alpha.
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) px.push_back(a << 24 | c << 16 | (255 - c) << 8 | (c * 7 & 255));
    px.push_back(0x80FF4020u);  // a tail shorter than the vector step
    std::vector<uint32_t> out(px.size());
    PremultiplyPixels(px.data(), out.data(), px.size());
    for (size_t k = 0; k < px.size(); ++k) {
        uint32_t p = px[k], a = p >> 24;
        uint32_t want = a == 0 ? 0
                               : a << 24 | (((p >> 16) & 255) * a / 255) << 16 | (((p >> 8) & 255) * a / 255) << 8 |
                                     ((p & 255) * a / 255);
        // Stops at the first wrong pixel, as one mistake could otherwise report thousands of
        // failures.
        ASSERT_EQ(out[k], want) << std::hex << p;
    }
    // In place gives the same.
    PremultiplyPixels(px.data(), px.data(), px.size());
    // The call in place overwrites px, so it has to come after the loop above, which works out the
    // expected values from the original pixels.
    EXPECT_EQ(px, out);
}

TEST_F(DisplayTest, TakeBitsEndsAsSetBitsWithoutACopy) {
    const std::vector<uint32_t> px = {0x80FF4020u, 0x00FFFFFFu, 0xFF123456u, 0xC8102030u};
    for (bool premultiply : {true, false}) {
        Image copied, taken;
        ASSERT_TRUE(copied.SetBits(px.data(), 2, 2, true, premultiply));
        std::vector<uint32_t> buffer;
        buffer.reserve(px.size() + 1);  // room for the guard word, as the decoders leave it
        // Copy assignment of four pixels fits in the five reserved, so the storage stays put and
        // keeps a spare word. Constructing the vector from px would not promise that room, and
        // adding the guard word could then move the pixels to a new address.
        buffer = px;
        // Taken after the assignment and before the move, so it is the address the image must end
        // up with.
        const uint32_t* storage = buffer.data();
        int changes = taken.mChangeCount;
        ASSERT_TRUE(taken.TakeBits(std::move(buffer), 2, 2, true, premultiply));
        EXPECT_EQ(taken.mBits, storage) << "taken over, not copied";
        // Five words are compared: the four pixels and the guard word.
        EXPECT_EQ(std::vector<uint32_t>(taken.mBits, taken.mBits + 5),
                  std::vector<uint32_t>(copied.mBits, copied.mBits + 5));
        EXPECT_EQ(taken.mBits[4], kImageGuardWord);
        EXPECT_EQ(taken.mPremultiplied, premultiply);
        EXPECT_TRUE(taken.mHasAlpha && taken.mHasTransparency);
        EXPECT_EQ(taken.mChangeCount, changes + 1);
    }
    // Pixels premultiplied beforehand are taken as they are.
    std::vector<uint32_t> ready(px.size());
    PremultiplyPixels(px.data(), ready.data(), px.size());
    Image copied, taken;
    ASSERT_TRUE(copied.SetBits(px.data(), 2, 2, true, true));
    // The last argument says the pixels are already premultiplied. Doing it a second time would
    // darken them: 0x80802010 would become 0x80401008.
    ASSERT_TRUE(taken.TakeBits(std::vector<uint32_t>(ready), 2, 2, true, true, true));
    EXPECT_EQ(std::vector<uint32_t>(taken.mBits, taken.mBits + 4), std::vector<uint32_t>(copied.mBits, copied.mBits + 4));
    EXPECT_TRUE(taken.mPremultiplied);
    // A size that does not match the buffer changes nothing.
    Image img;
    std::vector<uint32_t> buffer = px;
    // 3 x 2 needs six pixels and the buffer has four.
    EXPECT_FALSE(img.TakeBits(std::move(buffer), 3, 2, true, true));
    EXPECT_FALSE(img.TakeBits(std::move(buffer), 0, 0, true, true));
    // std::move is just a cast, so a refused call must leave its argument alone. The caller still
    // owns the pixels and can pass them again, as the second call does.
    EXPECT_EQ(buffer, px);
    EXPECT_EQ(img.mBits, nullptr);
}

TEST_F(DisplayTest, CommitBitsScansAlpha) {
    // The expected flags follow from the alpha bytes: transparency means some pixel has alpha 0,
    // and alpha means some pixel has less than 255. A clear pixel therefore sets both, a
    // translucent one just the second.
    struct Case {
        std::vector<uint32_t> px;
        bool transparency, alpha;
    };
    const Case cases[] = {
        {{0xFF000000u, 0xFFFFFFFFu}, false, false},
        {{0xFF000000u, 0x00000000u, 0xC8000000u}, true, true},
        {{0xFF000000u, 0xC8000000u}, false, true},
    };
    for (const Case& c : cases) {
        Image img;
        img.SetBits(c.px.data(), int(c.px.size()), 1, true, true);
        EXPECT_EQ(img.mHasTransparency, c.transparency);
        EXPECT_EQ(img.mHasAlpha, c.alpha);
    }
    // Longer rows, read a block at a time: one translucent or clear pixel
    // anywhere, or a translucent one before a clear one.
    for (int n : {4, 9, 16}) {
        for (int at = 0; at < n; ++at) {
            // 0x01 and 0xFE are the nearest neighbours of clear and opaque, where an inexact
            // comparison would go wrong.
            for (uint32_t alpha : {0x00u, 0x01u, 0xC8u, 0xFEu}) {
                std::vector<uint32_t> px(size_t(n), 0xFF336699u);
                px[size_t(at)] = alpha << 24 | 0x336699u;
                Image img;
                // Without premultiplying, the clear pixel keeps its colour 0x336699, so the scan
                // has to judge by the alpha byte and not by the whole word being zero.
                img.SetBits(px.data(), n, 1, true, false);
                EXPECT_EQ(img.mHasTransparency, alpha == 0) << n << " " << at << " " << alpha;
                EXPECT_TRUE(img.mHasAlpha) << n << " " << at << " " << alpha;
                // At the last position the clear pixel would overwrite the one being tested.
                if (at + 1 < n) {
                    px[size_t(n - 1)] = 0;
                    img.SetBits(px.data(), n, 1, true, false);
                    EXPECT_TRUE(img.mHasTransparency && img.mHasAlpha) << n << " " << at << " " << alpha;
                }
            }
        }
        std::vector<uint32_t> opaque(size_t(n), 0xFF000000u);
        Image img;
        img.SetBits(opaque.data(), n, 1, true, false);
        EXPECT_FALSE(img.mHasTransparency || img.mHasAlpha) << n;
    }
    Image forced;
    // Forced flags are set before the pixels arrive and outlast SetBits, even though the one pixel
    // is clear.
    forced.ForceAlphaFlags(false, false);
    const uint32_t clear[1] = {0};
    forced.SetBits(clear, 1, 1, true, true);
    EXPECT_FALSE(forced.mHasTransparency);
    EXPECT_FALSE(forced.mHasAlpha);
}

TEST_F(DisplayTest, CreateGivesZeroPixelsAndCelLayout) {
    Image img;
    ASSERT_TRUE(img.Create(4, 2));
    uint32_t* b = img.GetBits();
    ASSERT_NE(b, nullptr);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(b[k], 0u);
    EXPECT_EQ(b[8], kImageGuardWord);
    Image sheet;
    sheet.Create(256, 64);
    sheet.mCelCols = 4;
    sheet.mCelRows = 2;
    // Cels are 256 / 4 = 64 wide and 64 / 2 = 32 high. Cel 5 is in column 5 % 4 = 1 and row 5 / 4
    // = 1, which puts it at 64, 32.
    EXPECT_EQ(sheet.GetCelRect(5), Rect(64, 32, 64, 32));
    sheet.mCelCols = 0;  // a zero cel count counts as one
    sheet.mCelRows = 0;
    EXPECT_EQ(sheet.GetCelWidth(), 256);
    // With one column, cel 3 is in row 3, at y = 3 * 64 = 192. That is below the 64-pixel image:
    // the index is not limited to the cels that exist.
    EXPECT_EQ(sheet.GetCelRect(3), Rect(0, 192, 256, 64));
}

namespace {
// Overrides the virtual FillRect to note each rectangle, so the base class's outline and span
// drawing can be checked without a device.
struct RecordingImage : ImageInterface {
    std::vector<Rect> fills;
    void FillRect(const Rect& r, const Color&, const RenderState&) override { fills.push_back(r); }
};
}  // namespace

TEST(ImageInterface, DrawRectAndSpansAreFills) {
    RecordingImage r;
    r.DrawRect(Rect(0, 0, 10, 5), gColorWhite, RenderState());
    ASSERT_EQ(r.fills.size(), 4u);
    // The outline includes its far edges, so a 10 x 5 rectangle covers 11 x 6 pixels. The sides
    // start at y = 1 and are 4 high, leaving the corners to the top and bottom rows; no pixel is
    // filled twice, which would show with a translucent colour.
    EXPECT_EQ(r.fills[0], Rect(0, 0, 11, 1));
    EXPECT_EQ(r.fills[1], Rect(0, 5, 11, 1));
    EXPECT_EQ(r.fills[2], Rect(0, 1, 1, 4));
    EXPECT_EQ(r.fills[3], Rect(10, 1, 1, 4));
    const Span spans[2] = {{3, 1, 4}, {4, 2, 5}};
    r.FillSpans(spans, 2, gColorWhite, RenderState());
    // The outline made fills 0 to 3, so this is the second span. Its fields are y, x and width:
    // {4, 2, 5} is a one-pixel row at x 2, y 4.
    EXPECT_EQ(r.fills[5], Rect(2, 4, 5, 1));
}

// Where the pixels live: every round trip keeps them unchanged.
TEST_F(DisplayTest, PixelLocationRoundTrips) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto px = Pattern(12, 9, 3);
    // Memory -> textures -> purge -> recovered from the textures.
    auto a = MakeImage(12, 9, px, false);
    // Marks the pattern as already premultiplied, so its values are to be used as they are.
    a->mPremultiplied = true;
    ASSERT_TRUE(D()->CreateImageTextures(a.get()));
    a->PurgeBits();
    EXPECT_EQ(a->mBits, nullptr);
    EXPECT_EQ(Read(*a), px);
    // Drawn into, then read back from the render surface.
    Image b;
    b.Create(12, 9);
    b.Blit(a.get(), 0, 0, FRect(0, 0, 12, 9), gColorWhite, State(DRAWMODE_COPY));
    // The newest pixels are now in the render surface, with no copy in memory until something asks
    // for one.
    EXPECT_TRUE(b.mSurfaceNewer);
    EXPECT_EQ(b.mBits, nullptr);
    int changes = b.mChangeCount;
    // Drawing into C reads B back into its memory copy.
    Image c;
    c.Create(4, 4);
    c.FillRect(Rect(0, 0, 2, 2), gColorWhite, State(DRAWMODE_NORMAL));
    ASSERT_NE(b.mBits, nullptr);
    EXPECT_FALSE(b.mSurfaceNewer);
    // The read-back counts as exactly one change of the pixels.
    EXPECT_EQ(b.mChangeCount, changes + 1);
    EXPECT_EQ(Read(b), px);
    auto cp = Read(c);
    EXPECT_EQ(cp[0], 0xFFFFFFFFu);
    // Index 5 is x 1, y 1 in the 4-wide image, the last pixel inside the 2 x 2 fill; index 2 is
    // just outside it.
    EXPECT_EQ(cp[5], 0xFFFFFFFFu);
    EXPECT_EQ(cp[2], 0u);
    // Drawn from after being drawn into: the pieces are refreshed.
    Image d;
    d.Create(12, 9);
    d.Blit(&b, 0, 0, FRect(0, 0, 12, 9), gColorWhite, State(DRAWMODE_COPY));
    EXPECT_EQ(Read(d), px);
}

TEST_F(DisplayTest, PurgeKeepsPixelsWhoseTexturesAreStale) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto px = Pattern(8, 8, 9);
    auto img = MakeImage(8, 8, px, false);
    ASSERT_TRUE(D()->CreateImageTextures(img.get()));
    uint32_t* bits = img->GetBits();
    bits[0] = 0xFF0000FFu;
    // Must follow the write: without it the textures would still pass for current, and the purge
    // could drop the sole copy of the new pixel.
    img->BitsChanged();  // the textures no longer hold the pixels
    img->PurgeBits();
    ASSERT_NE(img->mBits, nullptr);
    EXPECT_EQ(Read(*img)[0], 0xFF0000FFu);
}

TEST_F(DisplayTest, ClippedBlits) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto src = MakeImage(8, 8, Solid(8, 8, 0xFFFF0000u));
    Image dst;
    dst.Create(16, 16);
    SoftwareDevice* dev = D()->mDevice;
    dst.BlitClipped(src.get(), 2, 2, FRect(0, 0, 8, 8), FRect(0, 0, 16, 16), gColorWhite, State(DRAWMODE_NORMAL));
    // The display's own record and the device's state must agree that scissoring is off, or later
    // drawing would be cut to an old clip.
    EXPECT_FALSE(D()->mScissorEnabled);
    EXPECT_EQ(dev->GetRenderState(kRsScissorTestEnable), 0u);
    // A clip missing the destination draws nothing but still marks it drawn into.
    Image other;
    other.Create(16, 16);
    auto before = Read(other);
    // The blit would cover 2 to 9 in both directions and the clip starts at 12, so they do not
    // meet.
    other.BlitClipped(src.get(), 2, 2, FRect(0, 0, 8, 8), FRect(12, 12, 4, 4), gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_TRUE(other.mSurfaceNewer);
    EXPECT_EQ(Read(other), before);
    // A partial clip draws the visible part only.
    dst.BlitClipped(src.get(), 0, 10, FRect(0, 0, 8, 8), FRect(4, 0, 16, 12), gColorWhite, State(DRAWMODE_NORMAL));
    auto p = Read(dst);
    // The blit covers x 0 to 7 from y 10 down, and the clip keeps x from 4 and y below 12. That
    // leaves x 4 to 7 in rows 10 and 11. The three pixels checked are just left of it, inside it
    // and just below it; the first blit ended at row 9 and does not touch them.
    EXPECT_EQ(p[11 * 16 + 3], 0u);
    EXPECT_EQ(p[11 * 16 + 4], 0xFFFF0000u);
    EXPECT_EQ(p[12 * 16 + 4], 0u);
}

TEST_F(DisplayTest, MaskedClippedBlitShiftsSourceAndMask) {
    ASSERT_EQ(Init(), RESULT_OK);
    std::vector<uint32_t> ramp(32 * 1);
    // Blue is the texel's index times 8, at most 31 * 8 = 248, so a result pixel tells which mask
    // texel it came from.
    for (int x = 0; x < 32; ++x) ramp[x] = 0xFF000000u | uint32_t(x * 8);
    auto src = MakeImage(32, 1, Solid(32, 1, 0xFFFFFFFFu));
    auto mask = MakeImage(32, 1, ramp);
    Image dst;
    dst.Create(40, 1);
    dst.BlitMaskedClipped(src.get(), 0, 0, FRect(0, 0, 32, 1), mask.get(), FRect(0, 0, 32, 1), FRect(10, 0, 30, 1),
                          gColorWhite, State(DRAWMODE_COPY, false));
    auto p = Read(dst);
    EXPECT_EQ(p[9], 0u);
    // The clip cuts off ten columns on the left, so the mask has to start ten texels in as well.
    // Unshifted, texel 0 would land here and give 0.
    EXPECT_EQ(p[10] & 0xFF, 80u);  // mask texel 10
    EXPECT_EQ(p[31] & 0xFF, 248u);
    // The clip reaches to 40, but the blit ends with its 32 columns.
    EXPECT_EQ(p[32], 0u);
}

TEST_F(DisplayTest, LiveImageSetAndCopies) {
    ASSERT_EQ(Init(), RESULT_OK);
    size_t count = host.images.mImageSet.size();
    // The image is created and destroyed on another thread, and the join makes sure both are over
    // before the set is read.
    std::thread([] { Image loaded; }).join();
    EXPECT_EQ(host.images.mImageSet.size(), count);
    auto px = Pattern(100, 100, 11);
    auto src = MakeImage(100, 100, px, false);
    src->mPremultiplied = true;
    src->mCelCols = 4;
    // The copy belongs to the caller, hence the unique_ptr.
    std::unique_ptr<Image> part(host.images.CopyImageRect(src.get(), Rect(10, 20, 30, 40)));
    ASSERT_EQ(part->mWidth, 30);
    ASSERT_EQ(part->mHeight, 40);
    auto pp = Read(*part);
    EXPECT_EQ(pp[0], px[20 * 100 + 10]);
    // The last pixel of the part, x 29, y 39, comes from x 10 + 29 = 39, y 20 + 39 = 59 of the
    // source.
    EXPECT_EQ(pp[39 * 30 + 29], px[59 * 100 + 39]);
    std::unique_ptr<Image> copy(host.images.CopyImage(src.get()));
    EXPECT_EQ(copy->mCelCols, 4);
    EXPECT_TRUE(copy->mPremultiplied);
    EXPECT_EQ(Read(*copy), px);
    EXPECT_EQ(host.images.mImageSet.count(copy.get()), 1u);
}

TEST_F(DisplayTest, LoadImageReadsPremultipliesAndRegisters) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("tess-load-" + std::to_string(::getpid()));
    fs::create_directories(dir / "images");
    plat::ImageData png;
    png.width = 2;
    png.height = 1;
    png.pixels = {0x80FF0000u, 0xFF00FF00u};
    ASSERT_TRUE(plat::WritePNG((dir / "images/two.png").string(), png));
    ASSERT_TRUE(plat::SetGameFolder(dir.string()));
    size_t live = host.images.mImageSet.size();
    // The name is given without an extension; a file that is not found gives null and leaves
    // nothing in the live set.
    EXPECT_EQ(host.images.LoadImage("images/missing", true, true), nullptr);
    EXPECT_EQ(host.images.mImageSet.size(), live);
    std::unique_ptr<Image> img(host.images.LoadImage("images/two", true, true));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->mPath, "images/two");
    EXPECT_TRUE(img->mHasAlpha);
    EXPECT_TRUE(img->mPurgeBits);
    auto p = Read(*img);
    EXPECT_EQ(p[0], 0x80800000u);
    EXPECT_EQ(p[1], 0xFF00FF00u);
    EXPECT_EQ(host.images.mImageSet.count(img.get()), 1u);
    // Read ahead (premultiplied on a helper) or as stored when not premultiplied.
    host.images.ReadAhead({"images/two", "images/two"});
    for (bool premultiply : {true, false}) {
        std::unique_ptr<Image> again(host.images.LoadImage("images/two", true, premultiply));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->mPremultiplied, premultiply);
        // Both loads follow a read-ahead of the same path, and the second must still give the
        // stored colour, not the premultiplied 0x80.
        EXPECT_EQ(Read(*again)[0], premultiply ? 0x80800000u : 0x80FF0000u);
    }
    // Reading ahead ends before the folder setting is reset and the files are deleted.
    host.images.EndReadAhead();
    plat::SetGameFolder("");
    fs::remove_all(dir);
}

// A loading thread makes and draws images while the main thread presents and
// rebuilds the display (as on Alt+Enter): no image loses its pixels.
TEST_F(DisplayTest, ImagesSurviveRebuildsWhileAnotherThreadLoads) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto px = Pattern(24, 24, 17);
    std::atomic<bool> stop{false};
    // Filled by the loader alone and read here after the join, so it needs no lock.
    std::vector<std::unique_ptr<Image>> made;
    std::thread loader([&] {
        for (int k = 0; k < 40; ++k) {
            auto img = std::make_unique<Image>();
            img->SetBits(px.data(), 24, 24, true, false);
            // SetBits without premultiplying clears this flag; setting it makes the pattern count
            // as premultiplied, so it can be compared unchanged at the end.
            img->mPremultiplied = true;
            img->PurgeBits();
            Image scratch;
            scratch.Create(24, 24);
            scratch.Blit(img.get(), 0, 0, FRect(0, 0, 24, 24), gColorWhite, State(DRAWMODE_COPY));
            // Moving the pointer leaves the image at its address, so the entry in the live set
            // stays valid.
            made.push_back(std::move(img));
        }
        stop = true;
    });
    while (!stop) {
        D()->Redraw();
        // Releasing and initialising again takes the device resources away at whatever point the
        // loader has reached, including between its purge and its draw.
        D()->ReleaseResources();
        ASSERT_EQ(D()->Init(nullptr, true), RESULT_OK);
    }
    loader.join();
    for (auto& img : made) ASSERT_EQ(Read(*img), px);
}
