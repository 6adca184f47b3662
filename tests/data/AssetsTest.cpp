/*
 * Checks how the asset, constant and font readers turn XML into global name tables and loader
 * calls. A test writes a property file into the temporary game folder, builds Assets, Constants or
 * Fonts, then compares the tables with what the fake loader recorded. The flag given to Assets
 * picks the pass: true loads the intro and persistent groups and counts the game group, false
 * loads the game group. Constants must be built after Assets, because its sound and music values
 * are looked up by name.
 */
#include "data/Assets.h"
#include "data/Constants.h"
#include "data/Fonts.h"
#include "data/NameTables.h"
#include "data/DataTestSupport.h"
#include "data/FakeAssetLoader.h"

#include <gtest/gtest.h>

namespace {

// Building mFolder redirects game paths into a fresh folder before the test body runs, so a test
// only has to write its XML before it constructs a reader.
class AssetFiles : public ::testing::Test {
protected:
    // Runs while mLoader still exists, which both free calls need. The live counters turn a leak
    // into a failure of the test that caused it, so a test may end with assets still loaded.
    void TearDown() override {
        FreeAllAssets(&mLoader);
        FreeAllFonts(&mLoader);
        EXPECT_EQ(mLoader.mLiveImages, 0);
        EXPECT_EQ(mLoader.mLiveFonts, 0);
        EXPECT_TRUE(mLoader.mSoundsInUse.empty());
        // These tables outlive the fixture, so an entry left in one would still be found by the
        // next test in the same process.
        gInts.Clear();
        gDoubles.Clear();
        gColors.Clear();
        gVoices.Clear();
        gDynamicImages.Clear();
    }
    TempGameFolder mFolder;
    FakeAssetLoader mLoader;
};

} // namespace

TEST_F(AssetFiles, GroupsPassesCountsAndSteps) {
    mFolder.WriteProperty("assets.xml", R"(<assets>
  <image name="early" path="images"/>
  <intro/><sound name="jingle" path="sounds"/>
  <persistent><image name="Dialog" path="images"/><soundloop name="hum" path="sounds"/></persistent>
  <game/>
  <image name="ground0" path="images" cols="5"/>
  <image name="pool" path="images/dynamic"/>
  <sound name="click" path="sounds"/>
  <music name="track1" path="music"/>
  <widget name="odd" path="x"/>
</assets>)");

    Assets first(true, &mLoader);
    EXPECT_EQ(first.mCount, 4); // ground0, click, track1, odd; not the dynamic image
    // Counting reports no progress. The total of 4 matches the four steps that the second pass
    // makes.
    EXPECT_EQ(mLoader.mSteps, 0);
    EXPECT_NE(gImages.Get("early"), nullptr);
    EXPECT_NE(gImages.Get("Dialog"), nullptr);
    EXPECT_GT(gSounds.Get("jingle"), 0);
    EXPECT_GT(gSounds.Get("hum"), 0);
    EXPECT_FALSE(gImages.Contains("ground0"));
    EXPECT_EQ(gIntroImages, std::vector<std::string>{"early"});
    EXPECT_EQ(gIntroSounds, std::vector<std::string>{"jingle"});
    EXPECT_EQ(mLoader.CountCalls("image "), 2);
    EXPECT_EQ(mLoader.CountCalls("sound "), 2); // a soundloop loads like a sound
    // Both groups are named in one batch, images first and then sounds, before the first item
    // loads.
    EXPECT_EQ(mLoader.mCalls.front(), "ahead images/early images/Dialog");
    EXPECT_EQ(mLoader.mCalls[1], "sounds ahead sounds/jingle sounds/hum");

    // Dropping the first pass's log lets the exact sequence and the counts below describe the
    // second pass alone.
    mLoader.mCalls.clear();
    Assets second(false, &mLoader);
    // The unknown widget loads nothing yet still makes a step, hence the two steps in a row before
    // the end; skipping it would leave progress at 3 of 4.
    EXPECT_EQ(mLoader.mSteps, 4);
    // The pass's images and sounds are named ahead; each item then loads and
    // counts one step in the file's order.
    EXPECT_EQ(mLoader.mCalls, (std::vector<std::string>{"ahead images/ground0", "sounds ahead sounds/click",
                                                         "image images/ground0", "step",
                                                         "sound 3 sounds/click", "step", "music 0 music/track1.ogg",
                                                         "step", "step", "end ahead"}));
    EXPECT_EQ(mLoader.CountCalls("image "), 1); // intro and persistent are not loaded again
    EXPECT_EQ(FakeAssetLoader::Of(gImages.Get("ground0"))->mColumns, 5);
    EXPECT_EQ(FakeAssetLoader::Of(gImages.Get("ground0"))->mPath, "images/ground0");
    EXPECT_GT(gSounds.Get("click"), 0);
    // Track ids start at 0, which is also what an inserting lookup gives an absent name, so the
    // logged load checked next is the real proof.
    EXPECT_EQ(gMusic.Get("track1"), 0);
    EXPECT_EQ(mLoader.CountCalls("music 0 music/track1.ogg"), 1);
    // A dynamic image is kept as a request with its joined path and is not loaded, so it adds no
    // step and no count.
    ImageRequest pool;
    ASSERT_TRUE(gDynamicImages.Find("pool", pool));
    EXPECT_EQ(pool.mPath, "images/dynamic/pool");
    EXPECT_FALSE(gImages.Contains("pool"));

    // Only names gathered from the intro group go. Dialog was loaded in the same pass but belongs
    // to the persistent group.
    FreeIntroAssets(&mLoader);
    EXPECT_FALSE(gImages.Contains("early"));
    EXPECT_FALSE(gSounds.Contains("jingle"));
    EXPECT_TRUE(gImages.Contains("Dialog"));
    EXPECT_TRUE(gIntroImages.empty());
    EXPECT_EQ(mLoader.CountCalls("delete images/early"), 1);
}

// The images sit in the intro group so that a single first pass loads them, and the flags that
// reach SetImageLayout can be read back from the tokens.
TEST_F(AssetFiles, ImageRequestAttributes) {
    mFolder.WriteProperty("assets.xml", R"(<assets><intro/>
  <image name="a" path="p" cols="4" rows="2" format="A8R8G8B8" use64x64="true" minsubdivide="1"/>
  <image name="b" path="p" format="A4R4G4B4" use128x128="true" premultiply="false"/>
  <image name="c" path="p" cols="0" rows="-3" format="R5G6B5" use64x64="1"/>
  <image name="d"/>
</assets>)");
    Assets assets(true, &mLoader);
    FakeImage* a = FakeAssetLoader::Of(gImages.Get("a"));
    EXPECT_EQ(a->mColumns, 4);
    EXPECT_EQ(a->mRows, 2);
    // The expected flags leave out the 64x64 one although use64x64 is "true" here; image c, which
    // writes "1", gets it.
    EXPECT_EQ(a->mFlags, TextureFlagKeep8888 | TextureFlagMinSubdivide);
    EXPECT_TRUE(a->mPremultiply);
    FakeImage* b = FakeAssetLoader::Of(gImages.Get("b"));
    EXPECT_EQ(b->mFlags, TextureFlagAllow4444 | TextureFlagUse128x128);
    EXPECT_FALSE(b->mPremultiply);
    FakeImage* c = FakeAssetLoader::Of(gImages.Get("c"));
    // R5G6B5 adds no flag of its own, unlike the two formats above.
    EXPECT_EQ(c->mFlags, TextureFlagUse64x64);
    EXPECT_EQ(c->mColumns, 1); // a zero or negative cel count falls back to 1
    EXPECT_EQ(c->mRows, 1);
    // Path and name are joined with a slash even when the path attribute is absent.
    EXPECT_EQ(FakeAssetLoader::Of(gImages.Get("d"))->mPath, "/d");
}

// Failed items keep their names in the tables, with null for an image and -1 for a sound or track,
// so a failure differs from a name that was not defined.
TEST_F(AssetFiles, FailedLoadsAndMusicIds) {
    mLoader.mMissingFiles = {"images/gone", "sounds/gone", "music/first.ogg"};
    mFolder.WriteProperty("assets.xml", R"(<assets><game/>
  <image name="gone" path="images"/><sound name="gone" path="sounds"/>
  <music name="first" path="music"/><music name="second" path="music"/>
  <music name="second" path="music"/><music name="third" path="music"/>
</assets>)");
    Assets assets(false, &mLoader);
    EXPECT_TRUE(gImages.Contains("gone"));
    EXPECT_EQ(gImages.Get("gone"), nullptr);
    EXPECT_EQ(gSounds.Get("gone"), -1);
    EXPECT_EQ(gMusic.Get("first"), -1); // the failed track still takes id 0
    // A repeated name takes a fresh id, so the next track does not share it.
    EXPECT_EQ(gMusic.Get("second"), 2);
    // Ids follow the order of the music elements: first takes 0, the two entries named second take
    // 1 and 2, and third takes 3.
    EXPECT_EQ(gMusic.Get("third"), 3);
}

TEST_F(AssetFiles, RepeatedNamesDoNotLeak) {
    mFolder.WriteProperty("assets.xml", R"(<assets><persistent/>
  <image name="x" path="one"/><sound name="s" path="one"/>
  <image name="x" path="two"/><sound name="s" path="two"/>
</assets>)");
    Assets assets(true, &mLoader);
    // The later definition wins the name, while the earlier image must still be remembered
    // somewhere so that it can be freed.
    EXPECT_EQ(FakeAssetLoader::Of(gImages.Get("x"))->mPath, "two/x");
    EXPECT_EQ(mLoader.mLiveImages, 2); // the first stays alive until everything is freed
    // TearDown checks that FreeAllAssets deletes both images and releases both sounds.
}

// Freeing the intro goes by name, so it must notice that a name now belongs to another group;
// otherwise it would delete the persistent image and sound.
TEST_F(AssetFiles, IntroNamesTakenByALaterGroupStayLoaded) {
    mFolder.WriteProperty("assets.xml", R"(<assets><intro/>
  <image name="x" path="intro"/><sound name="s" path="intro"/>
  <persistent/><image name="x" path="kept"/><sound name="s" path="kept"/>
</assets>)");
    Assets assets(true, &mLoader);
    // Taken before the intro is freed, to show afterwards that the name still has the same id and
    // that the id is still in use.
    const int sound = gSounds.Get("s");
    FreeIntroAssets(&mLoader);
    ASSERT_TRUE(gImages.Contains("x"));
    EXPECT_EQ(FakeAssetLoader::Of(gImages.Get("x"))->mPath, "kept/x");
    EXPECT_EQ(mLoader.CountCalls("delete kept/x"), 0);
    EXPECT_EQ(gSounds.Get("s"), sound);
    EXPECT_TRUE(mLoader.mSoundsInUse.count(sound));
    // TearDown checks that the replaced intro items are freed with the rest.
}

TEST_F(AssetFiles, GetOrLoadImageStoresEvenAFailure) {
    mLoader.mMissingFiles = {"fonts/missing"};
    Image* glyphs = GetOrLoadImage("glyphs", "fonts/glyphs", &mLoader);
    ASSERT_NE(glyphs, nullptr);
    // A name that already has an image wins over the path: the second path is ignored and no load
    // is logged.
    EXPECT_EQ(GetOrLoadImage("glyphs", "fonts/other", &mLoader), glyphs);
    EXPECT_EQ(FakeAssetLoader::Of(glyphs)->mColumns, 1);
    EXPECT_TRUE(FakeAssetLoader::Of(glyphs)->mPremultiply);
    EXPECT_EQ(GetOrLoadImage("m", "fonts/missing", &mLoader), nullptr);
    EXPECT_TRUE(gImages.Contains("m"));
    EXPECT_EQ(GetOrLoadImage("m", "fonts/missing", &mLoader), nullptr);
    // One load for glyphs plus two for the missing file gives 3.
    EXPECT_EQ(mLoader.CountCalls("image "), 3); // a failed name is tried again
}

TEST_F(AssetFiles, PickRandomMusic) {
    mLoader.mMissingFiles = {"music/track_bad.ogg"};
    mFolder.WriteProperty("assets.xml", R"(<assets><game/>
  <music name="track_b" path="music"/><music name="track_a" path="music"/>
  <music name="title" path="music"/><music name="track_bad" path="music"/>
</assets>)");
    Assets assets(false, &mLoader);
    // Name order: track_a (1), track_b (0); the failed track is not music.
    mLoader.mNextRandom = 0;
    EXPECT_EQ(PickRandomMusic("track", &mLoader), 1);
    mLoader.mNextRandom = 1;
    EXPECT_EQ(PickRandomMusic("track", &mLoader), 0);
    // With both loaded "track" ids playing there is no candidate left, and the result is -1, as
    // for a prefix that matches nothing.
    mLoader.mMusicPlaying = {0, 1};
    EXPECT_EQ(PickRandomMusic("track", &mLoader), -1);
    EXPECT_EQ(PickRandomMusic("none", &mLoader), -1);
    gMusic.Get("track_lookup"); // an inserting lookup adds a name with id 0
    mLoader.mMusicPlaying = {0};
    mLoader.mNextRandom = 1;
    // Id 0 is playing, which rules out track_b and the looked-up name alike and leaves track_a
    // with id 1.
    EXPECT_EQ(PickRandomMusic("track", &mLoader), 1);
}

TEST_F(AssetFiles, Constants) {
    mFolder.WriteProperty("assets.xml", R"(<assets><persistent/>
  <sound name="click" path="s"/><music name="track1" path="m"/></assets>)");
    mFolder.WriteProperty("constants.xml", R"(<constants>
  <int tag="logging" value="0x10"/><int tag="half" value="7.9"/>
  <double tag="speed" value="0.1"/><double tag="bad" value="1e3"/>
  <color tag="gold" red="255" green="200"/>
  <color tag="glass" red="1" green="2" blue="3" alpha="40"/>
  <sound tag="click_id" value="click"/><sound tag="nothing_id" value="nothing"/>
  <music tag="title_music" value="track1"/><music tag="lost_music" value="lost"/>
  <voice tag="v" value="click"/>
  <int value="3"/>
</constants>)");
    // Loads click and track1 first, so that the constants naming them find real ids.
    Assets assets(true, &mLoader);
    Constants constants;
    EXPECT_EQ(gInts.Get("logging"), 16);
    // A fraction is cut off, not rounded: 7.9 gives 7.
    EXPECT_EQ(gInts.Get("half"), 7);
    // The value passes through float precision, so comparing with a plain 0.1 would fail.
    EXPECT_EQ(gDoubles.Get("speed"), double(0.1f));
    // Exponent notation is not accepted, and the constant reads 0 instead of 1000.
    EXPECT_EQ(gDoubles.Get("bad"), 0.0);
    // A missing colour channel defaults to 0, but a missing alpha to 255, which is opaque.
    EXPECT_EQ(gColors.Get("gold"), Color(255, 200, 0, 255));
    EXPECT_EQ(gColors.Get("glass"), Color(1, 2, 3, 40));
    EXPECT_EQ(gInts.Get("click_id"), gSounds.Get("click"));
    EXPECT_EQ(gInts.Get("nothing_id"), 0);
    EXPECT_EQ(gInts.Get("title_music"), 0);
    // An undefined name reads 0, like the first track, and enters the table.
    EXPECT_EQ(gInts.Get("lost_music"), 0);
    // Starts at -1 so that a 0 afterwards must have come from the table.
    int lost = -1;
    EXPECT_TRUE(gMusic.Find("lost", lost));
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(gInts.Get("v"), 0);
    EXPECT_EQ(gInts.Get(""), 3);
}

TEST_F(AssetFiles, Fonts) {
    mLoader.mMissingFiles = {"fonts/broken.txt"};
    mFolder.WriteProperty("fonts.xml", R"(<fonts>
  <font name="medium_light" face="DejaVu Sans" size="14" bold="1" shadow="true"/>
  <font name="big" path="big.txt" line-spacing-offset="-2" red="10" green="20" blue="30" alpha="40"/>
  <font name="broken" path="broken.txt"/>
  <font name="medium_light" face="DejaVu Serif" size="12" italics="true" underline="1"/>
  <other/>
</fonts>)");
    Fonts count(true, &mLoader);
    // Counts the four font elements, including the broken and the repeated one, but not the
    // unknown element.
    EXPECT_EQ(count.mCount, 4);
    EXPECT_EQ(mLoader.mLiveFonts, 0);
    EXPECT_EQ(mLoader.mSteps, 0);

    Fonts fonts(false, &mLoader);
    // One root, four fonts and one unknown element make 6, so steps and mCount differ here, unlike
    // for assets.
    EXPECT_EQ(mLoader.mSteps, 6); // every start element, the root included
    FakeFont* standard = FakeAssetLoader::Of(gFonts.Get(""));
    ASSERT_NE(standard, nullptr);
    // The default copy was taken from the first medium_light and is not remade when that name is
    // defined again.
    EXPECT_EQ(standard->mSource, "sys:DejaVu Sans");
    EXPECT_TRUE(standard->mBold && standard->mShadow);
    EXPECT_EQ(standard->mColor, Color(255, 255, 255, 255));
    FakeFont* replaced = FakeAssetLoader::Of(gFonts.Get("medium_light"));
    EXPECT_EQ(replaced->mSource, "sys:DejaVu Serif");
    EXPECT_NE(replaced, standard);
    EXPECT_TRUE(replaced->mItalic && replaced->mUnderline && !replaced->mBold);
    FakeFont* big = FakeAssetLoader::Of(gFonts.Get("big"));
    EXPECT_EQ(big->mSource, "fonts/big.txt");
    EXPECT_EQ(big->mLineSpacingOffset, -2);
    EXPECT_EQ(big->mColor, Color(10, 20, 30, 40));
    EXPECT_EQ(gFonts.Get("broken"), nullptr);
    // The broken font returned null and so adds nothing to the live count.
    EXPECT_EQ(mLoader.mLiveFonts, 4); // two, the default copy and the replaced one

    FreeAllFonts(&mLoader);
    EXPECT_EQ(mLoader.mLiveFonts, 0);
    EXPECT_EQ(gFonts.Size(), 0u);
}
