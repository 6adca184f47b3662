#include "platform/ImageReadAhead.h"

#include "platform/FileSystem.h"
#include "platform/FileTestSupport.h"
#include "platform/ImageFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using namespace imagetest;
using filetest::TempFolder;
using filetest::WriteBytes;
using plat::ImageData;

namespace {

// A game folder of 2 x 2 pictures told apart by their red level, one with a
// separate alpha picture, one broken.
class ReadAhead : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::SetGameFolder(mGame.Path().string()));
        std::filesystem::create_directories(mGame.Path() / "images");
        for (int k = 0; k < kPictures; ++k) Put("images/p" + std::to_string(k) + ".png", k, 255);
        Put("images/_p3.png", 90, 255);  // alpha picture of p3: grey 90
        WriteBytes(mGame / "images/broken.png", "not a png");
    }
    void TearDown() override { plat::SetGameFolder(""); }
    void Put(const std::string& path, int level, int alpha) {
        ImageData img;
        img.width = img.height = 2;
        img.pixels.assign(4, Argb(uint32_t(alpha), uint32_t(level), uint32_t(level), uint32_t(level)));
        ASSERT_TRUE(plat::WritePNG(mGame / path, img));
    }
    static std::vector<std::string> Names(int from, int to) {
        std::vector<std::string> names;
        for (int k = from; k < to; ++k) names.push_back("images/p" + std::to_string(k));
        return names;
    }

    static constexpr int kPictures = 24;
    TempFolder mGame;
};

// Whatever a read-ahead hands over is what ReadImage reads, with the alpha
// picture applied and the same errors.
TEST_P(ReadAhead, GivesWhatReadImageGivesInAnyOrder) {
    plat::ImageReadAhead ahead(GetParam());
    EXPECT_EQ(ahead.Helpers(), GetParam());
    std::vector<std::string> names = Names(0, kPictures);
    names.push_back("images/broken");
    names.push_back("images/missing");
    names.push_back("images/p5");  // queued twice
    ahead.Queue(names);
    EXPECT_EQ(ahead.Pending(), names.size());

    // The last ones first: reading past what the helpers keep ready must not wait forever.
    for (std::string name : {"images/missing", "images/broken", "images/p20"}) {
        ImageData got, want;
        std::string gotError, wantError;
        EXPECT_EQ(ahead.Read(name, got, &gotError), plat::ReadImage(name, want, true, &wantError)) << name;
        EXPECT_EQ(gotError, wantError) << name;
        EXPECT_EQ(got.pixels, want.pixels) << name;
    }
    for (int k = 0; k < kPictures; ++k) {
        if (k == 20) continue;
        ImageData img;
        ASSERT_TRUE(ahead.Read("images/p" + std::to_string(k), img)) << k;
        ASSERT_EQ(img.pixels.size(), 4u);
        EXPECT_EQ(R(img.pixels[0]), uint32_t(k));
        EXPECT_EQ(A(img.pixels[0]), k == 3 ? 90u : 255u);
    }
    ImageData again;
    EXPECT_TRUE(ahead.Read("images/p5", again));
    EXPECT_EQ(R(again.pixels[0]), 5u);
    EXPECT_EQ(ahead.Pending(), 0u);

    // Not queued (any more): read on the spot.
    EXPECT_TRUE(ahead.Read("images/p5", again));
    EXPECT_EQ(R(again.pixels[0]), 5u);
}

TEST_P(ReadAhead, ClearDropsWhatWasNotReadAndQueuingStartsAgain) {
    plat::ImageReadAhead ahead(GetParam());
    std::atomic<int> started{0};
    ahead.Queue(Names(0, kPictures), [&] { ++started; });
    ImageData img;
    ASSERT_TRUE(ahead.Read("images/p0", img));
    ahead.Clear();
    EXPECT_EQ(ahead.Pending(), 0u);
    EXPECT_EQ(started, GetParam());

    // Files changed after the clear are read as they are now.
    Put("images/p1.png", 200, 255);
    ASSERT_TRUE(ahead.Read("images/p1", img));
    EXPECT_EQ(R(img.pixels[0]), 200u);

    ahead.Queue(Names(2, 6));
    for (int k = 2; k < 6; ++k) {
        ASSERT_TRUE(ahead.Read("images/p" + std::to_string(k), img));
        EXPECT_EQ(R(img.pixels[0]), uint32_t(k));
    }
    // A Read on another thread may be waiting for a helper while the queue
    // is cleared: it still gets its picture. (A large one, so the helper is
    // still decoding it when the other thread has taken its entry.)
    ImageData large;
    large.width = large.height = 1200;
    large.pixels.assign(1200 * 1200, 0xFF336699u);
    ASSERT_TRUE(plat::WritePNG(mGame / "images/large.png", large));
    for (int round = 0; round < 5; ++round) {
        ahead.Queue({"images/large"});
        std::thread other([&] {
            ImageData got;
            EXPECT_TRUE(ahead.Read("images/large", got));
            EXPECT_EQ(got.pixels, large.pixels);
        });
        while (ahead.Pending() > 0) std::this_thread::yield();
        ahead.Clear();
        other.join();
    }
    // The destructor waits for helpers still reading.
    ahead.Queue(Names(0, kPictures));
}

INSTANTIATE_TEST_SUITE_P(Helpers, ReadAhead, ::testing::Values(0, 1, 3));

} // namespace

namespace {

// While the one helper is stuck on a name, the thread waiting for it reads
// the names behind it itself; the last of them lets the helper go on.
TEST(ReadAheadWaiting, TheWaitingThreadReadsWhatNoHelperHasTaken) {
    std::mutex mutex;
    std::condition_variable changed;
    bool slowStarted = false, slowMayEnd = false;
    std::map<std::string, std::thread::id> readOn;
    plat::ReadAhead<ImageData> ahead(
        [&](const std::string& name, ImageData& out, std::string*) {
            std::unique_lock lock(mutex);
            readOn[name] = std::this_thread::get_id();
            if (name == "slow") {
                slowStarted = true;
                changed.notify_all();
                // Bounded, so a reader that only waits fails instead of hanging.
                changed.wait_for(lock, std::chrono::seconds(30), [&] { return slowMayEnd; });
            }
            if (name == "c") slowMayEnd = true;
            changed.notify_all();
            out.width = int(name.size());
            out.pixels.assign(name.begin(), name.end());
            return true;
        },
        1);
    ahead.Queue({"slow", "a", "b", "c"});
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return slowStarted; });
    }
    auto text = [](const ImageData& got) { return std::string(got.pixels.begin(), got.pixels.end()); };
    ImageData got;
    ASSERT_TRUE(ahead.Read("slow", got));
    EXPECT_EQ(text(got), "slow");
    for (std::string name : {"a", "b", "c"}) {
        ASSERT_TRUE(ahead.Read(name, got));
        EXPECT_EQ(text(got), name);
        std::lock_guard lock(mutex);
        EXPECT_EQ(readOn[name], std::this_thread::get_id()) << name;
    }
    std::lock_guard lock(mutex);
    EXPECT_NE(readOn["slow"], std::this_thread::get_id());
    EXPECT_EQ(readOn.size(), 4u) << "each name read once";
}

} // namespace
