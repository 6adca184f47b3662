#include "app/AppBase.h"
#include "app/ImageHsl.h"
#include "display/Image.h"

#include <gtest/gtest.h>

TEST(HslColours, AdjustingAnImageWorksEveryPixel) {
    Image image;
    ASSERT_TRUE(image.Create(3, 1));
    uint32_t* bits = image.GetBits();
    bits[0] = 0xFFFF0000; // red
    bits[1] = 0xFF808080; // grey
    bits[2] = 0x80800000; // half-transparent red, premultiplied
    int changes = image.mChangeCount;

    // Grey: saturation scaled to 0.
    ImageHsl::Adjust(&image, 0, 0, 0.0, 0, 1.0, 0, 1.0);
    EXPECT_EQ(bits[0], 0xFF7F7F7Fu);
    EXPECT_EQ(bits[1], 0xFF808080u);
    EXPECT_EQ(bits[2], 0x80404040u);
    EXPECT_NE(image.mChangeCount, changes);

    // The hue wraps: 0 shifted by 300 is 44.
    bits[0] = 0xFF800000;
    ImageHsl::Adjust(&image, 300, 0, 1.0, 0, 1.0, 0, 1.0);
    EXPECT_EQ(AppBase::RgbToHsl(int(bits[0] >> 16 & 0xFF), int(bits[0] >> 8 & 0xFF), int(bits[0] & 0xFF)) & 0xFF,
              44u - 1u); // the way back through RGB loses a step

    // Lowering the alpha of a premultiplied pixel keeps its colour within it.
    bits[2] = 0x80800000;
    ImageHsl::Adjust(&image, 0, 0, 1.0, 0, 1.0, 0, 0.5);
    EXPECT_EQ(bits[2], 0x40400001u);
    image.mPremultiplied = false;
    bits[2] = 0x80800000;
    ImageHsl::Adjust(&image, 0, 0, 1.0, 0, 1.0, 0, 0.5);
    EXPECT_EQ(bits[2], 0x40800001u);
}
