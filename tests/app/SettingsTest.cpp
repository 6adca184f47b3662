// The settings layer and the player's stored settings.
#include "ShellTestSupport.h"

#include <cstdio>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    TestApp mApp;
    plat::SettingsStore& Store() { return *mApp.mStore; }
    // The app's own key with SOFTWARE in front, the full path it uses in the store. The tests read
    // and write there directly, so reading and writing settings are each checked without the
    // other.
    const std::string kKey = "SOFTWARE\\Tevrin\\ShellTest";
};

TEST_F(SettingsTest, VolumesRoundTripAsHundredths) {
    Store().WriteInteger(kKey, "MusicVolume", 57);
    mApp.ReadSettings();
    // 57 is a telling value: 0.57 * 100 in doubles comes out just below 57, so plain truncation
    // would store 56.
    EXPECT_DOUBLE_EQ(mApp.mMusicVolume, 0.57);
    mApp.WriteSettings();
    int stored = 0;
    ASSERT_TRUE(Store().ReadInteger(kKey, "MusicVolume", stored));
    EXPECT_EQ(stored, 57);
    // 0.999 must be stored as 99, so a volume isn't rounded up to the nearest hundredth either.
    mApp.mSfxVolume = 0.999;
    mApp.WriteSettings();
    ASSERT_TRUE(Store().ReadInteger(kKey, "SfxVolume", stored));
    EXPECT_EQ(stored, 99);
}

TEST_F(SettingsTest, EverySettingIsReadAndWrittenBack) {
    // ScreenMode is the reverse of mWindowed: 0 means windowed and 1 full screen.
    Store().WriteInteger(kKey, "ScreenMode", 0);
    Store().WriteInteger(kKey, "PreferredX", 33);
    Store().WriteInteger(kKey, "PreferredY", -7);
    Store().WriteInteger(kKey, "CustomCursors", 1);
    Store().WriteInteger(kKey, "WaitForVSync", 1);
    mApp.mWindowed = false;
    mApp.ReadSettings();
    EXPECT_TRUE(mApp.mSettingsRead);
    EXPECT_TRUE(mApp.mWindowed);
    EXPECT_EQ(mApp.mPreferredX, 33);
    EXPECT_EQ(mApp.mPreferredY, -7);
    EXPECT_TRUE(mApp.mCustomCursorsEnabled);
    EXPECT_TRUE(mApp.mWaitForVSync);
    int v = 0;
    // InProgress brackets a session: ReadSettings stores 1 and WriteSettings puts it back to 0.
    ASSERT_TRUE(Store().ReadInteger(kKey, "InProgress", v));
    EXPECT_EQ(v, 1);

    // The member is changed after reading, so the 1 expected below can only come from the app and
    // not from the 0 stored above.
    mApp.mWindowed = false;
    mApp.WriteSettings();
    std::pair<const char*, int> expected[] = {{"ScreenMode", 1}, {"PreferredX", 33}, {"PreferredY", -7},
                                              {"CustomCursors", 1}, {"InProgress", 0}, {"WaitForVSync", 1}};
    for (auto& [name, value] : expected) {
        ASSERT_TRUE(Store().ReadInteger(kKey, name, v)) << name;
        EXPECT_EQ(v, value) << name;
    }
    EXPECT_FALSE(mApp.mSettingsWriteFailed);
}

TEST_F(SettingsTest, StoredMuteLeavesOutTheAutomaticPart) {
    // The stored value is what remains without the automatic mutes: 2 - 1 gives 1, while 1 - 1
    // gives 0 although the sound is muted at that moment.
    struct {
        int muteCount, autoMuteCount, stored;
    } cases[] = {{1, 0, 1}, {2, 1, 1}, {1, 1, 0}, {0, 0, 0}};
    for (auto& c : cases) {
        mApp.mMuteCount = c.muteCount;
        mApp.mAutoMuteCount = c.autoMuteCount;
        mApp.WriteSettings();
        // Starting from -1 keeps a value that was never read apart from both expected results.
        int v = -1;
        ASSERT_TRUE(Store().ReadInteger(kKey, "Muted", v));
        EXPECT_EQ(v, c.stored) << c.muteCount << "/" << c.autoMuteCount;
    }
}

TEST_F(SettingsTest, OutOfRangeValuesAreClamped) {
    Store().WriteInteger(kKey, "MusicVolume", 150);
    Store().WriteInteger(kKey, "SfxVolume", -20);
    Store().WriteInteger(kKey, "Muted", 5);
    mApp.ReadSettings();
    EXPECT_DOUBLE_EQ(mApp.mMusicVolume, 1.0);
    EXPECT_DOUBLE_EQ(mApp.mSfxVolume, 0.0);
    EXPECT_EQ(mApp.mMuteCount, 1);
    // The second read takes the count from 1 to 0, so reading sets the mute count and doesn't add
    // to it.
    Store().WriteInteger(kKey, "Muted", -3);
    mApp.ReadSettings();
    EXPECT_EQ(mApp.mMuteCount, 0);
}

TEST_F(SettingsTest, AValueOfAnotherTypeKeepsTheDefault) {
    // The text "0" would mean windowed if it were converted. The value is ignored instead and
    // mWindowed stays false.
    Store().WriteString(kKey, "ScreenMode", "0");
    mApp.mWindowed = false;
    mApp.ReadSettings();
    EXPECT_FALSE(mApp.mWindowed);
    int v = 0;
    EXPECT_FALSE(mApp.RegistryReadInteger("ScreenMode", v));
}

TEST_F(SettingsTest, SubKeysAreMadeAndStringsLimitedTo1023Bytes) {
    ASSERT_TRUE(mApp.RegistryWriteString("Test3D\\RuntimeError", "Present: lost"));
    // A second store opened on the same file shows that the write has reached the disk and not
    // just the first store's memory.
    plat::SettingsStore again(Store().FilePath());
    std::string text;
    ASSERT_TRUE(again.ReadString(kKey + "\\Test3D", "RuntimeError", text));
    EXPECT_EQ(text, "Present: lost");

    ASSERT_TRUE(mApp.RegistryWriteString("Long", std::string(1023, 'x')));
    EXPECT_TRUE(mApp.RegistryReadString("Long", text));
    EXPECT_EQ(text.size(), 1023u);
    // The limit applies on reading: 1024 bytes are written without complaint, but the read refuses
    // them and leaves the caller's text alone.
    ASSERT_TRUE(mApp.RegistryWriteString("Long", std::string(1024, 'x')));
    text = "kept";
    EXPECT_FALSE(mApp.RegistryReadString("Long", text));
    EXPECT_EQ(text, "kept");
}

TEST_F(SettingsTest, AnEmptyKeyReadsAndWritesNothing) {
    mApp.mRegistryKey.clear();
    // The value is planted directly under SOFTWARE, where a key without a name of its own would
    // lead. The volume must stay at its default of 0.85 and not become 0.10.
    Store().WriteInteger("SOFTWARE", "MusicVolume", 10);
    EXPECT_FALSE(mApp.RegistryWriteInteger("MusicVolume", 5));
    int v = 0;
    EXPECT_FALSE(mApp.RegistryReadInteger("MusicVolume", v));
    mApp.ReadSettings();
    EXPECT_TRUE(mApp.mSettingsRead);
    EXPECT_DOUBLE_EQ(mApp.mMusicVolume, 0.85);
}

TEST_F(SettingsTest, ScreensaverModeWritesNothing) {
    mApp.mScreensaverMode = true;
    // Outside the saver this call would store InProgress, so reading has to hold back its write as
    // well.
    mApp.ReadSettings();
    mApp.WriteSettings();
    int v = 0;
    EXPECT_FALSE(Store().ReadInteger(kKey, "InProgress", v));
    EXPECT_FALSE(Store().ReadInteger(kKey, "MusicVolume", v));
}

TEST_F(SettingsTest, AFailedWriteIsReported) {
    // The store's folder is a plain file: nothing can be written there.
    std::string blocker = mApp.mFolder / "blocker";
    FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    plat::SettingsStore unwritable(blocker + "/settings");
    // Only the pointer is swapped; TestApp keeps owning its regular store in mStore.
    mApp.mSettingsStore = &unwritable;
    EXPECT_FALSE(mApp.RegistryWriteInteger("MusicVolume", 60));
    mApp.WriteSettings();
    EXPECT_TRUE(mApp.mSettingsWriteFailed);
    // The pointer must be put back before the local store goes out of scope, because the app
    // outlives it. The flag describes the latest WriteSettings, so a successful one clears it.
    mApp.mSettingsStore = mApp.mStore.get();
    mApp.WriteSettings();
    EXPECT_FALSE(mApp.mSettingsWriteFailed);
}

} // namespace
