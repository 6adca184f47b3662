/*
 * Takes the display interface through its start-up: how it lays out the picture for a desktop
 * size, which texture limits and formats it picks, and what it returns when a step fails. Most
 * tests describe a machine to the fake system inside the Init callback, then read the fields that
 * Init filled in. The last one follows a device loss through ReleaseResources and a second Init.
 */
#include "DisplayFixture.h"

#include "display/D3DResult.h"

using namespace plat;

TEST_F(DisplayTest, LayoutTable) {
    // dw and dh are the desktop size, bw and bh the expected back buffer size.
    struct Case {
        int dw, dh;
        bool windowed;
        int bw, bh;
        Rect present;
        bool clear;
    };
    // Full screen on a desktop wider than 4:3 takes the desktop size and centres the picture: 1080
    // * 800 / 600 = 1440 and (1920 - 1440) / 2 = 240. The other cases keep the 800 x 600 buffer
    // and have no borders to clear.
    const Case cases[] = {
        {1920, 1080, false, 1920, 1080, Rect(240, 0, 1440, 1080), true},
        {1680, 1050, false, 1680, 1050, Rect(140, 0, 1400, 1050), true},
        {1280, 1024, false, 800, 600, Rect(0, 0, 800, 600), false},
        {1600, 1200, false, 800, 600, Rect(0, 0, 800, 600), false},
        {1920, 1080, true, 800, 600, Rect(0, 0, 800, 600), false},
    };
    host.width = 800;
    host.height = 600;
    for (const Case& c : cases) {
        // A new interface for each case, so no layout carries over; D() follows host.display.
        host.display = std::make_unique<D3DInterface>(&host);
        ASSERT_EQ(Init(c.windowed, [&](FakeSystem& f) {
                      f.desktopW = c.dw;
                      f.desktopH = c.dh;
                  }),
                  RESULT_OK);
        EXPECT_EQ(D()->mDisplayWidth, c.bw);
        EXPECT_EQ(D()->mDisplayHeight, c.bh);
        EXPECT_EQ(D()->mBackBuffer->Width(), c.bw);
        EXPECT_EQ(D()->mPresentRect, c.present) << c.dw << "x" << c.dh;
        EXPECT_EQ(D()->mAppRect, Rect(0, 0, 800, 600));
        EXPECT_EQ(D()->mClearBorders, c.clear);
        EXPECT_EQ(D()->mPresentStretched, c.clear);
        EXPECT_EQ(D()->mRefreshRate, 60);
        // 1000 / 60, cut to a whole number.
        EXPECT_EQ(D()->mMillisPerFrame, 16);
    }
}

TEST_F(DisplayTest, TextureLimitsFromCaps) {
    struct Case {
        uint32_t textureCaps, maxW, aspect;
        bool pow2;
        int min, max, maxAspect;
    };
    // A width of 2048 is capped at 1024, and an aspect of 0 counts as no limit and becomes 65536.
    // A width of 0 falls back to fixed 64 x 64 textures with aspect 1.
    const Case cases[] = {
        {kTextureCapsNonPow2Conditional, 2048, 0, false, 2, 1024, 65536},
        {0, 512, 8, true, 2, 512, 8},
        {kTextureCapsNonPow2Conditional, 0, 0, false, 64, 64, 1},
    };
    for (const Case& c : cases) {
        host.display = std::make_unique<D3DInterface>(&host);
        ASSERT_EQ(Init(true, [&](FakeSystem& f) {
                      f.capsSet = true;
                      f.caps = GfxCaps{c.textureCaps, c.maxW, c.maxW, c.aspect, 2, 0};
                  }),
                  RESULT_OK);
        EXPECT_EQ(gTexturePow2, c.pow2);
        EXPECT_EQ(gMinTextureWidth, c.min);
        EXPECT_EQ(gMaxTextureWidth, c.max);
        EXPECT_EQ(gMaxTextureHeight, c.max);
        EXPECT_EQ(gMaxTextureAspect, c.maxAspect);
    }
    EXPECT_TRUE(TextureFormatOk(kFormatA8R8G8B8));
    EXPECT_FALSE(TextureFormatOk(kFormatR5G6B5));
    EXPECT_FALSE(TextureFormatOk(100000));
}

TEST_F(DisplayTest, FormatSearchFallsThroughAdaptersAndFormats) {
    std::vector<std::pair<uint32_t, uint32_t>> asked;
    // The software device only presents X8R8G8B8, so creation fails after the search.
    ASSERT_EQ(Init(true, [&](FakeSystem& f) {
                  f.adapters = 2;
                  // Lets all device types pass, so that the format answers alone steer the search.
                  f.deviceType = [](uint32_t, uint32_t) { return true; };
                  f.surfaceFormat = [&](uint32_t a, uint32_t d, uint32_t t) {
                      asked.emplace_back(a, d);
                      return a == 1 && d == kFormatR5G6B5 && t == kFormatA4R4G4B4;
                  };
              }),
              RESULT_DIRECTX_CREATE_FAIL);
    EXPECT_EQ(D()->mAdapter, 1u);
    EXPECT_EQ(D()->mDisplayFormat, uint32_t(kFormatR5G6B5));
    EXPECT_EQ(D()->mTextureFormat, uint32_t(kFormatA4R4G4B4));
    ASSERT_GE(asked.size(), 4u);
    EXPECT_EQ(asked[0], std::make_pair(0u, uint32_t(kFormatX8R8G8B8)));
    // Two texture formats are asked for per display format, so entry 2 is where the first adapter
    // moves on to R5G6B5.
    EXPECT_EQ(asked[2], std::make_pair(0u, uint32_t(kFormatR5G6B5)));

    host.display = std::make_unique<D3DInterface>(&host);
    // Refusing all formats ends the search itself, which has its own code, unlike the failed
    // creation above.
    EXPECT_EQ(Init(true, [](FakeSystem& f) { f.surfaceFormat = [](uint32_t, uint32_t, uint32_t) { return false; }; }),
              RESULT_INVALID_COLORDEPTH);
}

TEST_F(DisplayTest, CreationFailuresGiveTheirCodesAndReports) {
    std::string last;
    SetD3DResultWriter([&](const std::string&, const std::string& t) {
        last = t;
        return true;
    });
    EXPECT_EQ(Init(true, [](FakeSystem& f) { f.failDevice = true; }), RESULT_DIRECTX_CREATE_FAIL);
    host.display = std::make_unique<D3DInterface>(&host);
    D3DResultNewFrame();
    EXPECT_EQ(Init(true, [](FakeSystem& f) {
                  // The hook runs as soon as the device exists, so the queued failure hits the
                  // first render target that Init makes.
                  f.onDevice = [](SoftwareDevice* d) { d->FailNext(GfxCall::CreateRenderTarget, kGfxOutOfVideoMemory); };
              }),
              RESULT_SURFACE_FAIL);
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(last.rfind("CreateSurface mCursorArea: ", 0), 0u);
    host.display = std::make_unique<D3DInterface>(&host);
    EXPECT_EQ(Init(true, [](FakeSystem& f) {
                  f.onDevice = [](SoftwareDevice* d) { d->FailNext(GfxCall::GetBackBuffer, kGfxInvalidCall); };
              }),
              RESULT_FAIL);
    EXPECT_EQ(last.rfind("GetBackBuffer: ", 0), 0u);
    D()->mCreateSystem = [] { return static_cast<GfxSystem*>(nullptr); };
    host.display = std::make_unique<D3DInterface>(&host);
    D()->mCreateSystem = [] { return static_cast<GfxSystem*>(nullptr); };
    // Called directly, since the fixture's Init would install a FakeSystem over the creator that
    // returns null.
    EXPECT_EQ(D()->Init(nullptr, true), RESULT_DIRECTX_CREATE_FAIL);
    GfxSurface* s = nullptr;
    EXPECT_EQ(D()->CreateRenderTarget(4, 4, kFormatA8R8G8B8, &s), kGfxNotFound);
    // Cleared here because the writer refers to the local string last, which is gone by the time
    // TearDown destroys the display.
    SetD3DResultWriter(nullptr);
    EXPECT_EQ(D3DInterface::ResultName(3), "RESULT_SURFACE_FAIL");
    EXPECT_EQ(D3DInterface::ResultName(42), "RESULT_UNKNOWN");
}

TEST_F(DisplayTest, DrawBufferIsOneWrappedPiece) {
    ASSERT_EQ(Init(), RESULT_OK);
    Image* db = D()->GetDrawBuffer();
    EXPECT_EQ(db->mTextureFlags, 0x71u);
    EXPECT_EQ(db->mWidth, 64);
    EXPECT_EQ(db->mHeight, 48);
    // The draw buffer gives no bits, so the device loss test checks it through the presented frame
    // instead.
    EXPECT_EQ(db->GetBits(), nullptr);
    EXPECT_FALSE(db->mHasAlpha);
    EXPECT_TRUE(D()->HasMultiTexture());
    // Init cleared and presented.
    EXPECT_GE(Presenter()->PresentCount(), 1);
    EXPECT_EQ(Presenter()->LastFrame()[0], 0xFF000000u);
}

// A lost device: every image keeps its pixels through ReleaseResources and
// Init, and drawing afterwards shows them again.
TEST_F(DisplayTest, DeviceLossAndRebuildRedrawsCorrectly) {
    ASSERT_EQ(Init(), RESULT_OK);
    // Opaque pixels replace what lies under them in normal mode, so the presented frame can be
    // compared with srcPx directly.
    auto srcPx = Pattern(16, 8, 5, true);
    auto src = MakeImage(16, 8, srcPx, false);
    src->mPremultiplied = true;
    src->PurgeBits();
    Image target;
    target.Create(20, 10);
    target.Blit(src.get(), 2, 1, FRect(0, 0, 16, 8), gColorWhite, State(DRAWMODE_NORMAL));
    D()->GetDrawBuffer()->Blit(src.get(), 0, 0, FRect(0, 0, 16, 8), gColorWhite, State(DRAWMODE_NORMAL));
    ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
    auto before = Read(target);

    D()->mDevice->FailNextPresent();
    EXPECT_EQ(D()->Redraw(), RedrawResult::Failed);
    D()->ReleaseResources();
    EXPECT_FALSE(D()->mInitialized);
    EXPECT_EQ(src->mTextures, nullptr);
    // The textures are gone at this point, so the purged pixels have to be back in memory for new
    // textures to be built from them.
    ASSERT_NE(src->mBits, nullptr);
    ASSERT_EQ(D()->Init(nullptr, true), RESULT_OK);
    EXPECT_EQ(D()->mPresentRect, Rect(0, 0, 64, 48));
    EXPECT_EQ(Read(target), before);
    // The source is redrawn from its rebuilt textures.
    D()->GetDrawBuffer()->Blit(src.get(), 3, 4, FRect(0, 0, 16, 8), gColorWhite, State(DRAWMODE_NORMAL));
    ASSERT_EQ(D()->Redraw(), RedrawResult::Presented);
    auto frame = Presenter()->LastFrame();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(frame[(y + 4) * 64 + x + 3], srcPx[y * 16 + x]) << x << "," << y;
    // The blit before the loss covered this pixel, so black shows that the draw buffer starts
    // afresh after the rebuild.
    EXPECT_EQ(frame[0], 0xFF000000u);
    EXPECT_EQ(Read(*src), srcPx);
}
