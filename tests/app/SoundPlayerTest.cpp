/*
 * Checks when SoundPlayer starts, suppresses and stops sounds, using a real sound manager that has
 * no audio output. The fixture is itself the host from which the player gets that manager. Whether
 * something sounds is read from the manager's number of instances, and time passes only through
 * calls of the player's Update. Loading must come before a request that is expected to sound, as a
 * request for an unloaded id creates no instance.
 */
#include "app/SoundPlayer.h"
#include "app/SoundPlayerHost.h"
#include "platform/AudioMixer.h"
#include "platform/SoundInstance.h"
#include "platform/SoundManager.h"

#include "platform/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace soundtest;

namespace {

class SoundPlayerTest : public ::testing::Test, public SoundPlayerHost {
protected:
    // Loading happens here and not in a constructor because ASSERT_TRUE returns from the function,
    // which a constructor doesn't allow.
    void SetUp() override {
        folder.Write("tick.wav", ConstantWav(44100, 1000));
        tick = sounds.GetFreeSoundId();
        ASSERT_TRUE(sounds.LoadSoundAt(tick, "tick.wav")) << sounds.GetLastError();
    }
    plat::SoundManager* GetSoundManager() override { return &sounds; }
    void Advance(int updates) {
        for (int i = 0; i < updates; ++i) player.Update();
    }

    TempGameFolder folder;
    plat::SoundManager sounds{plat::AudioOutputKind::None};
    SoundPlayer player{this};
    int tick = 0;
};

} // namespace

// Each row: the update of each request, the window, and the requests that
// give a sound.
TEST_F(SoundPlayerTest, RepeatWindowSuppressesRequestsCountedInUpdates) {
    struct Case {
        int window;
        std::vector<int> at;
        std::vector<bool> plays;
    };
    // A request sounds when more updates than the window have passed since the last accepted one.
    // With window 5, update 5 is still silent and 6 plays. In the last row 11 - 6 = 5 is silent
    // and 12 - 6 = 6 plays, so a suppressed request doesn't restart the window.
    const Case cases[] = {
        {0, {0, 0, 1}, {true, false, true}},
        {5, {0, 5, 6}, {true, false, true}},
        {5, {0, 6, 11, 12}, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        // A new player for each row starts again at update 0 with no remembered requests. The
        // manager is shared and keeps its instances, so only the difference in their number is
        // compared.
        SoundPlayer fresh(this);
        int frame = 0;
        for (size_t i = 0; i < c.at.size(); ++i) {
            for (; frame < c.at[i]; ++frame) fresh.Update();
            int before = sounds.GetNumInstances();
            fresh.Play(tick, c.window);
            EXPECT_EQ(sounds.GetNumInstances() - before, c.plays[i] ? 1 : 0)
                << "window " << c.window << ", request " << i << " at update " << c.at[i];
        }
        // This holds because the last request of each row is one that plays.
        EXPECT_EQ(fresh.mLastPlayed[tick], c.at.back());
    }
}

TEST_F(SoundPlayerTest, RequestWithoutInstanceStillStartsTheWindow) {
    const int unloaded = tick + 1;
    player.Play(unloaded, 3);
    EXPECT_EQ(sounds.GetNumInstances(), 0);
    // Presence is checked first, since the index operator below would itself insert an entry of 0.
    ASSERT_TRUE(player.mLastPlayed.count(unloaded));
    EXPECT_EQ(player.mLastPlayed[unloaded], 0);

    // Now loaded, it stays quiet until the window from the failed request ends.
    folder.Write("late.wav", ConstantWav(100, 1));
    ASSERT_TRUE(sounds.LoadSoundAt(unloaded, "late.wav"));
    // The failed request counts as update 0. After 3 updates 3 is not more than the window of 3,
    // so it stays silent; the fourth update opens it.
    Advance(3);
    player.Play(unloaded, 3);
    EXPECT_EQ(sounds.GetNumInstances(), 0);
    Advance(1);
    player.Play(unloaded, 3);
    EXPECT_EQ(sounds.GetNumInstances(), 1);
}

TEST_F(SoundPlayerTest, OneShotsAreReleasedByTheManagerOncePlayed) {
    folder.Write("short.wav", ConstantWav(8, 1));
    int shortId = sounds.GetFreeSoundId();
    ASSERT_TRUE(sounds.LoadSoundAt(shortId, "short.wav"));
    player.Play(shortId, 0);
    EXPECT_EQ(sounds.GetNumInstances(), 1);
    std::vector<int16_t> out(64 * 2);
    // Mixing 64 frames runs past the end of the short sound. The player isn't updated in between,
    // so the release is the manager's work alone.
    sounds.GetMixer()->Mix(out.data(), 64);
    EXPECT_EQ(sounds.GetNumInstances(), 0);
}

TEST_F(SoundPlayerTest, LoopsRunOncePerIdUntilStopped) {
    player.StartLoop(tick);
    player.StartLoop(tick);
    EXPECT_EQ(sounds.GetNumInstances(), 1);
    // The ASSERT guards the lines below: indexing a missing loop would insert an empty entry and
    // dereference it.
    ASSERT_TRUE(player.IsLooping(tick));
    EXPECT_TRUE(player.mLoops[tick]->IsLooping());
    EXPECT_TRUE(player.mLoops[tick]->IsPlaying());

    player.StopLoop(tick + 7); // not looping: nothing
    player.StartLoop(0);       // no sound at id 0: no loop recorded
    EXPECT_FALSE(player.IsLooping(0));
    EXPECT_EQ(sounds.GetNumInstances(), 1);

    player.StopLoop(tick);
    EXPECT_FALSE(player.IsLooping(tick));
    EXPECT_EQ(sounds.GetNumInstances(), 0);

    player.StartLoop(tick); // a stopped id can loop again
    EXPECT_EQ(sounds.GetNumInstances(), 1);
}

TEST_F(SoundPlayerTest, StopAllLoopsReleasesEveryLoop) {
    folder.Write("hum.wav", ConstantWav(100, 1));
    int hum = sounds.GetFreeSoundId();
    ASSERT_TRUE(sounds.LoadSoundAt(hum, "hum.wav"));
    player.StartLoop(tick);
    player.StartLoop(hum);
    // The one-shot has the same id as one of the loops, so stopping must go by the recorded loops
    // and not by sound id.
    player.Play(tick, 0);
    EXPECT_EQ(sounds.GetNumInstances(), 3);
    player.StopAllLoops();
    EXPECT_TRUE(player.mLoops.empty());
    EXPECT_EQ(sounds.GetNumInstances(), 1); // the one-shot plays on
}

TEST(SoundPlayerWithoutSound, NothingPlaysAndNothingBreaks) {
    // A host without a sound manager. Each call must do without one, and stopping must cope with a
    // loop that was never recorded.
    struct NoSound : SoundPlayerHost {
        plat::SoundManager* GetSoundManager() override { return nullptr; }
    } host;
    SoundPlayer player(&host);
    player.Play(1, 0);
    player.StartLoop(1);
    player.StopLoop(1);
    player.StopAllLoops();
    EXPECT_FALSE(player.IsLooping(1));
    EXPECT_EQ(player.mLastPlayed[1], 0);
}
