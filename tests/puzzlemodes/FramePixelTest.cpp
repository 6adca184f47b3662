// A composed frame on the software device: pieces land where the layout
// puts them, turned to face the cell, copied over what lies beneath.
#include <gtest/gtest.h>

#include "display/DisplayFixture.h"
#include "puzzle/BoardFrameLayout.h"
#include "puzzle/BoardFramePainter.h"

namespace {

class FramePixelTest : public DisplayTest {};

constexpr uint32_t kOut = 0xFFFF0000;  // the side piece's outer row
constexpr uint32_t kIn = 0xFF0000FF;   // its row against the cell

TEST_F(FramePixelTest, SidesOfOneCellFaceIt) {
    ASSERT_EQ(Init(), 0);
    std::vector<uint32_t> px(8 * 2);
    for (int x = 0; x < 8; ++x) {
        px[x] = kOut;
        px[8 + x] = kIn;
    }
    auto side = MakeImage(8, 2, px);
    Image* images[6] = {side.get(), nullptr, nullptr, nullptr, nullptr, nullptr};
    BoardFrameLayout layout(1, 1, 8, [](int, int) { return true; });
    layout.SetPieceSize(FramePieceKind::Side, 8, 2);
    Image frame;
    ASSERT_TRUE(BoardFramePainter(images).Paint(&frame, 1, 1, 8, layout.LayoutBoxMode()));
    ASSERT_EQ(frame.mWidth, 24);
    ASSERT_EQ(frame.mHeight, 24);
    std::vector<uint32_t> out = Read(frame);
    auto at = [&](int x, int y) { return out[size_t(y) * 24 + x]; };
    for (int i = 8; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(i, 6), kOut);   // above the cell
        EXPECT_EQ(at(i, 7), kIn);
        EXPECT_EQ(at(i, 16), kIn);   // below it
        EXPECT_EQ(at(i, 17), kOut);
        EXPECT_EQ(at(6, i), kOut);   // left of it
        EXPECT_EQ(at(7, i), kIn);
        EXPECT_EQ(at(16, i), kIn);   // right of it
        EXPECT_EQ(at(17, i), kOut);
        EXPECT_EQ(at(i, 12), 0u);    // the cell itself stays clear
    }
    EXPECT_EQ(at(0, 0), 0u);
}

}  // namespace
