/*
 * Draws through Graphics onto a RecordingImage, which logs each call it receives, and checks which
 * call was chosen and with what position, source, clip and colour. With batching on, draws are
 * first collected by layer, draw mode and image and reach the destination only at a flush, so many
 * tests look at the pending batch as well as the log. The text tests use FixedFont, whose
 * characters advance 5 pixels, and compare the strings and positions it was asked to draw.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingImage.h"
#include "display/DrawTransform.h"

namespace {

std::unique_ptr<Image> Sized(int w, int h) {
    auto img = std::make_unique<Image>(nullptr);
    img->Create(w, h);
    return img;
}

class GraphicsTest : public ::testing::Test {
protected:
    // The destination's 100 x 80 is also the starting clip, which the expected rectangles below
    // depend on.
    RecordingImage dest{100, 80};
    std::unique_ptr<Image> img = Sized(20, 10);
    std::unique_ptr<Image> other = Sized(8, 8);
    std::unique_ptr<Image> mask = Sized(20, 10);
};

TEST_F(GraphicsTest, NewContextState) {
    Graphics g(&dest);
    EXPECT_EQ(g.mClipRect, FRect(0, 0, 100, 80));
    EXPECT_EQ(g.GetDrawMode(), DRAWMODE_NORMAL);
    EXPECT_TRUE(g.mRenderState.mLinearFilter);
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    Graphics none(nullptr);
    // A null destination is replaced by the shared empty image, so mDestImage can be used without
    // a null check; the clip is then empty.
    EXPECT_EQ(none.mDestImage, &gEmptyImage);
    EXPECT_EQ(none.mClipRect, FRect(0, 0, 0, 0));
    // Measuring works without a destination.
    FixedFont font;
    none.SetFont(&font);
    EXPECT_EQ(none.WriteString("abc", 0, 0, 100, kJustifyLeft, false), 15);
    none.DrawImage(img.get(), 0, 0);
}

TEST_F(GraphicsTest, DrawImageBoundsAndPositions) {
    Graphics g(&dest);
    g.mTransX = 10.7f;
    // Source x 1 plus width 20 is 21 on an image 20 wide. The integer call refuses such a
    // rectangle, while DrawImageF passes it on.
    g.DrawImage(img.get(), 0, 0, Rect(1, 0, 20, 10));  // one past the right edge
    EXPECT_TRUE(dest.calls.empty());
    g.DrawImageF(img.get(), 0, 0, Rect(1, 0, 20, 10));
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "BlitClipped");
    EXPECT_FLOAT_EQ(dest.calls[0].dest.mX, 10.7f);
    g.DrawImage(img.get(), 0, 0);
    EXPECT_EQ(dest.calls[1].op, "Blit");
    // The integer call truncates the translation of 10.7 to 10; the float call above kept it.
    EXPECT_EQ(dest.calls[1].dest.mX, 10.0f);
    g.SetUseVertexCache(true);
    g.DrawImage(img.get(), 0, 0);
    EXPECT_EQ(dest.calls[2].op, "BlitCached");
    // Colorizing gives images the drawing colour, else white.
    g.SetColor(Color(1, 2, 3, 4));
    g.DrawImage(img.get(), 0, 0);
    g.SetColorizeImages(true);
    g.DrawImage(img.get(), 0, 0);
    EXPECT_EQ(dest.calls[3].color, gColorWhite);
    EXPECT_EQ(dest.calls[4].color, Color(1, 2, 3, 4));
}

TEST_F(GraphicsTest, NullImagesAndBadCelsDrawNothing) {
    Graphics g(&dest);
    g.DrawImage(nullptr, 0, 0);
    g.DrawImageF(nullptr, 0, 0);
    g.DrawImageMasked(img.get(), 0, 0, nullptr, Rect(0, 0, 1, 1));
    g.DrawImageStretched(nullptr, 0, 0, 5, 5);
    g.DrawImageRotated(nullptr, 0, 0, 1.0);
    g.DrawImageCel(nullptr, 0, 0, 0);
    g.DrawImageBox(Rect(0, 0, 30, 30), nullptr);
    // Zero columns must be caught before the cel size is worked out, as the image width is divided
    // by them.
    img->mCelCols = 0;
    g.DrawImageCel(img.get(), 0, 0, 1);
    img->mCelCols = 2;
    img->mCelRows = 1;
    // With two columns and one row only column 0 or 1 in row 0 is valid, so 2 and -1 draw nothing.
    g.DrawImageCel(img.get(), 0, 0, 2, 0);
    g.DrawImageCel(img.get(), 0, 0, -1, 0);
    EXPECT_TRUE(dest.calls.empty());
    g.DrawImageCel(img.get(), 0, 0, 1);
    ASSERT_EQ(dest.calls.size(), 1u);
    // Cel 1 is the second column: 20 / 2 = 10 wide, starting at x 10.
    EXPECT_EQ(dest.calls[0].src, FRect(10, 0, 10, 10));
}

TEST_F(GraphicsTest, ClipsAndBatchedClipCut) {
    Graphics g(&dest);
    g.Translate(5, 5);
    g.SetClipRect(10, 0, 200, 20);  // translated, cut at the destination
    // Translation moves the rectangle to (15, 5, 200, 20); the destination ends at 100, which
    // leaves a width of 85.
    EXPECT_EQ(g.mClipRect, FRect(15, 5, 85, 20));
    g.mTransX = 5.5f;
    g.ClipRect(0, 0, 50, 50);  // truncated translation
    // ClipRect narrows the current clip instead of replacing it. Truncated, 5.5 is 5, so the new
    // rectangle spans 5 to 55, and its overlap with 15 to 100 is 40 wide.
    EXPECT_EQ(g.mClipRect, FRect(15, 5, 40, 20));
    g.mTransX = 5;
    g.SetBatching(true, 0);
    g.DrawImage(img.get(), 6, 0);  // lands at 11, four pixels left of the clip
    // The batch is keyed by layer, then draw mode, then image.
    const auto& quads = g.GetBatch().at(0).at(0).at(img.get()).mQuads;
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].mX, 15.0f);
    // The clip is applied when a quad is collected: x moves from 11 to 15 and the source loses the
    // same 4 pixels on its left.
    EXPECT_EQ(quads[0].mSrc, FRect(4, 0, 16, 10));
    EXPECT_TRUE(dest.calls.empty());
}

TEST_F(GraphicsTest, DrawRectInsideIsOneCallCrossingIsFourFills) {
    Graphics g(&dest);
    // The outline includes x + width and y + height, so it covers columns 10 to 30 and rows 10 to
    // 20.
    g.DrawRect(10, 10, 20, 10);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "DrawRect");
    EXPECT_EQ(dest.calls[0].rect, Rect(10, 10, 20, 10));
    dest.calls.clear();
    g.SetClipRect(0, 0, 30, 80);  // the right edge (x 30) falls outside
    g.DrawRect(10, 10, 20, 10);
    ASSERT_EQ(dest.calls.size(), 4u);
    EXPECT_EQ(dest.calls[0].rect, Rect(10, 10, 20, 1));
    EXPECT_EQ(dest.calls[1].rect, Rect(10, 20, 20, 1));
    // The sides run from row 11 to 19, between the top and bottom edges, so no corner is filled
    // twice.
    EXPECT_EQ(dest.calls[2].rect, Rect(10, 11, 1, 9));
    EXPECT_EQ(dest.calls[3].rect, Rect(30, 11, 0, 9));  // clipped away
}

TEST_F(GraphicsTest, StateStack) {
    Graphics g(&dest);
    g.PopState();  // empty: nothing
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    g.PushState();
    g.SetColor(Color(9, 9, 9));
    g.Translate(3, 4);
    // The layer is a delta here too, and PopState takes it back to 0 with the colour and
    // translation.
    g.SetBatching(true, 2);
    g.DrawImage(img.get(), 0, 0);
    EXPECT_TRUE(dest.calls.empty());
    g.PopState();  // leaving a batching state for one that does not batch flushes
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "DrawBatch");
    EXPECT_EQ(g.mTransX, 0);
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.mBatchLayer, 0);
}

TEST_F(GraphicsTest, FlushTriggers) {
    Graphics g(&dest);
    g.SetBatching(true, 0);
    g.DrawImage(img.get(), 0, 0);
    g.SetColor(Color(1, 1, 1));
    // The draw mode is a key of the batch, so changing it needs no flush, unlike the render
    // parameters and the filter below.
    g.SetDrawMode(DRAWMODE_ADDITIVE);
    g.SetRenderParams(0, 1, 1);  // unchanged
    g.SetLinearFilter(true);     // unchanged
    EXPECT_TRUE(dest.calls.empty());
    // Set directly, because SetBatching(false) would flush.
    g.mBatching = false;
    g.FlushBatch();  // batching off: nothing drawn, batch kept
    EXPECT_TRUE(dest.calls.empty());
    EXPECT_FALSE(g.GetBatch().empty());
    g.mBatching = true;
    // Quads already collected belong to the old parameters, so a real change draws them out first.
    g.SetRenderParams(0.5f, 1, 1);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_TRUE(g.GetBatch().empty());
    EXPECT_EQ(g.GetDrawMode(), DRAWMODE_ADDITIVE);  // restored after the flush
    g.DrawImage(img.get(), 0, 0);
    // The filter starts as true, so this is a change, where the same call with true above was not.
    g.SetLinearFilter(false);
    EXPECT_EQ(dest.calls.size(), 2u);
    g.DrawImage(img.get(), 0, 0);
    g.SetBatching(false, 0);
    EXPECT_EQ(dest.calls.size(), 3u);
    {
        Graphics copy(g);
        // The copy collects its own quads; g has just been flushed and stays empty, so the one
        // further call comes from the copy.
        copy.SetBatching(true, 0);
        copy.DrawImage(img.get(), 0, 0);
    }  // a copy draws what it collected when it goes
    EXPECT_EQ(dest.calls.size(), 4u);
}

TEST_F(GraphicsTest, BatchOrder) {
    // Each row: draws collected in this order; the flush must draw them by
    // layer, then draw mode, then image (address order), masks after plain quads.
    Image* a = img.get();
    Image* b = other.get();
    // The order of two heap addresses is not known beforehand, so the test sorts them to learn
    // which image is drawn first.
    Image* lo = std::min(a, b);
    Image* hi = std::max(a, b);
    Graphics g(&dest);
    g.SetBatching(true, 1);
    g.DrawImage(a, 1, 0);  // layer 1
    // Layers are changed by deltas: 1 - 1 takes the next draws back to layer 0, which is flushed
    // before the draw already waiting on layer 1.
    g.SetBatching(true, -1);
    g.SetDrawMode(DRAWMODE_ADDITIVE);
    g.DrawImage(a, 2, 0);  // layer 0, mode 1
    g.SetDrawMode(DRAWMODE_NORMAL);
    g.DrawImageMasked(hi, 3, 0, mask.get(), Rect(0, 0, 4, 4));  // layer 0, mode 0, masked
    g.DrawImage(hi, 4, 0);
    g.DrawImage(lo, 5, 0);
    g.DrawImage(hi, 6, 0);
    // Leaves a mode different from that of the last group flushed, so the final check can tell
    // whether the flush restored it.
    g.SetDrawMode(DRAWMODE_ADDITIVE);
    g.FlushBatch();
    // Six draws make five calls, because the two plain quads of hi share layer, mode and image.
    ASSERT_EQ(dest.calls.size(), 5u);
    struct Want {
        const char* op;
        Image* image;
        int mode;
        std::vector<float> xs;
    };
    std::vector<Want> want = {{"DrawBatch", lo, 0, {5}},
                              {"DrawBatch", hi, 0, {4, 6}},
                              {"DrawMaskedBatch", hi, 0, {3}},
                              {"DrawBatch", a, 1, {2}},
                              {"DrawBatch", a, 0, {1}}};
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        const DrawCall& c = dest.calls[k];
        EXPECT_EQ(c.op, want[k].op);
        EXPECT_EQ(c.image, want[k].image);
        EXPECT_EQ(c.mode, want[k].mode);
        // Within one call the quads keep the order they were collected in, which is why hi expects
        // 4 before 6.
        std::vector<float> xs;
        for (const auto& q : c.quads) xs.push_back(q.mX);
        for (const auto& q : c.masked) xs.push_back(q.mX);
        EXPECT_EQ(xs, want[k].xs);
    }
    EXPECT_EQ(g.GetDrawMode(), DRAWMODE_ADDITIVE);
}

TEST_F(GraphicsTest, BatchedMaskCutInProportion) {
    Graphics g(&dest);
    g.SetClipRect(10, 0, 90, 80);
    g.SetBatching(true, 0);
    // 20 x 10 image over a 10 x 5 mask part; 5 pixels cut off on the left.
    g.DrawImageMasked(img.get(), 5.0f, 0.0f, FRect(0, 0, 20, 10), mask.get(), FRect(2, 2, 10, 5));
    const auto& list = g.GetBatch().at(0).at(0).at(img.get()).mMaskedQuads.at(mask.get());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mSrc, FRect(5, 0, 15, 10));
    // The cut is taken as a share of the width: 5 of 20 is a quarter, and a quarter of the 10 wide
    // mask part is 2.5. Its left edge moves from 2 to 4.5 and its width shrinks to 7.5.
    EXPECT_EQ(list[0].mMaskSrc, FRect(4.5f, 2, 7.5f, 5));
    g.SetBatching(false, 0);
    g.DrawImageMasked(img.get(), 5.0f, 0.0f, FRect(0, 0, 20, 10), mask.get(), FRect(2, 2, 10, 5));
    // Uses back() since turning batching off has just flushed the collected quad into the log.
    EXPECT_EQ(dest.calls.back().op, "BlitMasked");
    EXPECT_EQ(dest.calls.back().dest.mX, 5.0f);  // no clip on this path
}

TEST_F(GraphicsTest, MatrixDrawsCollectedOnlyInsideClip) {
    Graphics g(&dest);
    g.SetBatching(true, 0);
    Matrix44 identity;
    g.DrawImage(other.get(), 0, 0);
    // The position is the centre of the image, so it covers x 40 to 60 and y 35 to 45, inside the
    // clip, and can be collected.
    g.DrawImageMatrix(img.get(), identity, FRect(0, 0, 20, 10), 50, 40);  // whole destination clip
    EXPECT_TRUE(dest.calls.empty());
    g.SetClipRect(0, 0, 55, 80);
    g.DrawImageMatrix(img.get(), identity, FRect(0, 0, 20, 10), 50, 40);  // right corners outside
    // The pending batch holds two images and so makes two calls. It has to go before the direct
    // draw, or the later image would end up beneath earlier ones.
    ASSERT_EQ(dest.calls.size(), 3u);  // the batch first, then the direct draw
    EXPECT_EQ(dest.calls[0].op, "DrawBatch");
    EXPECT_EQ(dest.calls[2].op, "BlitMatrix");
    // Now x runs from 10 to 30, inside the clip again, so it is collected and the log does not
    // grow.
    g.DrawImageMatrix(img.get(), identity, FRect(0, 0, 20, 10), 20, 40);
    EXPECT_EQ(dest.calls.size(), 3u);
    // Simple transforms take the integer path at whole positions, the float one otherwise.
    g.SetBatching(false, 0);
    DrawTransform t;
    g.DrawImageTransform(img.get(), t, 30, 30);
    EXPECT_EQ(dest.calls.back().op, "Blit");
    // The transform also places the image by its centre: 30 - 20 / 2 = 20.
    EXPECT_EQ(dest.calls.back().dest.mX, 20.0f);
    g.DrawImageTransform(img.get(), t, 30.5f, 30);
    EXPECT_EQ(dest.calls.back().op, "BlitClipped");
    // A scale can't be done by a plain blit, so the draw goes through the matrix path even at a
    // whole position.
    t.Scale(2, 2);
    g.DrawImageTransform(img.get(), t, 30, 30);
    EXPECT_EQ(dest.calls.back().op, "BlitMatrix");
}

TEST_F(GraphicsTest, DirectDrawsPassTranslationAndClip) {
    Graphics g(&dest);
    g.Translate(4, 6);
    g.SetClipRect(0, 0, 50, 50);
    g.SetBatching(true, 3);
    g.SetBatching(true, 2);
    EXPECT_EQ(g.mBatchLayer, 5);  // the deltas add up
    // Stretched and rotated draws are never collected.
    g.DrawImageStretched(img.get(), Rect(1, 2, 40, 20), Rect(0, 0, 10, 5));
    g.DrawImageRotated(img.get(), 1.5f, 2.0f, 0.5);
    ASSERT_EQ(dest.calls.size(), 2u);
    EXPECT_EQ(dest.calls[0].op, "BlitStretched");
    // Only the position is translated, (1 + 4, 2 + 6); the stretched size stays as given.
    EXPECT_EQ(dest.calls[0].dest, FRect(5, 8, 40, 20));
    EXPECT_EQ(dest.calls[0].src, FRect(0, 0, 10, 5));
    // The clip was translated when it was set and is handed to the destination, which does the
    // cutting on this path.
    EXPECT_EQ(dest.calls[0].clip, FRect(4, 6, 50, 50));
    EXPECT_EQ(dest.calls[1].op, "BlitRotated");
    EXPECT_EQ(dest.calls[1].dest.mX, 5.5f);
    EXPECT_EQ(dest.calls[1].src, FRect(0, 0, 20, 10));
    EXPECT_TRUE(g.GetBatch().empty());
}

TEST_F(GraphicsTest, ImageBoxTiles) {
    auto box = Sized(30, 30);
    Graphics g(&dest);
    // The 30 x 30 image is cut into thirds of 10. Two corners take 20 of the width of 100, leaving
    // 80 for the edge, or 8 tiles.
    g.DrawImageBox(Rect(0, 0, 100, 30), box.get());
    int top = 0, bottom = 0;
    for (const auto& c : dest.calls) {
        // Matched by source rectangle, because corners and sides are in the log as well.
        if (c.src == FRect(10, 0, 10, 10)) ++top;
        if (c.src == FRect(10, 20, 10, 10)) ++bottom;
    }
    EXPECT_EQ(top, 8);
    EXPECT_EQ(bottom, 8);
}

// Text.

struct WrapCase {
    const char* text;
    // In pixels at 5 a character, so 30 holds six characters.
    int width;
    std::vector<std::string> lines;
    int height;  // ascent 8 - padding 1 + (lines - 1) x 12 + descent 2
};

class WordWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WordWrapTest, Lines) {
    const WrapCase& w = GetParam();
    FixedFont font;
    RecordingImage dest(200, 200);
    Graphics g(&dest);
    g.SetFont(&font);
    int widest = -1;
    // The rectangle's height of 0 sets no limit: lines are still drawn below it.
    int h = g.WriteWordWrapped(Rect(0, 0, w.width, 0), w.text, 12, kJustifyLeft, &widest);
    std::vector<std::string> lines;
    for (size_t k = 0; k < font.drawn.size(); ++k) {
        lines.push_back(font.drawn[k].text);
        // The first baseline is ascent 8 minus padding 1, and each further line adds the spacing
        // of 12.
        EXPECT_EQ(font.drawn[k].y, 7 + 12 * int(k));
    }
    // Empty lines are drawn as empty strings; compare the texts.
    EXPECT_EQ(lines, w.lines);
    EXPECT_EQ(h, w.height);
    // Measuring alone must break the lines just as drawing does.
    EXPECT_EQ(g.GetWordWrappedHeight(w.width, w.text, 12), w.height);
}

// The break rules by example: a space at a break is dropped, a hyphen stays on its line, and a
// word too long is split. A width below one character still places one per line. A final newline
// adds to the height, 7 + 12 + 2 = 21, but draws no line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordWrapTest,
    ::testing::Values(WrapCase{"one two", 30, {"one", "two"}, 21},
                      WrapCase{"well-known", 35, {"well-", "known"}, 21},
                      WrapCase{"abcdefgh", 20, {"abcd", "efgh"}, 21},
                      WrapCase{"abc", 3, {"a", "b", "c"}, 33},
                      WrapCase{"a\n\nb", 50, {"a", "", "b"}, 33},
                      WrapCase{"a\n", 50, {"a"}, 21},
                      WrapCase{"a", 50, {"a"}, 9},
                      WrapCase{"aaa   \nbb", 15, {"aaa", "bb"}, 21},
                      WrapCase{"", 50, {}, 0}));

TEST(GraphicsText, WriteStringJustifiesAndClampsOffsets) {
    FixedFont font;
    RecordingImage dest(200, 200);
    Graphics g(&dest);
    g.SetFont(&font);
    g.WriteString("abc", 10, 20, 22, kJustifyCenter);  // 15 wide in 22: 3 to the right
    g.WriteString("abc", 10, 20, 22, kJustifyRight);
    ASSERT_EQ(font.drawn.size(), 2u);
    // The spare 7 pixels are halved and truncated, so 10 + 3; right justified it is 10 + 7.
    EXPECT_EQ(font.drawn[0].x, 13);
    EXPECT_EQ(font.drawn[1].x, 17);
    EXPECT_EQ(g.WriteString("abc", 10, 20, 22, kJustifyCenter, false), 15);
    // Offset 2 and length 2 pick "cd", and the returned width covers only that part.
    EXPECT_EQ(g.WriteString("abcdef", 0, 0, 0, kJustifyLeft, true, 2, 2), 10);
    EXPECT_EQ(font.drawn.back().text, "cd");
    // Only one character is left after offset 2, so the length of 10 is cut to 1.
    EXPECT_EQ(g.WriteString("abc", 0, 0, 0, kJustifyLeft, true, 2, 10), 5);
    EXPECT_EQ(g.WriteString("abc", 0, 0, 0, kJustifyLeft, true, 7, -1), 0);   // past the end
    EXPECT_EQ(g.WriteString("abc", 0, 0, 0, kJustifyLeft, true, -3, 1), 5);   // before the start
    EXPECT_EQ(g.WriteString("AV", 0, 0, 0, kJustifyLeft, false), 9);          // kerned
    Graphics bare(&dest);
    bare.DrawString("abc", 0, 0);  // no font: nothing
    EXPECT_EQ(bare.WriteString("abc", 0, 0), 0);
}

TEST(GraphicsText, WordWrapMetrics) {
    FixedFont font;
    RecordingImage dest(200, 200);
    Graphics g(&dest);
    g.SetFont(&font);
    int widest = 0;
    // One line is ascent - padding + descent whatever the spacing.
    EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 100, 0), "abc", 40), 9);
    EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 100, 0), "abc", -1), 9);
    g.WriteWordWrapped(Rect(0, 0, 30, 0), "ab cdef gh", -1, kJustifyCenter, &widest);
    // The text breaks into "ab", "cdef" and "gh", as "ab cdef" would need 35 pixels; the widest
    // line is 4 x 5.
    EXPECT_EQ(widest, 20);
    EXPECT_EQ(font.drawn.back().x, 10);  // "gh" centred in 30
    font.drawn.clear();
    // DrawStringWordWrapped puts the first baseline at y.
    g.DrawStringWordWrapped("abc", 0, 50, 100);
    EXPECT_EQ(font.drawn.back().y, 50);
    // A limit draws only the first characters, laid out as the whole text.
    font.drawn.clear();
    int h = g.WriteWordWrapped(Rect(0, 0, 30, 0), "ab cdef gh", -1, kJustifyRight, nullptr, 5);
    // The height is that of all three lines although two are drawn. A spacing of -1 takes the
    // font's own, 10 here: 7 + 2 x 10 + 2 = 29.
    EXPECT_EQ(h, 29);
    ASSERT_EQ(font.drawn.size(), 2u);
    EXPECT_EQ(font.drawn[0].text, "ab");
    EXPECT_EQ(font.drawn[0].x, 20);
    // The limit of 5 counts the space at the break: "ab", the space, then "cd".
    EXPECT_EQ(font.drawn[1].text, "cd");
    EXPECT_EQ(font.drawn[1].x, 10);  // where "cdef" starts
}

} // namespace
