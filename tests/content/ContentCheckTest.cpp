// Reads every data file of content/properties with the game's own readers
// and checks what they name: the files of assets.xml and fonts.xml in the
// baked game folder, duplicate names, letter case, and the names the code
// looks up. Files that are not there yet are skipped; errors in those that
// are fail.
#include "data/AssetLoader.h"
#include "data/Assets.h"
#include "data/Constants.h"
#include "data/Fonts.h"
#include "data/GameStats.h"
#include "data/MyLocalization.h"
#include "data/NameTables.h"
#include "data/PuzzleStats.h"
#include "platform/FileSystem.h"
#include "platform/StringUtil.h"
#include "data/DataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Loads the game's data files through their own readers, with a loader that creates no media but
// records each file asked for, and then checks the outcome. SetUp does the complete load for every
// test and keeps the errors, counts and defined names. The tests compare these with the disk, with
// lists of names the code needs and with each other. NameScanner goes through a file once more,
// element by element, for what the filled tables cannot show, such as repeated names or the order
// of definitions. TearDown empties the global tables, so no test sees another's data.
const fs::path kContent = fs::path(TESS_SOURCE_DIR) / "content";
const fs::path kGame = fs::path(TESS_GAME_DIR);
const std::vector<std::string> kDataFiles = {"assets.xml",       "constants.xml", "fonts.xml",
                                             "localization.xml", "puzzles.xml",   "game.xml"};

// Looks in the source content, not in the game folder. Most checks depend on it, so that a file
// not written yet is passed over.
bool Present(const std::string& file) { return fs::exists(kContent / "properties" / file); }

enum class Match { Exact, OtherCase, None };

// Looks for a relative path below root; a path that is there only in another
// letter case gives OtherCase with the name found.
Match FindOnDisk(const fs::path& root, const std::string& relative, std::string& found) {
    fs::path at = root;
    Match match = Match::Exact;
    std::error_code ec;
    // Goes down one path part at a time, so a difference in a folder name is found as well as one
    // in the file name. The error_code overloads turn an unreadable folder into "not there"
    // instead of an exception.
    for (const auto& part : fs::path(relative)) {
        if (fs::exists(at / part, ec)) {
            at /= part;
            continue;
        }
        bool seen = false;
        for (const auto& entry : fs::directory_iterator(at, ec)) {
            if (plat::EqualsIgnoreCase(entry.path().filename().string(), part.string())) {
                at = entry.path();
                seen = true;
                // Stays set even if all later parts fit exactly. With a folder "images" on disk,
                // "Images/Ball.png" gives OtherCase and the found name "images/Ball.png".
                match = Match::OtherCase;
                break;
            }
        }
        // Here found is left untouched, so callers may use it only for the other two results.
        if (!seen) return Match::None;
    }
    found = fs::relative(at, root, ec).string();
    return match;
}

struct FileRequest {
    std::string what; // "image", "sound", ...
    std::string path; // game path without the loader's extension
    std::vector<std::string> extensions;
};

// Records every file the readers ask for and hands out tokens.
class RecordingLoader : public AssetLoader {
public:
    std::vector<FileRequest> mRequests;
    int mSteps = 0;

    template <class T>
    static T* Token() {
        // Each token is an int of its own, so every picture or font has a distinct, non-null
        // address. It must never be used as a real T, only compared and handed back.
        return reinterpret_cast<T*>(new int(0));
    }
    template <class T>
    static void Drop(T* token) {
        // Has to cast back to int before deleting, because that is what Token allocated; deleting
        // it as a T would run the wrong destructor.
        delete reinterpret_cast<int*>(token);
    }

    Image* LoadImage(const std::string& path, bool, bool) override {
        // The path comes without an extension, so all those listed are candidates and one existing
        // file is enough. Music and font descriptors carry a full name, hence their single empty
        // extension.
        mRequests.push_back({"image", path, {".png", ".jpg", ".jpeg", ".gif", ".tga", ".bmp"}});
        return Token<Image>();
    }
    void SetImageLayout(Image*, int, int, int) override {}
    void DeleteImage(Image* image) override { Drop(image); }
    // Gives out 1 to 255 in turn and then -1 for no free id. Released ids are not used again.
    int GetFreeSoundId() override { return mNextSound < 256 ? mNextSound++ : -1; }
    bool LoadSoundAt(int, const std::string& path) override {
        mRequests.push_back({"sound", path, {".ogg", ".wav"}});
        return true;
    }
    void ReleaseSound(int) override {}
    bool LoadMusic(int, const std::string& path) override {
        mRequests.push_back({"music", path, {""}});
        return true;
    }
    void UnloadMusic(int) override {}
    bool IsMusicPlaying(int) override { return false; }
    Font* CreateImageFont(const std::string& path) override {
        mRequests.push_back({"font descriptor", path, {""}});
        return Token<Font>();
    }
    // Unlike an image font this one needs no file of the game, so no request is recorded.
    Font* CreateSysFont(const std::string&, int, bool, bool, bool, bool) override { return Token<Font>(); }
    void SetFontStyle(Font*, int, const Color&) override {}
    Font* DuplicateFont(Font*) override { return Token<Font>(); }
    void DeleteFont(Font* font) override { Drop(font); }
    void AdvanceLoadingProgress() override { ++mSteps; }
    int RandomInt(int) override { return 0; }

private:
    int mNextSound = 1;
};

// Reads all data files in the game's order, as the start-up and the loading
// thread do, collecting every error message.
class ContentCheck : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetGameFolder(kGame.string());
        // Must be set before the first reader runs, or its errors would be missed. The handler
        // holds this, so TearDown removes it before the fixture goes away.
        SetParseErrorHandler([this](const std::string& message) { mErrors.push_back(message); });
        // With true the readers only count, with false they load. The total comes from the first
        // pass and is later compared with the steps the second one reports.
        Assets first(true, &mLoader);
        mGameItems = first.mCount;
        Fonts fontCount(true, &mLoader);
        mFontCount = fontCount.mCount;
        // Taken after both counting passes, so that only steps of the second asset pass enter the
        // difference.
        int before = mLoader.mSteps;
        Assets second(false, &mLoader);
        mGameSteps = mLoader.mSteps - before;
        Fonts fonts(false, &mLoader);
        // What the asset and font files define, before later lookups add names.
        for (const auto& [name, image] : gImages.Snapshot()) mImages.insert(name);
        for (const auto& [name, id] : gSounds.Snapshot()) mSounds.insert(name);
        for (const auto& [name, id] : gMusic.Snapshot()) mMusic.insert(name);
        for (const auto& [name, font] : gFonts.Snapshot()) mFonts.insert(name);
        // Constructing a reader reads its file. The objects themselves are not needed afterwards,
        // since the tests look at the global tables.
        Constants constants;
        PuzzleStats puzzles;
        GameStats game;
        MyLocalization strings;
    }
    void TearDown() override {
        // The pictures and fonts are tokens made by mLoader, so they are given back to it while it
        // still exists.
        FreeAllAssets(&mLoader);
        FreeAllFonts(&mLoader);
        ClearNameTables();
        for (auto& list : gPuzzles) list.clear();
        ClearGameDefinitions();
        SetParseErrorHandler(nullptr);
        // Also undoes the mount made by the file test, even when a failed assertion ended that
        // test early.
        plat::UnmountAll();
        plat::SetGameFolder("");
    }

    RecordingLoader mLoader;
    std::vector<std::string> mErrors;
    int mGameItems = 0, mGameSteps = 0, mFontCount = 0;
    std::set<std::string> mImages, mSounds, mMusic, mFonts;
};

// Collects names per table while reading a file, to find repeated ones.
class NameScanner : public Parser {
public:
    using KeyFunction = std::function<void(NameScanner&, const std::string& element)>;
    explicit NameScanner(KeyFunction keys) : mKeys(std::move(keys)) {}

    void StartElement(const std::string& element) override {
        // A key that never met its text must not pass to the next element. The key function may
        // then set a new one.
        mTextKey.clear();
        mKeys(*this, element);
    }
    void ElementText(const std::string&) override {
        // The name counts only once the element really has text. Clearing the key afterwards keeps
        // a second piece of text from being taken for a repeated name.
        if (!mTextKey.empty()) Add("text", mTextKey);
        mTextKey.clear();
    }
    void Add(const std::string& table, const std::string& name) {
        // Names collide only within one table. insert reports false for a name already there, so
        // one defined three times is listed twice.
        if (!mSeen[table].insert(name).second) mRepeated.push_back(table + " '" + name + "'");
    }
    // The key functions stand outside the class and cannot use what Parser keeps for its
    // subclasses; these two open it to them.
    const std::string& Attribute(const std::string& name) const { return GetAttribute(name); }
    const std::string& Section() const { return mElement.mSection; }

    std::string mTextKey; // a key that the element's text would be stored under
    std::vector<std::string> mRepeated;

private:
    KeyFunction mKeys;
    std::map<std::string, std::set<std::string>> mSeen;
};

} // namespace

TEST_F(ContentCheck, EveryDataFileReadsWithoutAnError) {
    // Reports every message as its own failure, so one run shows all errors.
    for (const auto& error : mErrors) ADD_FAILURE() << error;
    // The loading bar's total is counted in the first pass: both passes must agree.
    EXPECT_EQ(mGameItems, mGameSteps);
    if (Present("fonts.xml")) {
        EXPECT_GT(mFontCount, 0);
    }
}

TEST_F(ContentCheck, DataFileNamesHaveTheirExactCase) {
    for (const fs::path& folder : {kContent / "properties", kGame / "properties"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            std::string name = entry.path().filename().string();
            // Complains only about a known name in other letters: "Assets.xml" fails, while an
            // unrelated file passes.
            for (const auto& file : kDataFiles)
                EXPECT_FALSE(plat::EqualsIgnoreCase(name, file) && name != file) << folder / name << " should be " << file;
        }
    }
}

TEST_F(ContentCheck, NoNameIsDefinedTwice) {
    std::map<std::string, NameScanner::KeyFunction> scanners = {
        {"assets.xml",
         [](NameScanner& s, const std::string& e) {
             // These elements only group others and have no name of their own.
             if (e == "assets" || e == "intro" || e == "persistent" || e == "game") return;
             // Sounds and sound loops share one table, so a loop may not take the name of a sound.
             s.Add(e == "image" ? "image" : e == "music" ? "music" : e == "sound" || e == "soundloop" ? "sound" : e,
                   s.Attribute("name"));
         }},
        {"fonts.xml",
         [](NameScanner& s, const std::string& e) {
             if (e == "font") s.Add("font", s.Attribute("name"));
         }},
        {"constants.xml",
         [](NameScanner& s, const std::string& e) {
             // All four kinds go into the integer table, so a sound constant with the tag of an
             // int counts as a repeat.
             if (e == "int" || e == "sound" || e == "voice" || e == "music") s.Add("int", s.Attribute("tag"));
             if (e == "double" || e == "color") s.Add(e, s.Attribute("tag"));
         }},
        {"localization.xml",
         [](NameScanner& s, const std::string& e) {
             const std::string& tag = s.Attribute("tag");
             if (e == "id") {
                 s.Add("text", tag);
             } else if (e == "pair") {
                 // One pair defines two texts: the tag "quit" gives "quit_title" and "quit_text".
                 // An id element with one of these names is then found as a duplicate.
                 s.Add("text", tag + "_title");
                 s.Add("text", tag + "_text");
             } else if (e == "food") {
                 s.Add("text", tag + "_nom");
                 s.Add("text", tag + "_acc");
             } else {
                 // For any other element its own name is the key, which is added when its text
                 // arrives.
                 s.mTextKey = e;
             }
         }},
        {"game.xml",
         [garden = std::string()](NameScanner& s, const std::string& e) mutable {
             // The lambda keeps the current garden between calls, which is why it is mutable.
             // Items become entries such as "plant of garden X", so the name of a garden is part
             // of their table.
             if (e == "garden-type" || e == "garden") s.Add(e, s.Attribute("name"));
             // The same item may be sold in several gardens, but once in each.
             if (e == "garden") garden = s.Attribute("name");
             if ((e == "plant" || e == "animal" || e == "decor") && s.Section() == "game/garden")
                 s.Add(e + " of garden " + garden, s.Attribute("name"));
         }},
    };
    for (auto& [file, keys] : scanners) {
        if (!Present(file)) continue;
        NameScanner scanner(keys);
        scanner.Load(file);
        for (const auto& name : scanner.mRepeated) ADD_FAILURE() << file << " defines " << name << " twice";
    }
}

TEST_F(ContentCheck, EveryFileNamedExistsInItsExactCase) {
    fs::path pak = kGame / "main.pak";
    bool packed = fs::exists(pak);
    if (packed) {
        plat::SetGameFolder(kGame.string());
        ASSERT_TRUE(plat::MountPak(pak.string()));
    }
    // A request passes if any extension exists in its exact case in the game folder, the content
    // folder or the mounted pak. A hit in another letter case is only kept for the message, as a
    // later candidate may still fit.
    for (const auto& request : mLoader.mRequests) {
        std::string relative = plat::NormalizeGamePath(request.path);
        bool found = false;
        std::string otherCase;
        for (const auto& extension : request.extensions) {
            for (const fs::path& root : {kGame, kContent}) {
                std::string actual;
                Match match = FindOnDisk(root, relative + extension, actual);
                if (match == Match::Exact) found = true;
                if (match == Match::OtherCase) otherCase = actual;
            }
            if (packed && plat::FileExists(relative + extension)) found = true;
        }
        if (found) continue;
        if (!otherCase.empty())
            ADD_FAILURE() << "the " << request.what << " '" << request.path << "' is there only as '" << otherCase
                          << "': the letter case differs";
        else
            ADD_FAILURE() << "the " << request.what << " file '" << request.path << "' is missing";
    }
}

TEST_F(ContentCheck, NamesTheCodeLooksUp) {
    // Skips absent files and otherwise reports every missing name instead of stopping at the
    // first.
    auto require = [](const std::string& file, const std::string& what, const std::vector<std::string>& names,
                      const std::function<bool(const std::string&)>& defined) {
        if (!Present(file)) return;
        for (const auto& name : names)
            if (!defined(name)) ADD_FAILURE() << file << " lacks the " << what << " '" << name << "'";
    };
    // The returned function refers to the set without copying it, so the set has to outlive the
    // call; the fixture's members do.
    auto in = [](const std::set<std::string>& set) { return [&set](const std::string& n) { return set.count(n) != 0; }; };
    require("constants.xml", "int constant",
            {"logging", "dialog_title_y", "dialog_text_x", "confirm_button_y", "notice_button_y", "justification",
             "button-text-offset"},
            [](const std::string& n) { return gInts.Contains(n); });
    require("constants.xml", "double constant", {"dialog_fade_speed", "button_fade_in", "button_fade_out"},
            [](const std::string& n) { return gDoubles.Contains(n); });
    // A text that is defined but empty counts as missing too.
    require("localization.xml", "text",
            {"notice_button", "quit_title", "quit_text", "quit_confirm", "quit_cancel", "cursor_notice_title",
             "cursor_notice_text", "paused"},
            [](const std::string& n) { return !LookupString(n).empty(); });
    // The logo screen's pictures and sounds (intro group or longer).
    require("assets.xml", "image", {"createdby", "Trail", "TevrinTM", "Ball", "E_Tilt", "R_Tilt", "T", "E", "V", "R", "I"},
            in(mImages));
    require("assets.xml", "sound", {"whoosh", "bounce", "land", "Highlight", "Button"}, in(mSounds));
    // The title screen, buttons and dialogs are still shown after the intro group is freed.
    std::vector<std::string> kept = {"TitleBackground", "GameLogo", "Loadingbar_base", "Loadingbar_Top", "Dialog"};
    // Adds eight names, from "PlayGameUp" to "ButtonDisabled".
    for (std::string prefix : {"PlayGame", "Button"})
        for (const char* state : {"Up", "Down", "Over", "Disabled"}) kept.push_back(prefix + state);
    require("assets.xml", "image", kept, in(mImages));
    std::set<std::string> intro(gIntroImages.begin(), gIntroImages.end());
    // Tests only that a name is not in the intro group. One that is not defined at all passes here
    // but fails the check before.
    require("assets.xml", "persistent (not intro) image", kept,
            [&intro](const std::string& n) { return intro.count(n) == 0; });
    require("fonts.xml", "font", {"medium_light", "large", "large_over", "large_down", "large_disabled"}, in(mFonts));

    if (Present("puzzles.xml")) {
        EXPECT_FALSE(gPuzzles[0].empty()) << "Box Mode has no levels";
        EXPECT_FALSE(gPuzzles[1].empty()) << "3-Match has no levels";
    }
    if (Present("game.xml")) {
        EXPECT_FALSE(gPlayableGardens.empty()) << "no playable garden";
    }
}

TEST_F(ContentCheck, NamesOneFileGivesAnotherAreDefined) {
    if (Present("assets.xml") && Present("constants.xml")) {
        // Reads constants.xml again because the link from a constant to the name of its sound or
        // music is checked on the raw attribute. Voice elements are not checked.
        NameScanner check([this](NameScanner& s, const std::string& e) {
            if (e == "sound" && !mSounds.count(s.Attribute("value")))
                ADD_FAILURE() << "constants.xml names the sound '" << s.Attribute("value") << "' that assets.xml lacks";
            if (e == "music" && !mMusic.count(s.Attribute("value")))
                ADD_FAILURE() << "constants.xml names the music '" << s.Attribute("value") << "' that assets.xml lacks";
        });
        check.Load("constants.xml");
    }
    if (Present("game.xml")) {
        // Garden types are copied into their gardens: each must come first.
        std::set<std::string> types;
        // Elements arrive in file order, so the set holds just the types defined so far. A garden
        // whose type follows later fails even though the type exists.
        NameScanner order([this, &types](NameScanner& s, const std::string& e) {
            if (e == "garden-type") types.insert(s.Attribute("name"));
            if (e == "garden" && !types.count(s.Attribute("type")))
                ADD_FAILURE() << "garden '" << s.Attribute("name") << "' names the garden type '" << s.Attribute("type")
                              << "' before it is defined";
            if (!Present("assets.xml")) return;
            bool picture = e == "garden" || e == "add" || (e == "image" && s.Section() == "game/garden/decor");
            // An image element gives its picture in "name", the others in "image". An empty name
            // means that no picture was asked for and is accepted.
            const std::string& name = e == "image" ? s.Attribute("name") : s.Attribute("image");
            if (picture && !name.empty() && !mImages.count(name))
                ADD_FAILURE() << "game.xml names the picture '" << name << "' that assets.xml lacks";
            // A plant names no picture; one with the plant's own name has to exist.
            if (e == "plant" && !mImages.count(s.Attribute("name")))
                ADD_FAILURE() << "the plant '" << s.Attribute("name") << "' has no picture of its name";
        });
        order.Load("game.xml");

        // Each puzzle's flower count needs a colour set of that size in every playable garden.
        std::set<int> flowerCounts;
        // Collects the sizes in use over all puzzle lists. If the puzzles use 3 and 5 flowers,
        // every playable garden needs at least one colour set of 3 and one of 5.
        for (const auto& list : gPuzzles)
            for (const auto& puzzle : list) flowerCounts.insert(puzzle.flowers);
        for (const auto& name : gPlayableGardens) {
            GardenDef garden;
            // Fills garden with the definition; without one the checks below would have nothing to
            // test, so the test stops here.
            ASSERT_TRUE(gGardenDefs.Find(name, garden));
            std::set<int> colors(garden.mColors.begin(), garden.mColors.end());
            for (int flowers : flowerCounts)
                EXPECT_TRUE(garden.mCombos.count(flowers) && !garden.mCombos.at(flowers).empty())
                    << "garden '" << name << "' has no colour set of " << flowers << " flowers";
            // Goes through all sizes, including those no puzzle uses. Each colour in a set must be
            // among the garden's own colours. The message adds 1 to the stored number, so colour 0
            // is reported as 1.
            for (const auto& [size, sets] : garden.mCombos)
                for (const auto& set : sets)
                    for (int color : set)
                        EXPECT_TRUE(colors.count(color))
                            << "garden '" << name << "' has a colour set with colour " << color + 1
                            << " that it does not list";
        }
    }
}
