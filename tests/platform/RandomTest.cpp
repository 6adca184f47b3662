/*
 * Checks the generator against the standard library's Mersenne Twister, then its integer and
 * floating ranges. Two generators given the same seed step in parallel, so one can predict the
 * other's results.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

using namespace plat;

TEST(Random, IsTheStandardMersenneTwister) {
    Random r(1234);
    std::mt19937 reference(1234);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.Next(), uint32_t(reference()));
    EXPECT_EQ(r.GetSeed(), 1234u);
}

TEST(Random, ReseedingRepeatsTheSequence) {
    Random r;
    r.Seed(77);
    uint32_t a = r.Next(), b = r.Next();
    r.Seed(77);
    EXPECT_EQ(r.Next(), a);
    EXPECT_EQ(r.Next(), b);
    EXPECT_EQ(r.GetSeed(), 77u);
}

TEST(Random, IntIsTheNextNumberModuloN) {
    Random r(5), reference(5);
    // Both generators advance once per pass, so a later n matches only if Int draws exactly one
    // number each time.
    for (int n : {1, 2, 7, 360, INT_MAX}) EXPECT_EQ(r.Int(n), int(reference.Next() % uint32_t(n))) << n;
    EXPECT_EQ(r.Int(0), 0);
    EXPECT_EQ(r.Int(-5), 0);
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random r(9);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.IntBetween(80, 100);
        ASSERT_GE(v, 80);
        ASSERT_LT(v, 100);
        seen.insert(v);
        double d = r.DoubleBetween(2.5, 4.0);
        ASSERT_GE(d, 2.5);
        ASSERT_LT(d, 4.0);
        float f = r.Float(6.2831855f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 6.2831855f);
    }
    // The upper bound is left out, so 80 to 99 gives 20 distinct values.
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(r.IntBetween(5, 5), 5);
    EXPECT_EQ(r.IntBetween(5, 3), 5);
    // The distance between these bounds does not fit in an int.
    int wide = r.IntBetween(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
    EXPECT_EQ(r.DoubleBetween(1.0, 1.0), 1.0);
}
