/*
 * Tests playing songs through the mixer with no sound device. Asking the mixer for frames is what
 * moves a song forward, and the result is compared with the same file decoded directly in SetUp.
 * Fades go by calls, not by time: a fading song changes by its speed at an UpdateMusic. So both
 * position and volume are exact, as long as the frames mixed and the updates made are counted.
 */
#include "platform/AudioMixer.h"
#include "platform/MusicPlayer.h"
#include "platform/SoundInstance.h"
#include "platform/SoundManager.h"
#include "platform/VorbisStream.h"

#include "platform/SoundTestSupport.h"

#include <gtest/gtest.h>

using plat::AudioMixer;
using plat::MusicPlayer;
using namespace soundtest;

namespace {

// The stereo fixture: 1 s at 44.1 kHz, left louder than right.
constexpr size_t kSongFrames = 44100;

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.CopyFixture("music_stereo_44100.ogg", "music/song.ogg");
        ASSERT_TRUE(music.LoadMusic(0, "music/song.ogg")) << music.GetLastError();
        auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadBytes(FixturePath("music_stereo_44100.ogg")));
        std::string error;
        auto stream = plat::VorbisStream::Open(bytes, error);
        ASSERT_TRUE(stream);
        // A frame is two samples, left and right, while got counts frames; hence the factor 2 here
        // and in the write position. ReadStereo may return fewer frames than asked for, so it is
        // called until nothing more comes.
        reference.resize(kSongFrames * 2);
        long got = 0, n;
        while ((n = stream->ReadStereo(reference.data() + got * 2, 4096)) > 0) got += n;
        ASSERT_EQ(size_t(got), kSongFrames);
        fullLeft = Rms(reference, 2000, 40000, 0);
    }
    // Returns two samples for each frame and moves every playing song on by that many frames, so
    // even a call whose result is ignored matters to what follows.
    std::vector<int16_t> Mix(size_t frames) {
        std::vector<int16_t> out(frames * 2);
        mixer->Mix(out.data(), frames);
        return out;
    }
    // Whether out holds the song's frames starting at songFrame.
    bool IsSong(const std::vector<int16_t>& out, size_t songFrame) const {
        // The match is exact, so it holds only at full volume with nothing else sounding. The
        // range must end within the song's 44100 frames, as reference holds no more.
        return std::equal(out.begin(), out.end(), reference.begin() + songFrame * 2);
    }
    static bool IsSilent(const std::vector<int16_t>& out) {
        return std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; });
    }

    TempGameFolder folder;
    std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();
    // Members are initialised in the order they are declared, so the mixer has to stand above the
    // player that takes it.
    MusicPlayer music{mixer};
    std::vector<int16_t> reference;
    double fullLeft = 0;
};

} // namespace

TEST_F(MusicPlayerTest, PlaysOnceOrLooping) {
    EXPECT_FALSE(music.IsMusicPlaying(0));
    music.PlayMusic(0);
    EXPECT_TRUE(music.IsMusicPlaying(0));
    EXPECT_TRUE(IsSong(Mix(30000), 0));
    // Takes the remaining 14100 frames, up to exactly the last one. The mix after it must be
    // silent, without a repeated start.
    EXPECT_TRUE(IsSong(Mix(kSongFrames - 30000), 30000));
    EXPECT_TRUE(IsSilent(Mix(1000)));
    EXPECT_FALSE(music.IsMusicPlaying(0));

    // After the end a play from the current position starts over.
    music.PlayMusic(0, -1, true);
    EXPECT_TRUE(IsSong(Mix(kSongFrames), 0));
    // The mix before ended on the song's last frame, so a looping song continues with frame 0.
    EXPECT_TRUE(IsSong(Mix(5000), 0));
    EXPECT_TRUE(music.IsMusicPlaying(0));
    music.UpdateMusic();
    EXPECT_TRUE(music.IsMusicPlaying(0));
}

TEST_F(MusicPlayerTest, StopKeepsThePositionAndOffsetsSeek) {
    music.PlayMusic(0);
    Mix(10000);
    music.StopMusic(0);
    EXPECT_FALSE(music.IsMusicPlaying(0));
    EXPECT_TRUE(IsSilent(Mix(500)));
    // An offset of -1 goes on from where the song stopped. The 500 silent frames mixed in between
    // do not count: it continues at 10000, not 10500.
    music.PlayMusic(0, -1);
    EXPECT_TRUE(IsSong(Mix(2000), 10000));
    music.StopAllMusic();
    music.PlayMusic(0, 500); // 500 ms
    // 500 ms at 44100 frames a second is frame 22050. The given offset wins over the position kept
    // by the stop.
    EXPECT_TRUE(IsSong(Mix(100), 22050));
}

TEST_F(MusicPlayerTest, PauseAndResumeAll) {
    folder.CopyFixture("music_stereo_44100.ogg", "music/other.ogg");
    ASSERT_TRUE(music.LoadMusic(1, "music/other.ogg"));
    music.PlayMusic(0);
    Mix(4000);
    music.PauseAllMusic();
    EXPECT_FALSE(music.IsMusicPlaying(0));
    EXPECT_TRUE(IsSilent(Mix(3000)));
    // A paused song reports that it is not playing, yet an update must not take it for finished,
    // or there would be nothing to resume.
    music.UpdateMusic();
    music.ResumeAllMusic();
    EXPECT_TRUE(music.IsMusicPlaying(0));
    EXPECT_TRUE(IsSong(Mix(1000), 4000));
    // Resume does not start a song that was stopped, nor one never played.
    music.StopMusic(0);
    music.PauseAllMusic();
    music.ResumeAllMusic();
    EXPECT_FALSE(music.IsMusicPlaying(0));
    EXPECT_FALSE(music.IsMusicPlaying(1));
    EXPECT_TRUE(IsSilent(Mix(1000)));
}

TEST_F(MusicPlayerTest, FadeInRisesToFullAndFadeOutStops) {
    music.FadeInMusic(0, 0, 0.25, true);
    EXPECT_TRUE(music.IsMusicPlaying(0));
    EXPECT_DOUBLE_EQ(music.GetSongVolume(0), 0.0);
    EXPECT_TRUE(IsSilent(Mix(4000)));
    const double expected[] = {0.25, 0.5, 0.75, 1.0, 1.0};
    // The song moves on even at volume 0: the silent mix above used up its first 4000 frames, so
    // the comparison starts there.
    size_t pos = 4000;
    for (double v : expected) {
        music.UpdateMusic();
        EXPECT_DOUBLE_EQ(music.GetSongVolume(0), v);
        std::vector<int16_t> out = Mix(4000);
        // Scaled samples are rounded to whole numbers, so the loudness is compared, within 2, and
        // not the samples.
        EXPECT_NEAR(Rms(out, 0, 4000, 0), v * Rms(reference, pos, 4000, 0), 2.0) << v;
        pos += 4000;
    }
    for (double v : {0.75, 0.5, 0.25}) {
        // Asking again during a fade-out does not start it over: each pass still goes down by one
        // step of 0.25.
        music.FadeOutMusic(0, true, 0.25);
        music.UpdateMusic();
        EXPECT_DOUBLE_EQ(music.GetSongVolume(0), v);
        EXPECT_TRUE(music.IsMusicPlaying(0));
    }
    // This update takes the last step from 0.25 to 0, and the song stops with it.
    music.UpdateMusic();
    EXPECT_DOUBLE_EQ(music.GetSongVolume(0), 0.0);
    EXPECT_FALSE(music.IsMusicPlaying(0));
    EXPECT_TRUE(IsSilent(Mix(1000)));
}

// The game's track change: every song fades out and stops, the next fades in
// from where it was, and a song still playing fades back up from its level.
TEST_F(MusicPlayerTest, TrackChangeFadesOutAllAndInOne) {
    folder.CopyFixture("music_stereo_44100.ogg", "music/other.ogg");
    ASSERT_TRUE(music.LoadMusic(1, "music/other.ogg"));
    music.PlayMusic(0, 0, true);
    // Has to come before the fade-in of song 1. It applies to all songs, so called afterwards it
    // would turn that fade round as well.
    music.FadeOutAllMusic(0.5);
    music.FadeInMusic(1, -1, 0.5, true);
    music.UpdateMusic();
    EXPECT_DOUBLE_EQ(music.GetSongVolume(0), 0.5);
    EXPECT_DOUBLE_EQ(music.GetSongVolume(1), 0.5);
    music.FadeInMusic(0, -1, 0.25, true);
    // Reversing the fade keeps the level reached, so there is no jump to 0; two steps of 0.25 then
    // lead from 0.5 to 1.
    EXPECT_DOUBLE_EQ(music.GetSongVolume(0), 0.5);
    music.UpdateMusic();
    music.UpdateMusic();
    EXPECT_DOUBLE_EQ(music.GetSongVolume(0), 1.0);
    EXPECT_TRUE(music.IsMusicPlaying(0));
    EXPECT_TRUE(music.IsMusicPlaying(1));
    // A fade-in without a speed is at full volume at once.
    music.FadeOutAllMusic(0);
    EXPECT_FALSE(music.IsMusicPlaying(0));
    music.FadeInMusic(1, -1, 0, false);
    EXPECT_DOUBLE_EQ(music.GetSongVolume(1), 1.0);
}

TEST_F(MusicPlayerTest, MusicVolumeIsApartFromTheEffects) {
    plat::SoundManager sounds(plat::AudioOutputKind::None);
    folder.Write("dc.wav", ConstantWav(100, 10000));
    ASSERT_TRUE(sounds.LoadSoundAt(1, "dc"));
    plat::MusicPlayer shared(sounds.GetMixer());
    ASSERT_TRUE(shared.LoadMusic(3, "music/song.ogg"));
    shared.SetMusicVolume(0.5);
    sounds.SetVolume(0.25);
    EXPECT_DOUBLE_EQ(shared.GetMusicVolume(), 0.5);
    shared.PlayMusic(3);
    std::vector<int16_t> out(4000 * 2);
    sounds.GetMixer()->Mix(out.data(), 4000);
    // The effects volume of 0.25 must not touch the music. With both applied the factor would be
    // 0.125.
    EXPECT_NEAR(Rms(out, 0, 4000, 0), 0.5 * Rms(reference, 0, 4000, 0), 2.0);
    shared.StopMusic(3);
    sounds.GetSoundInstance(1)->Play(false, true);
    sounds.GetMixer()->Mix(out.data(), 10);
    // The effect is a constant 10000, and 10000 * 0.25 = 2500. The song was stopped first because
    // its samples would be added to this one.
    EXPECT_EQ(out[0], 2500);
}

TEST_F(MusicPlayerTest, MissingAndDamagedMusicFailClearly) {
    folder.Write("music/bad.ogg", std::vector<uint8_t>(500, 0x17));
    std::vector<uint8_t> cut = ReadBytes(FixturePath("music_stereo_44100.ogg"));
    // Cuts the file off inside the Vorbis headers. It still begins like a real one, so only the
    // path is expected in the message.
    cut.resize(100);
    folder.Write("music/cut.ogg", cut);
    struct Case {
        const char* path;
        const char* errorPart;
    };
    const Case cases[] = {
        {"music/none.ogg", "no such file"},
        {"music/bad.ogg", "not an Ogg Vorbis file"},
        {"music/cut.ogg", "music/cut.ogg"},
    };
    // Every load into id 5 fails, so the id stays unknown, which the calls with 5 further down
    // depend on.
    for (const Case& c : cases) {
        EXPECT_FALSE(music.LoadMusic(5, c.path)) << c.path;
        EXPECT_NE(music.GetLastError().find(c.errorPart), std::string::npos) << music.GetLastError();
    }
    // -1 is the id of music that failed to load: it never plays.
    EXPECT_FALSE(music.LoadMusic(-1, "music/song.ogg"));
    music.FadeInMusic(-1);
    EXPECT_FALSE(music.IsMusicPlaying(-1));
    // Unknown ids do nothing.
    music.PlayMusic(5);
    music.FadeInMusic(5);
    music.FadeOutMusic(5);
    EXPECT_FALSE(music.IsMusicPlaying(5));
    EXPECT_DOUBLE_EQ(music.GetSongVolume(5), 0.0);
    EXPECT_TRUE(IsSilent(Mix(100)));
}

TEST_F(MusicPlayerTest, UnloadOrReloadStopsTheSong) {
    music.PlayMusic(0, 0, true);
    music.UnloadMusic(0);
    EXPECT_FALSE(music.IsMusicPlaying(0));
    EXPECT_TRUE(IsSilent(Mix(100)));
    ASSERT_TRUE(music.LoadMusic(0, "music/song.ogg"));
    music.PlayMusic(0, 0, true);
    ASSERT_TRUE(music.LoadMusic(0, "music/song.ogg"));
    EXPECT_FALSE(music.IsMusicPlaying(0));
    // Loading over a playing song must also take the old one out of the mixer, and the new one
    // joins only when it is played, so no source is left.
    EXPECT_EQ(mixer->GetSourceCount(), 0u);
}
