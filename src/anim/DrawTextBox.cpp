/*
 * Draws a frame of nine images, stretching its edges and centre around an optional wrapped text.
 * The images are fetched first because their sizes decide the margins. Width is settled before
 * height, since the wrapped height depends on the inner width, and the vertical anchor needs the
 * finished height.
 */
#include "anim/DrawTextBox.h"

#include "anim/ScriptImages.h"
#include "data/NameTables.h"
#include "display/Font.h"
#include "display/Graphics.h"

#include <algorithm>

namespace {
struct Piece {
    Image* mImage = nullptr;
    int mWidth = 0, mHeight = 0;
};
} // namespace

void DrawTextBox(Graphics* g, const std::string& prefix, int x, int y, int width, int height, int hAnchor,
                 int vAnchor, const std::string& text, int justification, int textDy) {
    // piece[column][row], columns l c r, rows t c b.
    Piece piece[3][3];
    const char* columns = "lcr";
    const char* rows = "tcb";
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            Piece& p = piece[c][r];
            p.mImage = gImages.Get(prefix + "_" + columns[c] + rows[r]);
            ImageLayout layout = GetImageLayout(p.mImage);
            p.mWidth = layout.mWidth;
            p.mHeight = layout.mHeight;
        }
    // The widest of a column's three images sets the margin on that side; a missing image counts
    // as 0.
    auto columnWidth = [&](int c) { return std::max({piece[c][0].mWidth, piece[c][1].mWidth, piece[c][2].mWidth}); };
    int left = columnWidth(0), right = columnWidth(2);
    Font* font = g->GetFont();
    int lineSpacing = font ? font->GetLineSpacing() : 0;

    // A width of 0 or less means "as wide as the text needs": with margins of 20 in all and a text
    // of 300, the cap of 10000 shrinks to 320.
    if (width <= 0) width = 10000;
    if (!text.empty() && font) width = std::min(width, left + right + font->StringWidth(text));
    if (hAnchor == 0) x -= width / 2;
    else if (hAnchor == 1) x -= width;
    int inner = width - (left + right);
    int innerHeight;
    // Height 0 with a text fits the box to the wrapped lines, and the inner width shrinks to the
    // widest of them.
    if (height == 0 && !text.empty()) {
        int widest = 0;
        innerHeight = g->GetWordWrappedHeight(inner, text, lineSpacing, &widest);
        inner = widest;
    } else {
        innerHeight = height - (piece[1][0].mHeight + piece[1][2].mHeight);
    }
    // The tallest column decides: sides of 10 + 20 + 10 beat a middle of 10 + 15 + 10, so the box
    // is 40 high.
    int total = std::max({piece[0][0].mHeight + piece[0][1].mHeight + piece[0][2].mHeight,
                          piece[1][0].mHeight + innerHeight + piece[1][2].mHeight,
                          piece[2][0].mHeight + piece[2][1].mHeight + piece[2][2].mHeight});
    if (vAnchor == 0) y -= total / 2;
    else if (vAnchor == 1) y -= total;
    int innerLeft = x + left;
    int innerRight = innerLeft + inner;

    auto stretch = [&](const Piece& p, int dx, int dy, int w, int h) {
        if (p.mImage && w > 0 && h > 0) g->DrawImageStretched(p.mImage, Rect(dx, dy, w, h), Rect(0, 0, p.mWidth, p.mHeight));
    };
    const Piece &lt = piece[0][0], &lc = piece[0][1], &lb = piece[0][2];
    const Piece &ct = piece[1][0], &cc = piece[1][1], &cb = piece[1][2];
    const Piece &rt = piece[2][0], &rc = piece[2][1], &rb = piece[2][2];
    // Left pieces are aligned by their right edge, so a narrower one still touches the inner area.
    g->DrawImage(lt.mImage, innerLeft - lt.mWidth, y);
    stretch(lc, innerLeft - lc.mWidth, y + lt.mHeight, lc.mWidth, total - lt.mHeight - lb.mHeight);
    g->DrawImage(lb.mImage, innerLeft - lb.mWidth, y + total - lb.mHeight);
    stretch(ct, innerLeft, y, inner, ct.mHeight);
    stretch(cc, innerLeft, y + ct.mHeight, inner, total - ct.mHeight - cb.mHeight);
    stretch(cb, innerLeft, y + total - cb.mHeight, inner, cb.mHeight);
    g->DrawImage(rt.mImage, innerRight, y);
    stretch(rc, innerRight, y + rt.mHeight, rc.mWidth, total - rt.mHeight - rb.mHeight);
    g->DrawImage(rb.mImage, innerRight, y + total - rb.mHeight);
    if (!text.empty())
        g->WriteWordWrapped(Rect(innerLeft, y + ct.mHeight + textDy, inner, innerHeight), text, lineSpacing,
                            justification);
}
