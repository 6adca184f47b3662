// Reading steps, variables, conditions, blocks and loops.
#include "AnimatorFixture.h"

#include "data/NameTables.h"

namespace {

using ScriptLanguageTest = AnimatorTest;

// One script runs against changing texts of the same variable. A text is false here when it is
// empty, "false", or starts with 0 and reads as zero. "0x1" falls under the last rule since hex is
// not read, while "-0" and "no" are true.
TEST_F(ScriptLanguageTest, TruthOfVariableTexts) {
    struct Case {
        const char* text;
        bool truth;
    } cases[] = {{"no", true},     {"0.0", false}, {"0.5", true}, {"", false}, {"false", false},
                 {"00", false},    {"-0", true},   {"2", true},   {"0", false}, {"0.000000", false},
                 {"0x1", false}, {"1", true}};
    LoadScripts(R"(<animation name="t"><signal message="m" if="flag"/></animation>)");
    for (const Case& c : cases) {
        // The listener gathers signals over all runs, so each case has to start from an empty
        // list.
        mListener.mSignals.clear();
        mAnimator.SetStringVariable("flag", c.text);
        Start("t");
        EXPECT_EQ(Signals().size(), c.truth ? 1u : 0u) << '"' << c.text << '"';
    }
}

// A literal condition is stricter than a variable: 1 holds, but 2 and yes do not, while the
// variable many with the text 2 does. In the nested blocks the inner end-if must not end the
// skipping begun by the outer if. The pause hangs on an unset variable and is skipped, so the
// script finishes within Start.
TEST_F(ScriptLanguageTest, LiteralTruthAndIfBlocks) {
    LoadScripts(R"(<animation name="t">
        <pause time="5" if="flag"/>
        <if cond="1"><signal message="one"/></if><end-if/>
        <if cond="2"/><signal message="two"/><end-if/>
        <if cond="yes"/><signal message="yes"/><end-if/>
        <define many="2"/>
        <if cond="many"/><signal message="big"/><end-if/>
        <if cond="0"/><if cond="1"/><signal message="inner"/><end-if/><signal message="outer"/><end-if/>
        <signal message="after"/>
        <unless cond="many"/><signal message="unless"/><end-unless/>
        </animation>)");
    Start("t");
    EXPECT_EQ(Signals(), (std::vector<std::string>{"one", "big", "after"}));
    EXPECT_EQ(mAnimator.mFinished, 1);
}

// The score of 0.5 counts as true, so a condition is not cut down to a whole number first.
TEST_F(ScriptLanguageTest, VariablesReplaceValuesOneLevelDeepIncludingTheWord) {
    LoadScripts(R"(<animation name="t">
        <define wait="signal" greeting="hello" hello="deep"/>
        <wait message="greeting"/>
        <define score="0"/><if cond="score"/><signal message="zero"/><end-if/>
        <define score="0.5"/><if cond="score"/><signal message="half"/><end-if/>
        </animation>)");
    Start("t");
    // "wait" runs as signal; "message" reads the variable's text, once.
    EXPECT_EQ(Signals(), (std::vector<std::string>{"hello", "half"}));
}

// The words leave their results in variables, which are compared as text. Results of the decimal
// words carry six places, while comparisons and whole-number words give plain integers. Each
// result name is used by one word only, except score, whose two adds build on each other: unset
// counts as 0, then 10, then 20. That makes low false and keeps its signal silent.
TEST_F(ScriptLanguageTest, ArithmeticAndComparisons) {
    LoadScripts(R"(<animation name="t">
        <add name="score" value="10"/><add name="score" value="10"/>
        <less-than name="low" value1="score" value2="15"/>
        <if cond="low"/><signal message="low"/><end-if/>
        <subtract name="d" value1="7" value2="2.5"/>
        <multiply name="m" value1="d" value="2"/>
        <divide name="q" value1="1" value2="4"/>
        <divide name="inf" value1="1" value2="0"/>
        <mod name="r" value1="-7" value2="3"/>
        <mod name="r0" value1="7" value2="0"/>
        <mod name="rmin" value1="-2147483648" value2="-1"/>
        <int name="i1" value="3.9"/><int name="i2" value="-3.9"/>
        <sqrt name="s" value="16"/><abs name="a" value="-2.5"/>
        <dist name="h" x="3" y="4"/>
        <randint name="ri" min="5" max="5"/><randint name="rb" min="5" max="2"/>
        <rand name="rd" min="2" max="2"/>
        <equal-to name="e" value1="2" value2="2.0"/>
        <greater-than-or-equal-to name="ge" value2="1"/>
        <and name="and" value1="1" value2="0"/><or name="or" value1="0" value2="true"/>
        <xor name="xor" value1="1" value2="1"/><not name="not" value="0"/>
        <str-less-than name="sl" value1="apple" value2="b"/>
        <str-equal-to name="se" value1="Abc" value2="abc"/>
        <str-greater-than name="sg" value1="&#233;" value2="z"/>
        </animation>)");
    Start("t");
    EXPECT_TRUE(Signals().empty());
    // Some edges: mod takes the sign of the dividend, so -7 by 3 is -1, and a divisor of 0 gives
    // 0. The smallest int by -1 would overflow in plain C++ and is expected to be 0. The int word
    // cuts towards zero, and randint with max below min returns min.
    const std::pair<const char*, const char*> expected[] = {
        {"score", "20.000000"},
        {"low", "0"},
        {"d", "4.500000"},
        {"m", "9.000000"},
        {"q", "0.250000"},
        {"inf", "inf"},
        {"r", "-1"},
        {"r0", "0"},
        {"rmin", "0"},
        {"i1", "3"},
        {"i2", "-3"},
        {"s", "4.000000"},
        {"a", "2.500000"},
        {"h", "5.000000"},
        {"ri", "5"},
        {"rb", "5"},
        {"rd", "2.000000"},
        {"e", "1"},
        {"ge", "0"},
        {"and", "0"},
        {"or", "1"},
        {"xor", "0"},
        {"not", "1"},
        {"sl", "1"},
        {"se", "0"},
        {"sg", "1"}}; // bytes compare unsigned
    for (const auto& [name, value] : expected) EXPECT_EQ(Var(name), value) << name;
}

TEST_F(ScriptLanguageTest, ResultNameIsRawAndDefineCopiesVariables) {
    // If the result name were replaced like other values, the sum would land in a variable called
    // other. As a number the text reads as 0, so adding 1 gives 1.
    mAnimator.SetStringVariable("target", "other");
    LoadScripts(R"(<animation name="t">
        <add name="target" value="1"/>
        <define copy="target" id="ignored" tag2="x"/>
        </animation>)");
    Start("t");
    EXPECT_EQ(Var("target"), "1.000000");
    EXPECT_EQ(Var("copy"), "1.000000");
    EXPECT_EQ(Var("tag2"), "x");
    // The id attribute belongs to the step itself and does not become a variable, whereas tag2
    // does.
    EXPECT_FALSE(mAnimator.HasVariable("id"));
}

// Only the first conversion is filled in and the rest of the template stays as text, so "%s%s%n"
// with x gives "x%s%n". An inserted value is not read as a template again, as player shows. A
// conversion without a value gives empty text, and one with an oversized width is left as written.
TEST_F(ScriptLanguageTest, FormatIsRestrictedToOneConversion) {
    mAnimator.SetStringVariable("player", "%s%n%x");
    LoadScripts(R"(<animation name="t">
        <format name="a" template="%03d" int="7"/>
        <format name="b" template="%s%s%n" string="x"/>
        <format name="c" template="%d" string="12abc"/>
        <format name="d" template="%.2f left" double="2.5"/>
        <format name="e" template="Hi %s" string="player"/>
        <format name="f" template="%d"/>
        <format name="g" template="%99999d" int="1"/>
        </animation>)");
    Start("t");
    EXPECT_EQ(Var("a"), "007");
    EXPECT_EQ(Var("b"), "x%s%n");
    EXPECT_EQ(Var("c"), "12");
    EXPECT_EQ(Var("d"), "2.50 left");
    EXPECT_EQ(Var("e"), "Hi %s%n%x");
    EXPECT_EQ(Var("f"), "");
    EXPECT_EQ(Var("g"), "%99999d");
}

TEST_F(ScriptLanguageTest, LookupReadsConstantsAndTexts) {
    gInts.Set("anim_test_int", 42);
    gDoubles.Set("anim_test_double", 0.25);
    gStrings.Set("anim_test_text", "Hello");
    LoadScripts(R"(<animation name="t">
        <lookup name="i" int="anim_test_int"/><lookup name="d" double="anim_test_double"/>
        <lookup name="s" string="anim_test_text"/><lookup name="none" int="anim_test_missing"/>
        </animation>)");
    Start("t");
    EXPECT_EQ(Var("i"), "42");
    EXPECT_EQ(Var("d"), "0.250000");
    EXPECT_EQ(Var("s"), "Hello");
    // An unknown constant reads as 0 instead of leaving the variable unset.
    EXPECT_EQ(Var("none"), "0");
}

TEST_F(ScriptLanguageTest, AttributeReaders) {
    LoadScripts(R"(<animation name="t"><custom i=" -12x" d="-1.5e2z" n="inf" h="0x10" e="" v="num"
        red="0.5" alpha="0"/></animation>)");
    mAnimator.SetStringVariable("num", "3.7");
    bool checked = false;
    // The readers work on the step being run, so they are tried from inside the callback for
    // custom words. Returning false leaves the word to the animator.
    mAnimator.mCustom = [&](std::string& tag) {
        if (tag != "custom") return false;
        checked = true;
        // Leading blanks are skipped and reading stops at the first character that does not fit.
        // Words such as inf and hex digits are not taken as numbers and give 0.
        EXPECT_EQ(mAnimator.GetIntAttribute("i"), -12);
        EXPECT_EQ(mAnimator.GetDoubleAttribute("d"), -150.0);
        EXPECT_EQ(mAnimator.GetDoubleAttribute("n"), 0.0);
        EXPECT_EQ(mAnimator.GetDoubleAttribute("h"), 0.0);
        EXPECT_EQ(mAnimator.GetIntAttribute("v"), 3);
        EXPECT_EQ(mAnimator.GetDoubleAttribute("v"), 3.7);
        EXPECT_TRUE(mAnimator.HasAttribute("e"));
        // Present but empty counts as given, so the result is 0 and not the fallback of 9.
        EXPECT_EQ(mAnimator.GetIntAttributeOr("e", 9), 0);
        EXPECT_EQ(mAnimator.GetIntAttributeOr("absent", 9), 9);
        EXPECT_EQ(mAnimator.GetDoubleAttributeOr("absent", 0.5), 0.5);
        EXPECT_TRUE(mAnimator.GetBoolAttributeOr("absent", true));
        Color color = mAnimator.GetColorAttribute();
        // Half of 255 is cut to 127. Colour parts that are not given are full, and alpha 0 is
        // kept.
        EXPECT_EQ(color, Color(127, 255, 255, 0));
        EXPECT_EQ(mAnimator.GetWidgetAttribute("v"), nullptr);
        return false;
    };
    Start("t");
    // Without this the test would pass even if the callback had never been called.
    EXPECT_TRUE(checked);
}

// The four scripts count their passes in the same variable n. A loop without a count runs until
// break: n reaches 2 in the second pass, done becomes true and the signal after the loop follows.
// With continue, n still counts both passes but the signal below it is not sent.
TEST_F(ScriptLanguageTest, Loops) {
    LoadScripts(R"(<animation name="three"><start-loop count="3"/><add name="n" value="1"/><end-loop/></animation>
        <animation name="break"><start-loop/><add name="n" value="1"/>
            <greater-than-or-equal-to name="done" value1="n" value2="2"/>
            <break if="done"/><end-loop/><signal message="out"/></animation>
        <animation name="continue"><start-loop count="2"/><add name="n" value="1"/><continue/>
            <signal message="skipped"/><end-loop/><signal message="out"/></animation>
        <animation name="unless"><start-loop count="3"/><add name="n" value="1"/><end-loop unless="1"/>
            <signal message="out"/></animation>)");
    Start("three");
    EXPECT_EQ(Var("n"), "3.000000");
    EXPECT_TRUE(mAnimator.mLoopStack.empty());

    // This also drops the variables. If n were still 3, the next script would break in its first
    // pass at 4.
    mAnimator.RemoveCreatedWidgets(true);
    Start("break");
    EXPECT_EQ(Var("n"), "2.000000");
    EXPECT_EQ(Signals(), std::vector<std::string>{"out"});
    EXPECT_TRUE(mAnimator.mLoopStack.empty());

    mAnimator.RemoveCreatedWidgets(true);
    mListener.mSignals.clear();
    Start("continue");
    EXPECT_EQ(Var("n"), "2.000000");
    EXPECT_EQ(Signals(), std::vector<std::string>{"out"});

    mAnimator.RemoveCreatedWidgets(true);
    mListener.mSignals.clear();
    Start("unless");
    EXPECT_EQ(Var("n"), "1.000000"); // the end-loop is skipped, so no pass repeats
    EXPECT_EQ(Signals(), std::vector<std::string>{"out"});
}

// Nothing in this loop waits or breaks, so Start would not return without a limit. The script is
// ended, its name is logged, and the listener is not told that it finished.
TEST_F(ScriptLanguageTest, RunawayLoopIsStopped) {
    LoadScripts(R"(<animation name="t"><start-loop/><add name="n" value="1"/><end-loop/></animation>)");
    // Capturing has to begin before Start, because the message is written while Start runs.
    testing::internal::CaptureStderr();
    Start("t");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"t\""), std::string::npos);
    EXPECT_TRUE(mAnimator.IsFinished());
    EXPECT_EQ(mAnimator.mFinished, 0);
}

// Words that exist both for scripts and for widgets go by the id. When it names a widget, as w
// does, the script meaning is not applied: a stays unset, and neither blocked nor pair is
// signalled. An id without a widget is passed over, so b is defined and the wait-for does not hold
// up the script.
TEST_F(ScriptLanguageTest, GroupWordsFollowWhetherTheIdNamesAWidget) {
    AddWidget("w");
    LoadScripts(R"(<animation name="t">
        <define id="w" a="1"/>
        <define id="nobody" b="1"/>
        <wait-for id="nobody"/>
        <signal id="w" message="blocked"/>
        <signal id1="w" id2="w" message="pair"/>
        <signal message="free"/>
        </animation>)");
    Start("t");
    EXPECT_FALSE(mAnimator.HasVariable("a"));
    EXPECT_EQ(Var("b"), "1");
    EXPECT_EQ(Signals(), std::vector<std::string>{"free"});
}

} // namespace
