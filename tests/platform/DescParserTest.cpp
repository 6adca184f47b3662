/*
 * Checks the parser for text commands that end in semicolons, with nested lists, quotes, comments
 * and named defines. LoadDescriptorText splits the text and passes each command to HandleCommand,
 * whose result decides whether loading goes on. The recording subclass keeps what it was given and
 * stores defines, which the later value and list lookups use. Unreadable text marks the parser as
 * aborted, whereas a refusal by the handler only stops the load.
 */
#include "platform/DescParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/StringUtil.h"

namespace {

// Records every command as text with its line; refuses the word "STOP".
class RecordingParser : public plat::DescParser {
public:
    struct Seen {
        std::string params;
        std::string text;
        int line;
    };
    bool HandleCommand(const plat::ListDataElement& params) override {
        // Text and line belong to the command being handled, so they are copied now, before the
        // parser moves on.
        mSeen.push_back({ElementToText(&params), GetCurrentCommandText(), GetCurrentLineNum()});
        // The casts rely on the first parameter being a single word; the parser rejects a list in
        // that place before it calls the handler.
        if (plat::StringToUpper(static_cast<const plat::SingleDataElement*>(params[0])->mString) == "DEF") {
            // The parameters are only lent to the handler, so the define gets its own copy of the
            // value.
            SetDefine(static_cast<const plat::SingleDataElement*>(params[1])->mString, params[2]->Clone());
        }
        return static_cast<const plat::SingleDataElement*>(params[0])->mString != "STOP";
    }
    std::vector<Seen> mSeen;
};

} // namespace

TEST(DescParser, SplitsCommandsAndValues) {
    struct Case {
        const char* text;
        std::vector<std::string> commands;
    };
    // Empty commands between semicolons vanish, the last command needs no semicolon, and # starts
    // a comment only at the start of a line: in "A 1 # 2;" it is an ordinary word.
    const Case cases[] = {
        {"A 1 2;B x,y", {"(A, 1, 2)", "(B, x, y)"}},
        {"# comment ; not a command\n  # indented comment\nA 1;", {"(A, 1)"}},
        {"A (1, (2 3), ()) \"x;y\" 'p q' a\\;b;", {"(A, (1, (2, 3), ()), \"x;y\", 'p q', a\\;b)"}},
        {"A \"it\\\"s\";;  ;B", {"(A, \"it\\\"s\")", "(B)"}},
        {"A 1 # 2;\n", {"(A, 1, #, 2)"}},
        {"A (1,\n# skipped line\n 2);", {"(A, (1, 2))"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        RecordingParser p;
        EXPECT_TRUE(p.LoadDescriptorText(c.text)) << c.text;
        std::vector<std::string> got;
        for (const auto& s : p.mSeen) got.push_back(s.params);
        EXPECT_EQ(got, c.commands) << c.text;
    }
}

TEST(DescParser, CommandTextAndLineNumbers) {
    RecordingParser p;
    ASSERT_TRUE(p.LoadDescriptorText("# head\n\nFirst 1;\nSecond (a,\n  b)  ;Third"));
    ASSERT_EQ(p.mSeen.size(), 3u);
    EXPECT_EQ(p.mSeen[0].line, 3);
    EXPECT_EQ(p.mSeen[0].text, "First 1");
    EXPECT_EQ(p.mSeen[1].line, 4);
    EXPECT_EQ(p.mSeen[1].text, "Second (a,\n  b)");
    EXPECT_EQ(p.mSeen[2].line, 5);
    EXPECT_FALSE(p.HasCurrentCommand());
}

TEST(DescParser, UnreadableTextEndsTheLoad) {
    const char* cases[] = {
        "A 1;\nB \"open;\nC 2;",  // unterminated quote
        "A 1;\nB (1, 2;\nC 2;",   // list closed by ';'
        "A 1;\nB (1, 2",          // list open at the end
        "A 1;\nB 1);\nC 2;",      // stray ')'
        "A 1;\n(B) 1;\nC 2;",     // list as the command word
    };
    for (const char* text : cases) {
        RecordingParser p;
        EXPECT_FALSE(p.LoadDescriptorText(text)) << text;
        EXPECT_TRUE(p.IsAborted()) << text;
        // Commands before the fault have already been handled, so exactly "A 1" is recorded and
        // nothing after it.
        ASSERT_EQ(p.mSeen.size(), 1u) << text;
    }
    RecordingParser refused;
    EXPECT_FALSE(refused.LoadDescriptorText("A;STOP;C;"));
    EXPECT_FALSE(refused.IsAborted());
    // STOP is recorded before it is refused, and C is never reached.
    EXPECT_EQ(refused.mSeen.size(), 2u);
    EXPECT_EQ(refused.GetCurrentCommandText(), "STOP");
}

TEST(DescParser, ValuesDefinesAndLists) {
    RecordingParser p;
    ASSERT_TRUE(p.LoadDescriptorText("Def Name 'quoted \\'x\\'';Def Nums (1, 2);Def Word plain;"));
    plat::SingleDataElement name("name"), quoted("\"a b\\\"c\""), unknown("other"), number("-5");
    std::string s;
    ASSERT_TRUE(p.GetStringValue(&name, s));
    EXPECT_EQ(s, "quoted 'x'");
    ASSERT_TRUE(p.GetStringValue(&quoted, s));
    EXPECT_EQ(s, "a b\"c");
    ASSERT_TRUE(p.GetStringValue(&unknown, s));
    EXPECT_EQ(s, "other");
    plat::SingleDataElement nums("nums");
    // The name stands for a list, which has no string value.
    EXPECT_FALSE(p.GetStringValue(&nums, s));

    std::vector<int> ints;
    // The define was written "Nums": names match whatever their case.
    ASSERT_TRUE(p.GetIntList(&nums, ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 2}));

    plat::ListDataElement mixed;
    mixed.Add(std::make_unique<plat::SingleDataElement>("3"));
    mixed.Add(std::make_unique<plat::SingleDataElement>("'x'"));
    mixed.Add(std::make_unique<plat::SingleDataElement>("0x10"));
    std::vector<bool> ok;
    EXPECT_FALSE(p.GetIntList(&mixed, ints, &ok));
    // An item that can't be read keeps its place as 0, so values and flags stay in step with the
    // list; 0x10 is read as hexadecimal.
    EXPECT_EQ(ints, (std::vector<int>{3, 0, 16}));
    EXPECT_EQ(ok, (std::vector<bool>{true, false, true}));
    std::vector<double> doubles;
    plat::ListDataElement huge;
    huge.Add(std::make_unique<plat::SingleDataElement>("0.5"));
    huge.Add(std::make_unique<plat::SingleDataElement>("1e999"));
    // 1e999 is beyond the range of a double and counts as unreadable.
    EXPECT_FALSE(p.GetDoubleList(&huge, doubles, &ok));
    EXPECT_EQ(ok, (std::vector<bool>{true, false}));
    // Failed value lookups only return false; an unknown name in ResolveList, below, also aborts
    // the parser.
    EXPECT_FALSE(p.IsAborted());

    plat::ListDataElement named, resolved;
    named.Add(std::make_unique<plat::SingleDataElement>("NUMS"));
    named.Add(std::make_unique<plat::SingleDataElement>("word"));
    ASSERT_TRUE(p.ResolveList(named, resolved));
    EXPECT_EQ(plat::DescParser::ElementToText(&resolved), "((1, 2), plain)");
    named.Add(std::make_unique<plat::SingleDataElement>("missing"));
    EXPECT_FALSE(p.ResolveList(named, resolved));
    EXPECT_TRUE(p.IsAborted());
}
