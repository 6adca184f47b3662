// The garden screens' content as the build assembled it: the scripts the
// code starts and the words they must hold, the templates the code fills
// and what they may ask for, the shop pages every shop list needs, button
// ids that no toolbar variable shadows, and each garden's and item's texts
// and icons.
#include "anim/AnimationStats.h"
#include "data/Assets.h"
#include "data/Constants.h"
#include "data/DataTestSupport.h"
#include "data/FakeAssetLoader.h"
#include "data/Fonts.h"
#include "data/GameStats.h"
#include "data/MyLocalization.h"
#include "data/NameTables.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Loads the data of the folder compiled in as TESS_GAME_DIR and cross-checks the names that
// scripts, texts, images and garden definitions use for one another. SetUp fills the global
// tables, then copies image names, texts and scripts into the fixture. The tests read those
// copies, partly through HasWord and Text, and take the garden definitions from the globals.
// TearDown empties the globals again, so one test's load does not reach the next. Conversions
// serves the checks on printf-style templates.
const std::filesystem::path kGame = std::filesystem::path(TESS_GAME_DIR);

// gtest builds a new fixture for each test, so the whole load runs once per test and the members
// below start empty.
class ShopContent : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetGameFolder(kGame.string());
        // Errors are only gathered during the load; TheScriptsTheScreensStartHoldTheirWords is the
        // test that reports them.
        SetParseErrorHandler([this](const std::string& message) { mErrors.push_back(message); });
        Assets first(true, &mLoader);
        Assets second(false, &mLoader);
        // Taken after both Assets passes, so names registered by either one are included.
        for (const auto& [name, image] : gImages.Snapshot()) mImages.insert(name);
        // These three objects are built for what their constructors leave in the global tables and
        // are not used again. MyLocalization has to come before the gStrings snapshot.
        Constants constants;
        GameStats game;
        MyLocalization strings;
        for (const auto& [name, text] : gStrings.Snapshot()) mTexts[name] = text;
        {
            // Emptied first so that mScripts ends up with just what AnimationStats reads. The
            // inner block gives the mutex back before that constructor runs; holding it would
            // block the load if the constructor takes the same lock.
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        AnimationStats scripts(false, &mLoader);
        std::lock_guard lock(NameTableMutex());
        // A copy made under the lock lets the tests walk the scripts without taking the mutex.
        mScripts = gScripts;
    }
    void TearDown() override {
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        FreeAllAssets(&mLoader);
        ClearNameTables();
        ClearGameDefinitions();
        // The handler captured this fixture, which gtest destroys after TearDown, so it must not
        // stay installed.
        SetParseErrorHandler(nullptr);
        plat::SetGameFolder("");
    }

    // False means either that the script lacks the word or that there is no such script, so an
    // EXPECT_FALSE on it does not prove the script exists. A step without a "tag" entry makes at()
    // throw.
    bool HasWord(const std::string& script, const std::string& word) const {
        auto it = mScripts.find(script);
        if (it == mScripts.end()) return false;
        for (const ScriptStep& step : it->second.mSteps)
            if (step.at("tag") == word) return true;
        return false;
    }
    // A missing key and an empty text give the same result; a test that cares only about presence
    // asks mTexts itself.
    std::string Text(const std::string& key) const {
        auto it = mTexts.find(key);
        return it == mTexts.end() ? std::string() : it->second;
    }

    FakeAssetLoader mLoader;
    std::vector<std::string> mErrors;
    std::set<std::string> mImages;
    std::map<std::string, std::string> mTexts;
    std::map<std::string, Script> mScripts;
};

// The conversions of a template, "%%" not counted.
std::vector<std::string> Conversions(const std::string& text) {
    // "%%" is the first alternative, so it is consumed as a pair: "%%d" gives no conversion, while
    // "$%.2f" gives "%.2f". A space counts as a flag, so "50% off" yields "% o". One letter ends
    // the match, so "%ld" is found as "%l", which no caller accepts.
    static const std::regex conversion(R"(%(?:%|[-+ #0]*[0-9]*(?:\.[0-9]+)?[A-Za-z]))");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
        if (it->str() != "%%") found.push_back(it->str());
    return found;
}

TEST_F(ShopContent, TheScriptsTheScreensStartHoldTheirWords) {
    for (const auto& error : mErrors) ADD_FAILURE() << error;
    for (const char* name : {"main_menu", "shop_top", "show_menu", "show_move_menu", "new_trophy", "show_new_trophy",
                             "add_notice", "remove_notice", "introduce_new_trophy", "meter-tutorial", "garden_info",
                             "tutorial_popup", "tutorial_popup_ok", "tutorial_popup_done"})
        EXPECT_TRUE(mScripts.count(name)) << "animations.xml lacks the script '" << name << "'";
    EXPECT_TRUE(HasWord("introduce_new_trophy", "done")) << "the new-trophy overlay never hands over";
    EXPECT_TRUE(HasWord("main_menu", "start-tutorial")) << "the toolbar never starts the shop tutorial";
    EXPECT_TRUE(HasWord("main_menu", "get-cash")) << "the money display is never bound";
    // The add_notice script shows its message; remove_notice must end so the notice goes.
    EXPECT_FALSE(HasWord("remove_notice", "persist"));
    // Every shop tutorial starts a toolbar page that exists and waits only for
    // toolbar scripts that exist.
    static const std::regex tutorialName(R"(shop-[01]-tutorial-[0-9]+)");
    // Counted so that the loop cannot pass merely because no script name matched.
    int tutorials = 0;
    for (const auto& [name, script] : mScripts) {
        // regex_match needs the whole name to fit: "shop-1-tutorial-12" is taken, a name with
        // anything after the number is not.
        if (!std::regex_match(name, tutorialName)) continue;
        ++tutorials;
        for (const ScriptStep& step : script.mSteps) {
            const std::string& word = step.at("tag");
            for (const char* attribute : {"load", "load-after"}) {
                auto it = step.find(attribute);
                // Other words may use the same attributes for scripts of their own, so just these
                // two toolbar words are followed.
                if ((word == "toolbar" || word == "wait-for-toolbar") && it != step.end())
                    EXPECT_TRUE(mScripts.count(it->second)) << name << " names the toolbar script " << it->second;
            }
        }
    }
    EXPECT_GT(tutorials, 0) << "no shop tutorial";
}

TEST_F(ShopContent, TemplatesAskOnlyForWhatTheCodeGives) {
    struct Template {
        const char* key;
        const char* letters; // the one conversion's allowed letters
    };
    for (const Template& t : {Template{"money_template_integer", "diu"}, Template{"money_template_decimal", "fFeEgG"},
                              Template{"item_price", "s"}, Template{"money_counter", "diu"}}) {
        const std::vector<std::string> found = Conversions(Text(t.key));
        // A missing text comes back empty, has zero conversions and fails here. The assert also
        // guards found[0] below.
        ASSERT_EQ(found.size(), 1u) << "the text '" << t.key << "' must hold one conversion: " << Text(t.key);
        // The last character of a conversion is its letter: "%.2f" ends in 'f', which the decimal
        // template may use and the integer one may not.
        EXPECT_NE(std::string(t.letters).find(found[0].back()), std::string::npos)
            << "the text '" << t.key << "' converts with " << found[0];
    }
    for (int level = 1; level <= 3; ++level)
        EXPECT_FALSE(Text("new_trophy_" + std::to_string(level)).empty()) << "new_trophy_" << level;
    // These texts have to exist but may be empty, unlike the trophy texts above.
    for (const char* key : {"notice_prefix", "got_all_trophies_title", "got_all_trophies_text"})
        EXPECT_TRUE(mTexts.count(key)) << key;
    // Script templates: one integer conversion.
    for (const auto& [name, script] : mScripts)
        for (const ScriptStep& step : script.mSteps) {
            auto it = step.find("page-template");
            if (it == step.end()) continue;
            const std::vector<std::string> found = Conversions(it->second);
            EXPECT_TRUE(found.size() == 1 && found[0].back() == 'd') << name << ": page template " << it->second;
        }
}

TEST_F(ShopContent, EveryShopListHasItsPagesTextsAndIcons) {
    // Without a playable garden the loops below would check nothing and still pass.
    ASSERT_FALSE(gPlayableGardens.empty());
    // Page scripts per kind: the template each page step uses, and its page size.
    std::map<std::string, std::pair<std::string, int>> pages;
    for (const auto& [name, script] : mScripts)
        for (const ScriptStep& step : script.mSteps) {
            auto templ = step.find("page-template");
            if (templ == step.end()) continue;
            auto size = step.find("page-size");
            // Keyed by the word, so when several steps use one word the last in script name order
            // wins. A step without a page size counts as one item per page.
            pages[step.at("tag")] = {templ->second, size == step.end() ? 1 : std::stoi(size->second)};
        }
    for (const std::string& name : gPlayableGardens) {
        GardenDef garden;
        ASSERT_TRUE(gGardenDefs.Find(name, garden));
        EXPECT_FALSE(Text(name).empty()) << "the garden '" << name << "' has no name text";
        const std::pair<const char*, const std::vector<std::string>*> lists[] = {
            {"get-available-flowers", &garden.mPlants},
            {"get-available-animals", &garden.mAnimals},
            {"get-available-decor", &garden.mDecor}};
        for (const auto& [word, list] : lists) {
            ASSERT_TRUE(pages.count(word)) << "no shop page uses " << word;
            const auto& [templ, size] = pages[word];
            // Rounds up: 7 items at 3 per page give 6 / 3 + 1 = 3 pages, and 6 items give 5 / 3 +
            // 1 = 2. An empty list still needs its first page, and max keeps a size of 0 from
            // dividing.
            const int count = list->empty() ? 1 : (int(list->size()) - 1) / std::max(size, 1) + 1;
            for (int page = 1; page <= count; ++page) {
                // The page number is put in by text replacement, so "plants_%d" becomes "plants_2"
                // for page 2.
                std::string script = std::regex_replace(templ, std::regex("%d"), std::to_string(page));
                EXPECT_TRUE(mScripts.count(script)) << name << " needs the shop page " << script;
            }
            for (const std::string& item : *list) {
                EXPECT_TRUE(mImages.count("icon_" + item)) << "the item '" << item << "' has no icon";
                EXPECT_FALSE(Text(item + "-info").empty()) << "the item '" << item << "' has no info text";
            }
        }
    }
}

TEST_F(ShopContent, ButtonIdsAndWordsNameNoToolbarVariable) {
    // Ids and words are read with variables put in their place: an id that
    // names a variable the toolbar or its scripts set would change under the
    // button, and a word would stop being that word once the variable is set.
    std::set<std::string> variables = {"play-menu", "tutorial", "button-id", "refresh", "cash", "price", "size",
                                       "unique", "garden-name", "current-garden", "pages", "prev-page",
                                       "next-page", "first-page", "last-page", "moving", "trophy-level"};
    // Twenty slots with five names each, from "item1" to "item20-sellable".
    for (int k = 1; k <= 20; ++k)
        for (const char* suffix : {"", "-info", "-invalid", "-count", "-sellable"})
            variables.insert("item" + std::to_string(k) + suffix);
    // Names are collected from all scripts before any is checked, because a variable set in one
    // script can clash with a word or id in another.
    for (const auto& [name, script] : mScripts)
        for (const ScriptStep& step : script.mSteps) {
            const std::string& word = step.at("tag");
            // A define step names its variables by its attributes: one with page="2" adds "page".
            if (word == "define")
                for (const auto& [attribute, value] : step)
                    if (attribute != "tag") variables.insert(attribute);
            // For other words the name attribute is counted as a variable, as in a step that adds
            // to a named counter. A sound's name is left out.
            auto named = step.find("name");
            if (named != step.end() && word != "sound") variables.insert(named->second);
        }
    for (const auto& [name, script] : mScripts)
        for (const ScriptStep& step : script.mSteps) {
            EXPECT_FALSE(variables.count(step.at("tag")))
                << name << ": the word '" << step.at("tag") << "' is also a variable";
            if (step.at("tag") != "add-button") continue;
            auto id = step.find("id");
            // Only ids written in the script can be checked; a button without an id is passed
            // over.
            if (id != step.end())
                EXPECT_FALSE(variables.count(id->second))
                    << name << ": the button id '" << id->second << "' is also a variable";
        }
}

} // namespace
