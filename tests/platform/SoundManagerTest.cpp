/*
 * Tests the path from a sound file in the game folder to mixed output: a file is loaded at an id,
 * instances of it are requested and played, and the mixer adds them into stereo frames. With
 * output kind None the tests pull frames themselves, so playback time is the number of frames
 * asked for and samples can be compared exactly. The Silent and Device kinds advance on their own,
 * so those tests poll with a deadline. An instance played without auto-release lasts until Release
 * or until the manager is destroyed.
 */
#include "platform/AudioMixer.h"
#include "platform/SoundInstance.h"
#include "platform/SoundManager.h"

#include "platform/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using plat::AudioOutputKind;
using plat::SoundInstance;
using plat::SoundManager;
using namespace soundtest;

namespace {

// Each test gets a fresh folder and manager, so ids start at 1 and no instance carries over. Mix
// is the clock here: Mix(100) moves playing sounds on by 100 output frames.
class SoundManagerTest : public ::testing::Test {
protected:
    // Loads a file written into the game folder at the next free id.
    int Load(const std::string& name, const std::vector<uint8_t>& bytes) {
        folder.Write(name, bytes);
        int id = sounds.GetFreeSoundId();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns int. A failed load is reported and the id still
        // handed back.
        EXPECT_TRUE(sounds.LoadSoundAt(id, name)) << sounds.GetLastError();
        return id;
    }
    std::vector<int16_t> Mix(size_t frames) {
        std::vector<int16_t> out(frames * 2);
        sounds.GetMixer()->Mix(out.data(), frames);
        return out;
    }

    // Declared before the manager, so it is destroyed after it and the files outlive every load.
    TempGameFolder folder;
    SoundManager sounds{AudioOutputKind::None};
};

// first and count are in frames, two samples each. The caller must keep first + count within the
// buffer, as nothing is checked here; a count of 0 gives true.
bool AllFrames(const std::vector<int16_t>& out, size_t first, size_t count, int left, int right) {
    for (size_t i = first; i < first + count; ++i)
        if (out[2 * i] != left || out[2 * i + 1] != right) return false;
    return true;
}

} // namespace

TEST_F(SoundManagerTest, IdsStartAtOneAndZeroIsNeverASound) {
    EXPECT_EQ(sounds.GetFreeSoundId(), 1);
    EXPECT_EQ(sounds.GetSoundInstance(0), nullptr);
    EXPECT_EQ(sounds.GetSoundInstance(-1), nullptr);
    EXPECT_FALSE(sounds.LoadSoundAt(0, "x.wav"));
    folder.Write("a.wav", ConstantWav(10, 100));
    // The same id is tried with a missing file above and with a real one here, so it is the id
    // that is refused.
    EXPECT_FALSE(sounds.LoadSoundAt(0, "a.wav"));
    EXPECT_FALSE(sounds.LoadSoundAt(SoundManager::kMaxSounds + 1, "a.wav"));
    EXPECT_EQ(sounds.GetSoundInstance(0), nullptr);

    for (int i = 1; i <= SoundManager::kMaxSounds; ++i) {
        int id = sounds.GetFreeSoundId();
        ASSERT_EQ(id, i);
        ASSERT_TRUE(sounds.LoadSoundAt(id, "a"));
    }
    EXPECT_EQ(sounds.GetFreeSoundId(), -1);
    EXPECT_EQ(sounds.GetNumSounds(), SoundManager::kMaxSounds);
    // With the table full, one release must make exactly that id free again and leave its
    // neighbour loaded.
    sounds.ReleaseSound(7);
    EXPECT_EQ(sounds.GetSoundInstance(7), nullptr);
    EXPECT_EQ(sounds.GetFreeSoundId(), 7);
    EXPECT_NE(sounds.GetSoundInstance(8), nullptr);
}

TEST_F(SoundManagerTest, MissingAndDamagedFilesFailClearlyAndLeaveTheIdFree) {
    folder.Write("broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    folder.Write("broken.ogg", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 9, 9, 9});
    folder.Write("junk.ogg", std::vector<uint8_t>(300, 0x55));
    struct Case {
        const char* path;
        const char* errorPart;
    };
    const Case cases[] = {
        {"nothing", "tried .ogg and .wav"},
        {"nothing.wav", "no such file"},
        {"broken.wav", "WAVE"},
        {"broken", "broken.ogg"}, // the .ogg is tried first, and is damaged
        {"junk.ogg", "not a WAVE or Ogg Vorbis file"},
    };
    // Every case loads at id 1, which works only because each failure leaves that id empty for the
    // next.
    for (const Case& c : cases) {
        EXPECT_FALSE(sounds.LoadSoundAt(1, c.path)) << c.path;
        EXPECT_NE(sounds.GetLastError().find(c.errorPart), std::string::npos) << sounds.GetLastError();
        EXPECT_EQ(sounds.GetSoundInstance(1), nullptr) << c.path;
        EXPECT_EQ(sounds.GetFreeSoundId(), 1);
    }
}

TEST_F(SoundManagerTest, PathWithoutExtensionTriesOggThenWav) {
    folder.Write("sounds/click.wav", ConstantWav(4, 1000));
    // The path uses a backslash although the file was written with a forward slash; both must find
    // it.
    ASSERT_TRUE(sounds.LoadSoundAt(1, "sounds\\click")) << sounds.GetLastError();
    sounds.GetSoundInstance(1)->Play(false, true);
    EXPECT_TRUE(AllFrames(Mix(4), 0, 4, 1000, 1000));

    folder.CopyFixture("tone_mono_22050.ogg", "sounds/click.ogg");
    // Loads over the occupied id 1. Both click.wav and click.ogg exist now, and the tone heard
    // below shows that the .ogg won and replaced the old sound.
    ASSERT_TRUE(sounds.LoadSoundAt(1, "sounds/click")) << sounds.GetLastError();
    SoundInstance* tone = sounds.GetSoundInstance(1);
    tone->Play(false, false);
    // 5512 frames at 22050 Hz last 11024 to 11025 frames at 44100 Hz.
    std::vector<int16_t> out = Mix(11000);
    EXPECT_GT(Rms(out, 1000, 9000, 0), 8000);
    EXPECT_TRUE(tone->IsPlaying());
    // 11000 frames stop just short of the end; 100 more pass it. The instance was played without
    // auto-release, so the pointer is still valid for IsPlaying and must be released by hand.
    Mix(100);
    EXPECT_FALSE(tone->IsPlaying());
    tone->Release();
}

TEST_F(SoundManagerTest, VolumePanAndMasterScaleTheOutput) {
    int id = Load("dc.wav", ConstantWav(64, 10000));
    struct Case {
        double volume;
        int pan;
        double effects;
        double master;
        int left, right;
    };
    // The three volumes multiply: 0.5 * 0.5 * 0.5 of 10000 is 1250. Pan is in hundredths of a
    // decibel and only lowers the far side, by 10^(-pan / 2000): 600 gives 0.5012, so 5012. A
    // positive pan lowers the left.
    const Case cases[] = {
        {1.0, 0, 1.0, 1.0, 10000, 10000},
        {0.5, 0, 1.0, 1.0, 5000, 5000},
        {1.0, 0, 0.25, 1.0, 2500, 2500},
        {1.0, 0, 1.0, 0.5, 5000, 5000},
        {0.5, 0, 0.5, 0.5, 1250, 1250},
        {1.0, 2000, 1.0, 1.0, 1000, 10000},   // 20 dB lower on the left
        {1.0, -2000, 1.0, 1.0, 10000, 1000},
        {1.0, 600, 1.0, 1.0, 5012, 10000},    // 6 dB
        {1.0, 10000, 1.0, 1.0, 0, 10000},     // 100 dB: silent
        {1.0, 30000, 1.0, 1.0, 0, 10000},     // clamped to full right
        {2.0, 0, 1.0, 1.0, 10000, 10000},     // volumes stop at 1
        {-1.0, 0, 1.0, 1.0, 0, 0},
    };
    for (const Case& c : cases) {
        sounds.SetVolume(c.effects);
        sounds.SetMasterVolume(c.master);
        SoundInstance* s = sounds.GetSoundInstance(id);
        s->SetVolume(c.volume);
        s->SetPan(c.pan);
        s->Play(false, true);
        // The sound is 64 frames long, so this plays it out and nothing leaks into the next case.
        std::vector<int16_t> out = Mix(64);
        EXPECT_NEAR(out[0], c.left, 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], c.right, 1) << c.volume << " " << c.pan;
        // The gain must hold from the first frame on, with no fade-in.
        EXPECT_TRUE(AllFrames(out, 1, 63, out[0], out[1]));
    }
    // The master volume leaves the effects volume alone.
    sounds.SetVolume(0.85);
    sounds.SetMasterVolume(0.5);
    EXPECT_DOUBLE_EQ(sounds.GetVolume(), 0.85);
    EXPECT_DOUBLE_EQ(sounds.GetMasterVolume(), 0.5);
}

TEST_F(SoundManagerTest, EffectsVolumeReachesSoundsAlreadyPlaying) {
    int id = Load("dc.wav", ConstantWav(200, 8000));
    sounds.GetSoundInstance(id)->Play(false, true);
    EXPECT_EQ(Mix(100)[0], 8000);
    // Set on the manager, not on the instance, while 100 of the 200 frames are still to come.
    sounds.SetVolume(0.0);
    EXPECT_TRUE(AllFrames(Mix(100), 0, 100, 0, 0));
}

TEST_F(SoundManagerTest, LoudSoundsSaturateInsteadOfWrapping) {
    int up = Load("up.wav", ConstantWav(16, 30000));
    int down = Load("down.wav", ConstantWav(16, -30000));
    // Three sounds at once: up + down + up gives 30000, up + down + down gives -30000. Opposite
    // signs must cancel in the sum. Each Mix(16) uses up the 16-frame sounds before the next
    // round.
    for (int i = 0; i < 2; ++i) {
        sounds.GetSoundInstance(up)->Play(false, true);
        sounds.GetSoundInstance(down)->Play(false, true);
        sounds.GetSoundInstance(i == 0 ? up : down)->Play(false, true);
        EXPECT_TRUE(AllFrames(Mix(16), 0, 16, i == 0 ? 30000 : -30000, i == 0 ? 30000 : -30000));
    }
    sounds.GetSoundInstance(up)->Play(false, true);
    sounds.GetSoundInstance(up)->Play(false, true);
    // The sum is 60000. Cut to 16 bits it would wrap to -5536, a loud click, so it must stop at
    // 32767.
    EXPECT_TRUE(AllFrames(Mix(16), 0, 16, 32767, 32767));
    sounds.GetSoundInstance(down)->Play(false, true);
    sounds.GetSoundInstance(down)->Play(false, true);
    EXPECT_TRUE(AllFrames(Mix(16), 0, 16, -32768, -32768));
}

TEST_F(SoundManagerTest, PitchAndSourceRateChangeThePlaybackRate) {
    // A ramp: frame i holds 10 i on the left and -10 i on the right.
    std::vector<int16_t> ramp;
    for (int i = 0; i < 100; ++i) ramp.insert(ramp.end(), {int16_t(10 * i), int16_t(-10 * i)});
    int at44 = Load("ramp44.wav", MakeWav16(2, 44100, ramp));
    int at22 = Load("ramp22.wav", MakeWav16(2, 22050, ramp));
    struct Case {
        int id;
        double pitch;
        // Pitch times source rate over 44100: at22 with pitch 2.0 gives 2.0 * 22050 / 44100 = 1.0.
        double sourceStep; // source frames per output frame
        // At step 0.5 the last source frame, 99, is reached at output frame 198, which makes 199
        // frames and not 200.
        size_t length;     // output frames until the end
    };
    const Case cases[] = {
        {at44, 1.0, 1.0, 100},
        {at44, 2.0, 2.0, 50},
        {at44, 0.5, 0.5, 199},
        {at22, 1.0, 0.5, 199},
        {at22, 2.0, 1.0, 100},
    };
    for (const Case& c : cases) {
        SoundInstance* s = sounds.GetSoundInstance(c.id);
        s->SetPitch(c.pitch);
        s->Play(false, false);
        std::vector<int16_t> out = Mix(250);
        for (size_t k = 0; k < c.length; ++k) {
            // Positions between two source frames must be interpolated: at step 0.5, output frame
            // 1 lies halfway between 0 and 10, so 5 is expected.
            double expected = 10 * k * c.sourceStep;
            ASSERT_NEAR(out[2 * k], expected, 1) << c.pitch << " frame " << k;
            ASSERT_NEAR(out[2 * k + 1], -expected, 1) << c.pitch << " frame " << k;
        }
        // Frame c.length itself is left open. At step 0.5 it sits at source position 99.5, past
        // the last frame but before the end at 100.
        EXPECT_TRUE(AllFrames(out, c.length + 1, 250 - c.length - 1, 0, 0)) << c.pitch;
        EXPECT_FALSE(s->IsPlaying());
        s->Release();
    }
}

TEST_F(SoundManagerTest, LoopsRepeatUntilStopped) {
    std::vector<int16_t> pattern{100, 100, 200, 200, 300, 300};
    int id = Load("loop.wav", MakeWav16(2, 44100, pattern));
    SoundInstance* loop = sounds.GetSoundInstance(id);
    loop->Play(true, false);
    EXPECT_TRUE(loop->IsLooping());
    std::vector<int16_t> out = Mix(10);
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(out[2 * k], 100 * (1 + int(k % 3))) << k;
    EXPECT_TRUE(loop->IsPlaying());
    loop->Stop();
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_TRUE(AllFrames(Mix(10), 0, 10, 0, 0));
    // Playing again starts over.
    loop->Play(true, false);
    // The ten frames above stopped after the first frame of the fourth round, so resuming would
    // give 200. Getting 100 shows a restart.
    EXPECT_EQ(Mix(1)[0], 100);
    // Releasing an instance that is still looping must silence it and free it at once.
    loop->Release();
    EXPECT_TRUE(AllFrames(Mix(10), 0, 10, 0, 0));
    EXPECT_EQ(sounds.GetNumInstances(), 0);
}

TEST_F(SoundManagerTest, AutoReleasedInstancesAreFreedWhenDone) {
    int id = Load("short.wav", ConstantWav(50, 1000));
    sounds.GetSoundInstance(id)->Play(false, true);
    SoundInstance* kept = sounds.GetSoundInstance(id);
    kept->Play(false, false);
    SoundInstance* idle = sounds.GetSoundInstance(id);
    EXPECT_EQ(sounds.GetNumInstances(), 3);
    // 20 of 50 frames are done here, and the next call brings it to 60, past the end. The idle
    // instance was never played but counts all the same.
    Mix(20);
    EXPECT_EQ(sounds.GetNumInstances(), 3);
    Mix(40);
    // The auto-release one is gone; the others stay until released.
    EXPECT_EQ(sounds.GetNumInstances(), 2);
    EXPECT_FALSE(kept->IsPlaying());
    kept->Release();
    idle->Release();
    EXPECT_EQ(sounds.GetNumInstances(), 0);
    // A released sound's instances play on to their end.
    sounds.GetSoundInstance(id)->Play(false, true);
    // The samples must outlive their id: the instance started just before still has all 50 frames
    // to play.
    sounds.ReleaseSound(id);
    EXPECT_TRUE(AllFrames(Mix(50), 0, 50, 1000, 1000));
    EXPECT_EQ(sounds.GetNumInstances(), 0);
}

TEST(SoundManagerOutput, InstancesLeftAtDestructionAreStopped) {
    TempGameFolder folder;
    folder.Write("loop.wav", ConstantWav(100, 500));
    std::shared_ptr<plat::AudioMixer> mixer;
    {
        SoundManager sounds(AudioOutputKind::None);
        ASSERT_TRUE(sounds.LoadSoundAt(1, "loop"));
        sounds.GetSoundInstance(1)->Play(true, false);
        sounds.GetSoundInstance(1)->Play(true, true);
        // The shared pointer keeps the mixer alive past the manager, so its source count can still
        // be read after the block. Loops never end by themselves, so a count of 0 must come from
        // the destructor.
        mixer = sounds.GetMixer();
        EXPECT_EQ(mixer->GetSourceCount(), 2u);
    }
    EXPECT_EQ(mixer->GetSourceCount(), 0u);
}

// Whatever output the machine has (the dummy driver in tests, or the silent
// fallback), playback advances in real time.
TEST(SoundManagerOutput, PlaybackAdvancesWithoutAnAudioDevice) {
    TempGameFolder folder;
    folder.Write("blip.wav", ConstantWav(2205, 1000)); // 50 ms
    for (AudioOutputKind kind : {AudioOutputKind::Silent, AudioOutputKind::Device}) {
        SoundManager sounds(kind);
        if (kind == AudioOutputKind::Silent) {
            EXPECT_FALSE(sounds.HasAudioDevice());
        }
        EXPECT_FALSE(sounds.GetOutputDescription().empty());
        ASSERT_TRUE(sounds.LoadSoundAt(1, "blip"));
        SoundInstance* blip = sounds.GetSoundInstance(1);
        blip->Play(false, false);
        // The deadline turns stalled playback into a failed check instead of a hang.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (blip->IsPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(blip->IsPlaying()) << sounds.GetOutputDescription();
        // The blip can only have ended once all of its 2205 frames were mixed.
        EXPECT_GE(sounds.GetMixer()->GetFramesMixed(), 2205u);
    }
}

// The game thread makes, plays and frees instances while the output mixes.
TEST(SoundManagerOutput, InstancesAreSafeAgainstTheAudioThread) {
    TempGameFolder folder;
    folder.Write("tick.wav", ConstantWav(300, 1000));
    SoundManager sounds(AudioOutputKind::Silent);
    ASSERT_TRUE(sounds.LoadSoundAt(1, "tick"));
    for (int i = 0; i < 2000; ++i) {
        SoundInstance* s = sounds.GetSoundInstance(1);
        s->SetPitch(1.0 + (i % 7) * 0.25);
        s->SetPan((i % 5) * 1000 - 2000);
        // Every third instance is released right after Play, often in the middle of playback. Half
        // of these loop and would never end without that Release.
        if (i % 3 == 0) {
            s->Play(i % 2 == 0, false);
            s->Release();
        } else {
            // The pointer is not used after this: an auto-released instance may finish and be
            // freed while this loop runs on.
            s->Play(false, true);
        }
        if (i % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sounds.GetNumInstances() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sounds.GetNumInstances(), 0);
}

// Sounds read ahead on helper threads load as they load without: the same
// samples at the same ids, the same error texts, in any order, also after
// the read-ahead ended or for a path never named to it.
TEST(SoundManagerReadAhead, LoadsTheSameSoundsAndErrorsAsWithout) {
    TempGameFolder folder;
    folder.Write("sounds/a.wav", ConstantWav(40, 1200));
    folder.Write("sounds/b.wav", ConstantWav(30, -700));
    folder.CopyFixture("tone_mono_22050.ogg", "sounds/tone.ogg");
    folder.Write("sounds/broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    const std::vector<std::string> paths = {"sounds/a", "sounds/tone", "sounds/missing", "sounds/broken.wav",
                                            "sounds/b.wav", "sounds/a"};
    struct Result {
        bool ok;
        std::string error;
        std::vector<int16_t> samples;
    };
    // Loads one sound and captures everything a caller could notice: the result, the error text
    // and the samples heard. Braced initializers run left to right, so GetLastError is read after
    // the load it belongs to.
    auto load = [](SoundManager& sounds, int id, const std::string& path) {
        Result r{sounds.LoadSoundAt(id, path), sounds.GetLastError(), {}};
        if (SoundInstance* s = r.ok ? sounds.GetSoundInstance(id) : nullptr) {
            s->Play(false, true);
            // 12000 frames cover the longest sound, the tone of about 11025, so each one ends here
            // and the next capture starts from silence.
            r.samples.resize(12000 * 2);
            sounds.GetMixer()->Mix(r.samples.data(), 12000);
        }
        return r;
    };
    SoundManager plain{AudioOutputKind::None};
    std::vector<Result> expected;
    for (size_t k = 0; k < paths.size(); ++k) expected.push_back(load(plain, int(k) + 1, paths[k]));
    ASSERT_TRUE(expected[0].ok && expected[1].ok && expected[4].ok);
    EXPECT_NE(expected[2].error.find("tried .ogg and .wav"), std::string::npos);
    EXPECT_NE(expected[3].error.find("WAVE"), std::string::npos);

    // Read in the order given, and with the last ones first.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "last first" : "in order");
        SoundManager sounds{AudioOutputKind::None};
        std::atomic<int> started{0};
        sounds.ReadAhead(paths, [&] { ++started; });
        for (size_t n = 0; n < paths.size(); ++n) {
            // The id follows the path's place in the list, not the load order, so both passes fill
            // the same ids. "sounds/a" is listed twice and must load at id 1 and at id 6.
            size_t k = reversed ? paths.size() - 1 - n : n;
            Result r = load(sounds, int(k) + 1, paths[k]);
            EXPECT_EQ(r.ok, expected[k].ok) << paths[k];
            if (!r.ok) {
                EXPECT_EQ(r.error, expected[k].error);
            }
            EXPECT_EQ(r.samples, expected[k].samples) << paths[k];
        }
        sounds.EndReadAhead();
        // Read-ahead has ended, so this load has to work without it and still give the same
        // samples.
        Result again = load(sounds, 9, "sounds/tone");
        EXPECT_EQ(again.samples, expected[1].samples);
        Result never = load(sounds, 10, "sounds/missing.wav");
        EXPECT_FALSE(never.ok);
        EXPECT_NE(never.error.find("no such file"), std::string::npos);
        // Named again and dropped unread: nothing is left waiting.
        sounds.ReadAhead(paths);
        sounds.EndReadAhead();
        // Ids 1, 2, 5 and 6 from the list plus 9. The failed loads at 3, 4 and 10 leave nothing
        // behind, nor does the second read-ahead.
        EXPECT_EQ(sounds.GetNumSounds(), 5);
    }
}
