#include "platform/SdlPresenter.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(SdlPresenter, FitKeepsAspectAndMapsMouseBack) {
    struct Case {
        int ww, wh, bw, bh;
        PresentFit fit;
    };
    const Case cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},
        {1920, 1080, 800, 600, {240, 0, 1440, 1080}},   // pillarbox
        {1280, 1024, 800, 600, {0, 32, 1280, 960}},     // letterbox
        {400, 300, 800, 600, {0, 0, 400, 300}},         // smaller window
    };
    for (const Case& c : cases) {
        PresentFit f = FitBackBuffer(c.ww, c.wh, c.bw, c.bh);
        EXPECT_EQ(f.x, c.fit.x);
        EXPECT_EQ(f.y, c.fit.y);
        EXPECT_EQ(f.width, c.fit.width);
        EXPECT_EQ(f.height, c.fit.height);
    }
    PresentFit f = FitBackBuffer(1920, 1080, 800, 600);
    int x = 0, y = 0;
    MapWindowToBackBuffer(f, 800, 600, 240 + 720, 540, &x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    MapWindowToBackBuffer(f, 800, 600, 10, 2000, &x, &y);  // on the bar: clamped
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 599);
}
