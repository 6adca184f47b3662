// The shimmer's mask cel as a function of a tile's distance ahead of the
// sweep front, and its sweep timing.
#include <gtest/gtest.h>

#include "data/NameTables.h"
#include "puzzle/Shimmer.h"

namespace {

TEST(Shimmer, CelByDistanceAheadOfTheFront) {
    const int cels = 6, span = 10;
    struct Case {
        double d;
        int cel;
    } cases[] = {
        {-5, -1},    // the front has passed
        {0, -1},     // exactly at the front
        {5, 4},      // half a span ahead: cel count - 2
        {9.99, 4},
        {10, 4},     // 5 - 1.0 = 4
        {10.01, 3},
        {35, 1},
        {40, 1},     // (cels - 2) * span: cel 1
        {40.5, -1},  // beyond: cel 0 is never used
        {100, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Shimmer::CelFor(c.d, cels, span), c.cel) << "d = " << c.d;
    // One or two cels never draw; a span of 0 draws nothing.
    for (double d : {0.5, 1.0, 5.0}) {
        EXPECT_EQ(Shimmer::CelFor(d, 1, span), -1);
        EXPECT_EQ(Shimmer::CelFor(d, 2, span), -1);
        EXPECT_EQ(Shimmer::CelFor(d, cels, 0), -1);
    }
}

TEST(Shimmer, SweepRepeatsEveryPeriodFromItsMiddle) {
    gInts.Set("shimmer-time", 100);
    Shimmer s(nullptr);
    EXPECT_EQ(s.mTick, 50);
    for (int i = 0; i < 49; ++i) s.UpdateActive();
    EXPECT_EQ(s.mTick, 99);
    s.UpdateActive();
    EXPECT_EQ(s.mTick, 0);
    for (int i = 0; i < 100; ++i) s.UpdateActive();
    EXPECT_EQ(s.mTick, 0);
}

TEST(Shimmer, MissingPeriodDoesNotDivideByZero) {
    gInts.Set("shimmer-time", 0);
    Shimmer s(nullptr);
    EXPECT_EQ(s.mPeriod, 1);
    s.UpdateActive();
    EXPECT_EQ(s.mTick, 0);
    gInts.Set("shimmer-time", -3);
    EXPECT_EQ(Shimmer(nullptr).mPeriod, 1);
}

}  // namespace
