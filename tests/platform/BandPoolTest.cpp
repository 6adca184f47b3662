#include "platform/BandPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using plat::BandPool;

namespace {

// How often each row of [0, rows) was handed out by one RunRows.
std::vector<int> RowsHandedOut(BandPool& pool, int first, int last, int64_t rowPixels, int64_t minPixels,
                               int* calls) {
    std::vector<std::atomic<int>> seen(size_t(last) + 1);
    std::atomic<int> n{0};
    pool.RunRows(first, last, rowPixels, minPixels, [&](int y0, int y1) {
        ++n;
        for (int y = y0; y < y1; ++y) ++seen[size_t(y)];
    });
    *calls = n;
    std::vector<int> counts;
    for (auto& s : seen) counts.push_back(s);
    return counts;
}

}  // namespace

TEST(BandPool, RowBandsCoverEveryRowOnce) {
    struct Case {
        int helpers, first, last;
        int64_t rowPixels, minPixels;
        int calls;  // -1: several
    };
    const Case cases[] = {
        {3, 0, 1080, 1440, 0, -1},             // the full-screen stretch: bands
        {3, 10, 13, 1440, 0, 3},               // fewer rows than bands: a band a row
        {3, 0, 600, 800, 1024 * 1024, 1},      // under the size: one call
        {7, 5, 1000, 100, 0, -1},              // the widest pool
        {0, 0, 700, 1920, 0, 1},               // no helpers: the caller alone
        {3, 4, 4, 100, 0, 0},                  // no rows: no call
    };
    for (const Case& c : cases) {
        BandPool pool(c.helpers);
        int calls = 0;
        std::vector<int> counts = RowsHandedOut(pool, c.first, c.last, c.rowPixels, c.minPixels, &calls);
        for (int y = 0; y < int(counts.size()); ++y)
            EXPECT_EQ(counts[size_t(y)], y >= c.first && y < c.last ? 1 : 0) << "row " << y << " of " << c.first
                                                                              << ".." << c.last;
        if (c.calls >= 0)
            EXPECT_EQ(calls, c.calls);
        else
            EXPECT_GT(calls, 1);
    }
}

TEST(BandPool, RunsFromTwoThreadsAtOnceEachRunEveryBand) {
    BandPool pool(3);
    auto runMany = [&pool](std::atomic<long>* sum) {
        for (int k = 0; k < 200; ++k) pool.Run(16, [&](int band) { *sum += band + 1; });
    };
    std::atomic<long> a{0}, b{0};
    std::thread other(runMany, &b);
    runMany(&a);
    other.join();
    // 1 + 2 + ... + 16 per run.
    EXPECT_EQ(a.load(), 200L * 136);
    EXPECT_EQ(b.load(), 200L * 136);
}
