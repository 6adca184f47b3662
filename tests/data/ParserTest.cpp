/*
 * Checks the layer the data readers share: the number and text helpers, the Parser callbacks with
 * their error reports, and the global name tables. A recording subclass of Parser is fed documents
 * from memory or from a temporary folder, and its events and attribute values are compared in
 * document order. The name tables are shared by the whole process, so tests that touch them clear
 * them at the end, even after mere lookups, because Get inserts a missing name.
 */
#include "data/NameTables.h"
#include "data/Parser.h"
#include "data/DataTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Records what the handlers see, and the attribute getters on "v" elements.
class RecordingParser : public Parser {
public:
    // One string per event, in order: "<" marks a start, ">" an end and "'" a text.
    std::vector<std::string> mSeen;
    // This list and the two below get one entry per "v" element, so equal indexes belong to the
    // same element.
    std::vector<bool> mBools;
    std::vector<bool> mBoolsOr;
    std::vector<int> mInts;

    void StartElement(const std::string& name) override {
        mSeen.push_back("<" + name);
        if (name == "v") {
            mBools.push_back(GetBoolAttribute("b"));
            mBoolsOr.push_back(GetBoolAttributeOr("b", true));
            mInts.push_back(GetIntAttribute("i", -5));
        }
        // Stored while parsing goes on, so a test can see that entries ahead of a syntax error
        // survive it.
        if (name == "entry") gInts.Set(GetAttribute("tag"), GetIntAttribute("value"));
    }
    void EndElement(const std::string& name) override { mSeen.push_back(">" + name); }
    void ElementText(const std::string& text) override { mSeen.push_back("'" + text); }
};

} // namespace

// The text has to be a number as a whole: "12a" and " 5" give 0, not their digits. A fraction is
// accepted and cut, so "7.9" gives 7.
TEST(ParseIntText, FrameworkNumberRules) {
    struct Case { const char* text; int value; };
    const Case cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"-12", -12}, {"7.9", 7}, {"12a", 0}, {"", 0}, {"007", 7},
        {"1x2", 0}, {"-0x10", -16}, {"0x", 0}, {"-", 0}, {" 5", 0}, {"+5", 0}, {"0xFFFFFFFF", -1},
        // Overlong numbers wrap to 32 bits rather than overflow.
        {"4294967297", 1}, {"2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseIntText(c.text), c.value) << c.text;
}

TEST(ParseDoubleText, SinglePrecisionAndStrictSyntax) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"0.5", 0.5}, {"0.1", double(0.1f)}, {"-2.25", -2.25}, {"3", 3.0}, {"1e3", 0.0},
        {"", 0.0}, {"-", 0.0}, {"1.5x", 0.0}, {"0x10", 0.0}, {"2.", 2.0},
    };
    // Exact comparison works because 0.5 and -2.25 have exact binary forms and 0.1 is expected in
    // its float rounding.
    for (const auto& c : cases) EXPECT_EQ(ParseDoubleText(c.text), c.value) << c.text;
    EXPECT_NEAR(ParseDoubleText("0.1"), 0.100000001490116, 1e-15);
}

TEST(ReplaceAll, GoesOnBehindTheInsertedText) {
    EXPECT_EQ(ReplaceAll("a[br]b[br]", "[br]", "\n"), "a\nb\n");
    // Searching the inserted text again would find a new "a" each time and never end.
    EXPECT_EQ(ReplaceAll("a", "a", "aa"), "aa");
    // The match at the start becomes "b"; the single "a" left over is too short for another.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("hi [player]!", "[player]", "Ann"), "hi Ann!");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(Parser, HandlersAndAttributeGetters) {
    RecordingParser parser;
    ParseResult result = parser.LoadFromMemory(
        "<r>\n <v b=\"true\" i=\"0x10\"/><v b=\"1\"/><v b=\"TRUE\"/><v b=\"yes\"/><v b=\"2\"/><v/>\n"
        " <t>Fish &amp; Chips</t>\n</r>",
        "mem.xml");
    EXPECT_EQ(result, ParseResult::Read);
    EXPECT_EQ(parser.mBools, (std::vector<bool>{true, true, false, false, false, false}));
    // The fallback applies to a missing attribute, as on the sixth element. "yes" and "2" are
    // present, so they read as false.
    EXPECT_EQ(parser.mBoolsOr, (std::vector<bool>{true, true, false, false, false, true}));
    EXPECT_EQ(parser.mInts, (std::vector<int>{16, -5, -5, -5, -5, -5}));
    std::vector<std::string> tail(parser.mSeen.end() - 4, parser.mSeen.end());
    // The entity arrives resolved and the text in one piece, and the line break between the last
    // two end tags makes no event.
    EXPECT_EQ(tail, (std::vector<std::string>{"<t", "'Fish & Chips", ">t", ">r"}));
}

TEST(Parser, SyntaxErrorIsReportedOnceAndKeepsEarlierEntries) {
    TempGameFolder folder;
    folder.WriteProperty("x.xml", "<c>\n<entry tag=\"early\" value=\"4\"/>\n<open>\n<entry tag=\"x\" value=\"1\">\n</c>");
    ErrorCapture errors;
    RecordingParser parser;
    EXPECT_EQ(parser.Load("x.xml"), ParseResult::Failed);
    ASSERT_EQ(errors.Messages().size(), 1u);
    const std::string& message = errors.Messages()[0];
    EXPECT_TRUE(message.ends_with(" on Line 5 in File 'properties/x.xml'")) << message;
    // Something must stand before the suffix: the description of the error itself.
    EXPECT_GT(message.size(), std::string(" on Line 5 in File 'properties/x.xml'").size());
    EXPECT_EQ(gInts.Get("early"), 4);
    gInts.Clear();
}

TEST(Parser, MissingFileIsSkippedSilently) {
    TempGameFolder folder;
    ErrorCapture errors;
    RecordingParser parser;
    EXPECT_EQ(parser.Load("none.xml"), ParseResult::Missing);
    EXPECT_EQ(parser.LoadFromAbsolutePath((folder.Path() / "none.xml").string()), ParseResult::Missing);
    EXPECT_TRUE(parser.mSeen.empty());
    EXPECT_TRUE(errors.Messages().empty());
}

TEST(NameTables, InsertingLookupsGiveTheDefaults) {
    EXPECT_EQ(gImages.Get("no-such-image"), nullptr);
    // This has to follow the Get, which is what inserts the name.
    EXPECT_TRUE(gImages.Contains("no-such-image"));
    EXPECT_EQ(gSounds.Get("no-such-sound"), 0);
    EXPECT_TRUE(gSounds.Contains("no-such-sound"));
    EXPECT_EQ(gInts.Get("no-such-int"), 0);
    EXPECT_EQ(gDoubles.Get("no-such-double"), 0.0);
    EXPECT_EQ(gColors.Get("no-such-color"), Color(0, 0, 0, 255));
    EXPECT_EQ(LookupString("no-such-key"), "");
    EXPECT_TRUE(gStrings.Contains("no-such-key"));
    EXPECT_EQ(gFonts.Get("no-such-font"), nullptr);

    // Find inserts nothing on a miss and leaves the output alone; 7 differs from the default 0, so
    // an overwrite would show.
    int found = 7;
    EXPECT_FALSE(gInts.Find("still-missing", found));
    EXPECT_EQ(found, 7);
    EXPECT_FALSE(gInts.Contains("still-missing"));

    gImages.Clear();
    gSounds.Clear();
    gInts.Clear();
    gDoubles.Clear();
    gColors.Clear();
    gStrings.Clear();
    gFonts.Clear();
}

TEST(NameTables, LookupsWhileAnotherThreadInserts) {
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        for (int i = 0; i < 20000; ++i) gInts.Set("k" + std::to_string(i), i);
        stop = true;
    });
    int misses = 0;
    while (!stop)
        for (int i = 0; i < 100; ++i)
            if (gInts.Get("probe" + std::to_string(i % 7)) != 0) ++misses;
    // The thread must be joined before its last entry is checked and before its object is
    // destroyed.
    loader.join();
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(gInts.Get("k19999"), 19999);
    gInts.Clear();
}
