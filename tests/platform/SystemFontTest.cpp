/*
 * Checks system fonts from opening a face to placing its glyphs: point sizes become pixel sizes,
 * metrics and widths follow from them, and Layout turns text into positioned glyphs. Fonts and
 * glyphs are shared, so several checks compare addresses and not contents. Exact numbers depend on
 * the DejaVu and Liberation faces being installed, which is why tests first check that no fallback
 * was used.
 */
#include "platform/SystemFont.h"

#include <gtest/gtest.h>

#include <numeric>

using plat::SystemFont;

TEST(SystemFont, PixelSizeAt96Dpi) {
    struct Case {
        int points, pixels;
    };
    // Pixels are points * 96 / 72, rounded to nearest: 8 gives 10.67 and so 11, 10 gives 13.33 and
    // so 13. The sign is kept, so -3 gives -4.
    for (auto c : {Case{8, 11}, Case{9, 12}, Case{10, 13}, Case{12, 16}, Case{14, 19}, Case{-3, -4}})
        EXPECT_EQ(SystemFont::PixelSize(c.points), c.pixels) << c.points;
}

TEST(SystemFont, MetricsAndWidths) {
    auto font = SystemFont::Open("DejaVu Sans", 10, false, false);
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->IsFallback());
    EXPECT_EQ(font->GetPixelSize(), 13);
    // DejaVu Sans: Windows ascent 1901 and descent 483 of 2048 units.
    EXPECT_EQ(font->GetAscent(), 12);
    // At 13 pixels the ascent is 1901 * 13 / 2048 = 12.07 and the descent 483 * 13 / 2048 = 3.07.
    // The height is their sum.
    EXPECT_EQ(font->GetDescent(), 3);
    EXPECT_EQ(font->GetHeight(), 15);

    EXPECT_EQ(font->StringWidth(""), 0);
    EXPECT_GT(font->CharWidth(' '), 0);
    EXPECT_EQ(font->StringWidth("ab"), font->CharWidth('a') + font->CharWidth('b'));
    // The width of a text is that of its widest line, and the carriage return adds nothing to it.
    EXPECT_EQ(font->StringWidth("ab\nwide line\r\nx"), font->StringWidth("wide line"));
    EXPECT_EQ(font->CharWidth('\t'), 0);
    EXPECT_GT(font->CharWidth('W'), font->CharWidth('i'));

    // Upper bytes are Windows-1252: the euro sign and e acute have ink.
    for (char c : {'\x80', '\xe9', 'A'}) {
        const auto& g = font->GetGlyph(c);
        EXPECT_GT(g.mWidth, 0) << int(c);
        // Coverage holds one byte per pixel, with no padding between rows.
        EXPECT_EQ(g.mCoverage.size(), size_t(g.mWidth) * g.mHeight);
        EXPECT_EQ(*std::max_element(g.mCoverage.begin(), g.mCoverage.end()), 255) << int(c);
        EXPECT_LE(g.mTop, font->GetAscent());
    }
    // mTop counts upwards from the baseline, so the accent makes it larger.
    EXPECT_GT(font->GetGlyph('\xe9').mTop, font->GetGlyph('e').mTop);

    auto bold = SystemFont::Open("DejaVu Sans", 10, true, false);
    ASSERT_TRUE(bold);
    // This family has a bold face in a file of its own, so nothing is synthesised.
    EXPECT_FALSE(bold->IsSyntheticBold());
    EXPECT_NE(bold->GetFile(), font->GetFile());
    EXPECT_GT(bold->StringWidth("Tessaline"), font->StringWidth("Tessaline"));
}

TEST(SystemFont, LayoutPlacesGlyphsOnTheirLines) {
    auto font = SystemFont::Open("Liberation Sans", 12, false, false);
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->IsFallback());
    std::vector<SystemFont::PlacedGlyph> placed;
    font->Layout("H i\nH", placed);
    ASSERT_EQ(placed.size(), 3u);  // the blank has no pixels
    const auto& h = font->GetGlyph('H');
    EXPECT_EQ(placed[0].mGlyph, &h);
    EXPECT_EQ(placed[0].mX, h.mLeft);
    // Positions run down from the top of the text while mTop runs up from the baseline, which lies
    // one ascent below the top.
    EXPECT_EQ(placed[0].mY, font->GetAscent() - h.mTop);
    // The blank yields no placed glyph but still moves the pen: the i starts after both advances,
    // plus its own left offset.
    EXPECT_EQ(placed[1].mX, h.mAdvance + font->CharWidth(' ') + font->GetGlyph('i').mLeft);
    EXPECT_EQ(placed[2].mX, placed[0].mX);
    EXPECT_EQ(placed[2].mY, placed[0].mY + font->GetHeight());
}

TEST(SystemFont, SharedAndRasterisedOnce) {
    auto a = SystemFont::Open("DejaVu Sans", 14, false, true);
    // Family names match without regard to case, so both calls must return the same object.
    auto b = SystemFont::Open("dejavu sans", 14, false, true);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(&a->GetGlyph('g'), &b->GetGlyph('g'));
    // If Layout rasterised the glyph again, its pixel buffer would probably move, so the address
    // is kept for comparison.
    const uint8_t* pixels = a->GetGlyph('g').mCoverage.data();
    std::vector<SystemFont::PlacedGlyph> placed;
    a->Layout("gg", placed);
    EXPECT_EQ(a->GetGlyph('g').mCoverage.data(), pixels);
    EXPECT_NE(SystemFont::Open("DejaVu Sans", 12, false, true).get(), a.get());
}

TEST(SystemFont, MissingFacesFallBack) {
    testing::internal::CaptureStderr();
    auto first = SystemFont::Open("Tessaline No Such Face", 10, true, false);
    auto second = SystemFont::Open("Tessaline No Such Face", 12, false, false);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->IsFallback());
    EXPECT_EQ(first->GetFaceFamily(), "DejaVu Sans");
    EXPECT_EQ(first->GetFamily(), "Tessaline No Such Face");
    // Two opens of the missing family, differing in size and weight, produce a single line.
    EXPECT_EQ(log, "System font \"Tessaline No Such Face\" not found; using DejaVu Sans\n");

    // A family without a bold face is made bold from its regular face.
    auto regular = SystemFont::Open("DejaVu Math TeX Gyre", 12, false, false);
    if (!regular || regular->IsFallback()) GTEST_SKIP() << "no DejaVu Math TeX Gyre face";
    auto bold = SystemFont::Open("DejaVu Math TeX Gyre", 12, true, false);
    EXPECT_TRUE(bold->IsSyntheticBold());
    EXPECT_EQ(bold->GetFile(), regular->GetFile());
    // Synthetic bold also widens the advances, so the text takes more room than in the regular
    // face.
    EXPECT_GT(bold->StringWidth("Bold"), regular->StringWidth("Bold"));
}
