/*
 * Checks a system font against its own glyph coverage: the expected picture is built from the
 * laid-out glyphs and compared with what a context really draws. The fixture brings the display up
 * first, since drawing needs a device, while measuring must also work after the device is
 * released. The other cases cover duplicated settings, the shadow, clipping, a context without an
 * image, and a font that has no application behind it.
 */
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "display/Graphics.h"
#include "display/SysFont.h"
#include "platform/SystemFont.h"

namespace {

// The base SetUp has to run before Init. A failed Init aborts SetUp, so the test body is not run.
class SysFontTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
    }
    // The picture white text should give: coverage at each glyph pixel.
    static std::vector<uint32_t> Expected(const SysFont& font, const std::string& text, int left, int top, int w,
                                          int h) {
        std::vector<uint32_t> out(size_t(w) * h, 0);
        std::vector<plat::SystemFont::PlacedGlyph> placed;
        font.GetSystemFont()->Layout(text, placed);
        for (const auto& p : placed)
            for (int j = 0; j < p.mGlyph->mHeight; ++j)
                for (int i = 0; i < p.mGlyph->mWidth; ++i) {
                    // Multiplying by 0x01010101 repeats the coverage in all four channels, which
                    // is premultiplied white: 0x80 becomes 0x80808080. Where glyph boxes overlap,
                    // the later glyph overwrites the earlier one, without blending.
                    uint32_t c = p.mGlyph->mCoverage[size_t(j) * p.mGlyph->mWidth + i];
                    int x = left + p.mX + i, y = top + p.mY + j;
                    // Glyph pixels may fall outside the picture; they are skipped, as drawing
                    // would clip them.
                    if (x >= 0 && y >= 0 && x < w && y < h) out[size_t(y) * w + x] = c * 0x01010101u;
                }
        return out;
    }
};

TEST_F(SysFontTest, MetricsAndDuplicates) {
    SysFont font("DejaVu Sans", 12, true, false, false);
    ASSERT_NE(font.GetSystemFont(), nullptr);
    EXPECT_EQ(font.GetHeight(), font.GetSystemFont()->GetHeight());
    EXPECT_EQ(font.GetAscent(), font.GetSystemFont()->GetAscent());
    EXPECT_EQ(font.GetDescent(), font.GetHeight() - font.GetAscent());
    EXPECT_EQ(font.GetLineSpacing(), font.GetHeight());
    EXPECT_EQ(font.StringWidth(""), 0);
    EXPECT_EQ(font.StringWidth("ab"), font.CharWidth('a') + font.CharWidth('b'));
    // A string with line breaks is as wide as its widest line.
    EXPECT_EQ(font.StringWidth("ab\nabcd"), font.StringWidth("abcd"));
    font.mLineSpacingOffset = 3;
    font.mColor = Color(10, 20, 30, 40);
    font.mDrawShadow = true;
    std::unique_ptr<Font> copy(font.Duplicate());
    auto* sys = dynamic_cast<SysFont*>(copy.get());
    ASSERT_NE(sys, nullptr);
    // All settings but the line-spacing offset, which starts at 0.
    EXPECT_EQ(sys->mLineSpacingOffset, 0);
    EXPECT_EQ(sys->GetLineSpacing(), font.GetHeight());
    EXPECT_EQ(sys->GetAscent(), font.GetAscent());
    EXPECT_EQ(sys->GetHeight(), font.GetHeight());
    EXPECT_EQ(sys->mColor, font.mColor);
    EXPECT_EQ(sys->mFace, "DejaVu Sans");
    EXPECT_TRUE(sys->mBold);
    EXPECT_FALSE(sys->mItalic);
    EXPECT_TRUE(sys->mDrawShadow);
    // Fonts are registered with the display while they live: the original and its copy make two,
    // and destroying the copy leaves one.
    EXPECT_EQ(D()->mFontSet.size(), 2u);
    copy.reset();
    EXPECT_EQ(D()->mFontSet.size(), 1u);
}

TEST_F(SysFontTest, DrawsCoverageWithTheCellTopBelowTheBaseline) {
    SysFont font("DejaVu Sans", 10);
    auto draw = [&](Image& dest) {
        dest.Create(48, 24);
        Graphics g(&dest);
        g.SetFont(&font);
        g.SetColor(gColorWhite);
        g.Translate(2, 1);
        g.DrawString("Hg", 1, font.GetAscent());  // cell top at y 1 + 1 + 1 after translation
    };
    Image dest;
    draw(dest);
    // Left is 1 + 2 = 3. Top is the baseline (ascent + 1) minus the ascent plus 1, which gives 2.
    EXPECT_EQ(Read(dest), Expected(font, "Hg", 3, 2, 48, 24));
    EXPECT_TRUE(font.HasDeviceObject());
    // Through a device loss: the same width, the same pixels.
    int width = font.StringWidth("Hg");
    // Releasing drops the font's device object, but measuring does not need it. Drawing after the
    // second Init has to build it again.
    D()->ReleaseResources();
    EXPECT_FALSE(font.HasDeviceObject());
    EXPECT_EQ(font.StringWidth("Hg"), width);
    ASSERT_EQ(Init(), RESULT_OK);
    Image again;
    draw(again);
    EXPECT_EQ(Read(again), Read(dest));
}

TEST_F(SysFontTest, ShadowIsOpaqueBlackUnderTranslucentText) {
    SysFont font("DejaVu Sans", 10);
    font.mDrawShadow = true;
    Image dest;
    dest.Create(32, 20);
    Graphics g(&dest);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255, 0));  // invisible text: only the shadow shows
    // A baseline of ascent - 1 puts the cell top at y 0, matching the top passed to Expected
    // below.
    g.DrawString("l", 2, font.GetAscent() - 1);
    auto px = Read(dest);
    auto cov = Expected(font, "l", 2, 0, 32, 20);
    int shadowPixels = 0;
    // The shadow lies one pixel right and down, so both loops stop one short to keep x + 1 and y +
    // 1 inside the picture.
    for (int y = 0; y + 1 < 20; ++y)
        for (int x = 0; x + 1 < 32; ++x) {
            uint32_t c = cov[size_t(y) * 32 + x] >> 24;
            // Black with the coverage as alpha: the text's own alpha of 0 does not fade the
            // shadow.
            EXPECT_EQ(px[size_t(y + 1) * 32 + x + 1], c << 24);
            if (c > 0) ++shadowPixels;
        }
    // Without this, a blank glyph would pass the loop above.
    EXPECT_GT(shadowPixels, 0);
    // Clipped to the clip: nothing at or right of x 3.
    Image clipped;
    clipped.Create(32, 20);
    Graphics gc(&clipped);
    gc.SetFont(&font);
    gc.SetClipRect(0, 0, 3, 20);
    gc.DrawString("l", 2, font.GetAscent() - 1);
    auto pc = Read(clipped);
    for (int y = 0; y < 20; ++y)
        for (int x = 3; x < 32; ++x) EXPECT_EQ(pc[size_t(y) * 32 + x], 0u);
}

TEST_F(SysFontTest, NothingDrawnWithoutAnImage) {
    SysFont font("DejaVu Sans", 10);
    Graphics g(nullptr);
    g.SetFont(&font);
    g.DrawString("abc", 0, 10);  // measuring context
    EXPECT_GT(g.WriteString("abc", 0, 0, 0, kJustifyLeft, false), 0);
    EXPECT_FALSE(font.HasDeviceObject());
}

// Uses no fixture, so no display is set up, and the font gets a null application. Both creation
// and destruction have to cope with that.
TEST(SysFontLifetime, DestroyedAfterTheApplicationIsGone) {
    auto font = std::make_unique<SysFont>(nullptr, "No Such Face Anywhere", 9, ANSI_CHARSET, false, true, false);
    EXPECT_GT(font->GetHeight(), 0);  // a fallback face
    font.reset();
}

} // namespace
