// Volumes and mute requests as the sound and music back ends receive them.
#include "ShellTestSupport.h"

#include "platform/MusicPlayer.h"
#include "platform/SoundManager.h"

namespace {

// Drives volume and mute calls on a TestApp and compares what the app stores with what the music
// player and sound manager report. The fixture creates both back ends with output kind None and
// starts at music 0.7 and effects 0.6. The sound manager has to be made first, because the music
// player is built on its mixer.
class VolumeTest : public ::testing::Test {
protected:
    VolumeTest() {
        mApp.mSoundManager = new plat::SoundManager(plat::AudioOutputKind::None);
        mApp.mMusicInterface = new plat::MusicPlayer(mApp.mSoundManager->GetMixer());
        mApp.SetMusicVolume(0.7);
        mApp.SetSfxVolume(0.6);
    }
    double Music() { return mApp.mMusicInterface->GetMusicVolume(); }
    double Sfx() { return mApp.mSoundManager->GetVolume(); }

    TestApp mApp;
};

TEST_F(VolumeTest, MuteRequestsCountAndVolumesComeBack) {
    mApp.Mute(false);
    mApp.Mute(false);
    mApp.Unmute(false);
    // Two requests less one leave a count of 1, so the sound stays off until the second Unmute.
    EXPECT_TRUE(mApp.IsMuted());
    EXPECT_EQ(Music(), 0.0);
    EXPECT_EQ(Sfx(), 0.0);
    mApp.Unmute(false);
    EXPECT_FALSE(mApp.IsMuted());
    EXPECT_DOUBLE_EQ(Music(), 0.7);
    EXPECT_DOUBLE_EQ(Sfx(), 0.6);
    mApp.Unmute(false);  // nothing muted: nothing changes
    EXPECT_EQ(mApp.mMuteCount, 0);
}

TEST_F(VolumeTest, AVolumeSetWhileMutedIsKeptForLater) {
    mApp.Mute(false);
    mApp.SetMusicVolume(0.4);
    // The getter gives the stored 0.4 while the player stays at 0; Unmute then hands over the new
    // value, not the 0.7 from before.
    EXPECT_DOUBLE_EQ(mApp.GetMusicVolume(), 0.4);
    EXPECT_EQ(Music(), 0.0);
    mApp.Unmute(false);
    EXPECT_DOUBLE_EQ(Music(), 0.4);
}

TEST_F(VolumeTest, AutomaticRequestsCountApartFromThePlayers) {
    mApp.Mute(false);
    mApp.Mute(true);
    // An automatic request is in both counts, so Unmute(true) lowers 2 and 1 to 1 and 0.
    EXPECT_EQ(mApp.mMuteCount, 2);
    EXPECT_EQ(mApp.mAutoMuteCount, 1);
    mApp.Unmute(true);
    EXPECT_TRUE(mApp.IsMuted());  // the player's own mute holds
    EXPECT_EQ(mApp.mMuteCount, 1);
    EXPECT_EQ(mApp.mAutoMuteCount, 0);
    EXPECT_EQ(Music(), 0.0);
    mApp.Unmute(false);
    EXPECT_FALSE(mApp.IsMuted());
    mApp.Unmute(true);  // nothing muted: nothing changes
    EXPECT_EQ(mApp.mMuteCount, 0);
    EXPECT_EQ(mApp.mAutoMuteCount, 0);
}

TEST_F(VolumeTest, MasterVolumeLeavesTheStoredVolumesAlone) {
    mApp.SetMasterVolume(0.5);
    EXPECT_DOUBLE_EQ(mApp.GetMasterVolume(), 0.5);
    EXPECT_DOUBLE_EQ(mApp.GetSfxVolume(), 0.6);
    EXPECT_DOUBLE_EQ(Sfx(), 0.6);
}

TEST_F(VolumeTest, ASoundThatIsNotLoadedPlaysNothing) {
    mApp.PlaySound(0);
    mApp.PlaySoundPan(17, 500);
    EXPECT_EQ(mApp.mSoundManager->GetNumInstances(), 0);
}

TEST(VolumeWithoutBackEnds, OnlyStores) {
    TestApp app;
    app.SetMusicVolume(0.3);
    app.SetSfxVolume(0.2);
    app.PlaySound(1);
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.3);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.2);
}

} // namespace
