/*
 * Checks how animation elements in a script file become entries in the global script table, and
 * how that table behaves on lookup and reload. Each test loads its text through the fixture and
 * then inspects the table or the statistics object directly; no script is started.
 */
#include "AnimatorFixture.h"

namespace {

std::vector<std::string> Tags(const Script& script) {
    std::vector<std::string> tags;
    for (const ScriptStep& step : script.mSteps) tags.push_back(step.at("tag"));
    return tags;
}

using ScriptFileTest = AnimatorTest;

TEST_F(ScriptFileTest, StepsKeepFileOrderAndTakeTheElementNameAsTag) {
    // The pause outside an animation adds no entry, nested elements are laid out flat after their
    // parent, and a tag attribute loses to the element's name.
    LoadScripts(R"(<pause time="1"/>
        <animation name="a"><fade id="x" tag="other"/><if cond="c"><pause time="2"/></if><end-if/></animation>
        <animation name="b"><sound name="one"/></animation>
        <animation name="b"><sound name="two"/><wait/></animation>)");
    ASSERT_TRUE(AnimationExists("a"));
    EXPECT_EQ(Tags(FindScript("a")), (std::vector<std::string>{"fade", "if", "pause", "end-if"}));
    EXPECT_EQ(FindScript("a").mSteps.front().at("id"), "x");
    // The second script of a name replaces the first one's steps.
    EXPECT_EQ(Tags(FindScript("b")), (std::vector<std::string>{"sound", "wait"}));
    EXPECT_EQ(FindScript("b").mSteps.front().at("name"), "two");
    EXPECT_EQ(gScripts.size(), 2u);
}

TEST_F(ScriptFileTest, CountPassCountsAnimationsOnly) {
    std::string body;
    for (int i = 0; i < 40; ++i) body += "<animation name=\"s" + std::to_string(i) + "\"><pause/></animation>";
    LoadScripts(body);
    // Emptying the table first lets the last check show that counting stores nothing.
    ScriptFolder::ClearScripts();
    AnimationStats count(true);
    EXPECT_EQ(count.GetCount(), 40);
    EXPECT_TRUE(gScripts.empty());
}

TEST_F(ScriptFileTest, FindScriptInsertsAndAnimationExistsDoesNot) {
    EXPECT_FALSE(AnimationExists("nowhere"));
    // Asked twice, because an inserting lookup would answer true the second time.
    EXPECT_FALSE(AnimationExists("nowhere"));
    Script& script = FindScript("nowhere");
    EXPECT_TRUE(script.mSteps.empty());
    EXPECT_EQ(script.mName, "nowhere");
    EXPECT_TRUE(AnimationExists("nowhere"));
}

TEST_F(ScriptFileTest, ReloadFillsAnEntryInPlace) {
    LoadScripts(R"(<animation name="a"><pause/></animation>)");
    Script* before = &FindScript("a");
    LoadScripts(R"(<animation name="a"><wait/><wait/></animation>)");
    // Pointers to a script stay valid over a reload; only the steps change.
    EXPECT_EQ(&FindScript("a"), before);
    EXPECT_EQ(before->mSteps.size(), 2u);
}

TEST_F(ScriptFileTest, MissingFileIsReported) {
    AnimationStats stats(false);
    EXPECT_EQ(stats.GetResult(), ParseResult::Missing);
}

} // namespace
