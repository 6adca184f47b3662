// The text form of "add": the picture's size and place from the wrapped
// text, the frame margins, anchors and drawing into another widget.
#include "AnimatorFixture.h"

#include "anim/ScriptImages.h"
#include "data/NameTables.h"
#include "display/Font.h"
#include "widgets/NumericalTextWidget.h"

#include "TestImages.h"

namespace {

// Every character 6 pixels wide; lines 10 high.
class FixedFont : public Font {
public:
    FixedFont() {
        mHeight = 10;
        mAscent = 8;
    }
    // Counts bytes, so one width per visible character holds for plain ASCII text only. An empty
    // text measures 0.
    int StringWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    int CharWidthKerned(char, char) override { return 6; }
    void DrawString(Graphics*, int, int, const std::string&, const Color&, const FRect&) override {}
    Font* Duplicate() override { return new FixedFont(*this); }
};

class TextWordsTest : public AnimatorTest {
protected:
    TextWordsTest() {
        // The table keeps a pointer to a member of this fixture, so the entry must not outlive it.
        gFonts.Set("anim_fixed", &mFont);
        gStrings.Set("anim_greeting", "Hello [player]");
        // The name replaces [player] in the greeting, which makes "Hello Ann", 9 characters to
        // measure.
        SetScriptPlayerNameSource([] { return std::string("Ann"); });
    }
    ~TextWordsTest() override {
        // Done in the destructor's body, while mFont still exists; members are destroyed after it.
        gFonts.Set("anim_fixed", nullptr);
        SetScriptPlayerNameSource(nullptr);
        // The names are cleared before the pictures are deleted, so the table holds no pointer to
        // a freed picture.
        for (const auto& name : mPieces) gImages.Set(name, nullptr);
        for (Image* image : mImages) DeleteTestImage(image);
    }
    // An id without a widget makes at() throw, which fails the test instead of handing back null.
    DynamicWidget* Created(const char* id) { return mAnimator.mWidgetsById.at(id); }
    // Registers nine opaque white squares, a column letter then a row letter after the prefix:
    // "anim_box_lt" to "anim_box_rb". The pictures and names are noted for the destructor.
    void FramePieces(const std::string& prefix, int size) {
        for (const char* column : {"l", "c", "r"})
            for (const char* row : {"t", "c", "b"}) {
                std::string name = prefix + "_" + column + row;
                mImages.push_back(CreateFilledImage(size, size, 0xFFFFFFFF));
                gImages.Set(name, mImages.back());
                mPieces.push_back(name);
            }
    }
    FixedFont mFont;
    std::vector<Image*> mImages;
    std::vector<std::string> mPieces;
};

TEST_F(TextWordsTest, PictureShrinksToTheText) {
    LoadScripts(R"(<animation name="t">
        <add text="anim_greeting" font="anim_fixed" id="plain" x="100" y="50"/>
        <add text="abc" lookup="false" font="anim_fixed" id="padded" padding-bottom="6" x="100" y="50"
             align="center" valign="bottom"/>
        <add image="none" text="abc" id="picture"/>
        </animation>)");
    Start("t");
    DynamicWidget* plain = Created("plain");
    // "Hello Ann": 9 characters of 6 plus the 8 pixel margin; one line plus 8.
    EXPECT_EQ(plain->mWidth, 62);
    EXPECT_EQ(plain->mHeight, 18);
    EXPECT_EQ(plain->mX, 100);
    EXPECT_EQ(plain->mY, 46); // the top margin's half above y
    EXPECT_TRUE(plain->OwnsImage());
    DynamicWidget* padded = Created("padded");
    // "abc" is 18 wide plus the margin of 8. The extra bottom padding adds to the height alone: 10
    // + 8 + 6 = 24.
    EXPECT_EQ(padded->mWidth, 26);
    EXPECT_EQ(padded->mHeight, 24);
    // Centring moves the picture left by half its width of 26, to 87.
    EXPECT_EQ(padded->mX, 100 - 13);
    // The bottom edge is set on y = 50, which gives 26, and half the margin then lifts it to 22.
    EXPECT_EQ(padded->mY, 50 - 24 - 4);
    EXPECT_EQ(Created("picture")->mImage, nullptr); // the image form wins
}

TEST_F(TextWordsTest, FrameMarginsComeFromThePieces) {
    FramePieces("anim_box", 5);
    LoadScripts(R"(<animation name="t"><add textbox="anim_box" text="abcd" lookup="false" font="anim_fixed"
        id="boxed" x="0" y="0"/></animation>)");
    Start("t");
    DynamicWidget* boxed = Created("boxed");
    // Four characters make 24, and the 5 pixel pieces add 5 on each side in place of the plain
    // margin of 8.
    EXPECT_EQ(boxed->mWidth, 24 + 10);
    EXPECT_EQ(boxed->mHeight, 10 + 10);
    // Unlike plain text, a framed one is not lifted by half a margin.
    EXPECT_EQ(boxed->mY, 0);
}

TEST_F(TextWordsTest, DrawingIntoASharedPictureCopiesItFirst) {
    Image* shared = CreateFilledImage(40, 20, 0xFF000000);
    // From here the fixture deletes the picture, and mPieces below gets its name cleared first.
    mImages.push_back(shared);
    gImages.Set("anim_shared", shared);
    mPieces.push_back("anim_shared");
    LoadScripts(R"(<animation name="t"><add image="anim_shared" id="w"/>
        <add text="x" lookup="false" font="anim_fixed" to="w"/><add text="y" lookup="false" font="anim_fixed" to="w"/>
        </animation>)");
    Start("t");
    DynamicWidget* w = Created("w");
    // Another pointer shows that the widget left the table's picture and now has one of its own,
    // which it must free.
    EXPECT_NE(w->mImage, shared);
    EXPECT_TRUE(w->OwnsImage());
    EXPECT_EQ(TestPixel(shared, 0, 0), 0xFF000000u);
    EXPECT_EQ(mAnimator.mWidgetsById.size(), 1u); // no widget made
}

TEST_F(TextWordsTest, UnknownFontGivesNoFontAndNothingIsMeasured) {
    // The present default font is set aside and put back after Start; otherwise the table would go
    // on pointing at mFont once the fixture is gone.
    Font* previous = nullptr;
    gFonts.Find("", previous);
    gFonts.Set("", &mFont);
    LoadScripts(R"(<animation name="t">
        <add text="abc" lookup="false" font="anim_no_such_font" id="text"/>
        <add template="%d" lookup="false" font="anim_no_such_font" id="counter"/>
        <add text="abc" lookup="false" id="default"/>
        </animation>)");
    Start("t");
    gFonts.Set("", previous);
    // Only the margins: the missing font measures and draws nothing.
    EXPECT_EQ(Created("text")->mWidth, 8);
    EXPECT_EQ(Created("text")->mHeight, 8);
    // A counter has no margin added, so without a font its height is 0 and not 8.
    EXPECT_EQ(Created("counter")->mHeight, 0);
    // Starts as a real font, so the null checked below must have been written by Find. The unknown
    // name counts as found, with no font behind it.
    Font* missing = &mFont;
    EXPECT_TRUE(gFonts.Find("anim_no_such_font", missing));
    EXPECT_EQ(missing, nullptr);
    // No font named at all: the default font under the empty name.
    EXPECT_EQ(Created("default")->mWidth, 3 * 6 + 8);
}

} // namespace
