// The names the code looks up, gathered from the source tree at test time,
// checked against what content/properties defines when read with the
// game's own readers. Every lookup form is a regular expression for the
// call up to its opening parenthesis and the argument that holds the name;
// names the code builds at run time are listed as patterns, and every
// lookup whose name is neither a literal nor an element of a literal array
// must be accounted for. Also checks the names the scripts look up, and
// that each script the code waits on sends the word waited for.
#include "anim/AnimationStats.h"
#include "data/Assets.h"
#include "data/Constants.h"
#include "data/Fonts.h"
#include "data/GameStats.h"
#include "data/MyLocalization.h"
#include "data/NameTables.h"
#include "data/PuzzleStats.h"
#include "platform/FileSystem.h"
#include "data/DataTestSupport.h"
#include "data/FakeAssetLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(TESS_SOURCE_DIR) / "src";
const fs::path kContent = fs::path(TESS_SOURCE_DIR) / "content";
const fs::path kGame = fs::path(TESS_GAME_DIR); // data files as assembled by the build

enum class Kind { Image, Font, Sound, Music, MusicContaining, Int, Double, Color, Text, Script };

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Image: return "picture";
    case Kind::Font: return "font";
    case Kind::Sound: return "sound";
    case Kind::Music: return "music track";
    case Kind::MusicContaining: return "music track containing";
    case Kind::Int: return "int constant";
    case Kind::Double: return "double constant";
    case Kind::Color: return "colour";
    case Kind::Text: return "text";
    case Kind::Script: return "script";
    }
    return "?";
}

const char* KindFile(Kind kind) {
    switch (kind) {
    case Kind::Image:
    case Kind::Sound:
    case Kind::Music:
    case Kind::MusicContaining: return "assets.xml";
    case Kind::Font: return "fonts.xml";
    case Kind::Int:
    case Kind::Double:
    case Kind::Color: return "constants.xml";
    case Kind::Text: return "localization.xml";
    case Kind::Script: return "animations.xml";
    }
    return "?";
}

// A call that looks a name up. The name is the literal at argument
// `argument` (counted from 0) of every match of `call`; the names looked up
// are that literal followed by each suffix.
struct LookupForm {
    std::string call; // a regular expression ending at the opening parenthesis
    int argument;
    Kind kind;
    std::vector<std::string> suffixes = {""};
    // The argument count the form needs (-1: any); constructors that share a
    // name differ by it.
    int arity = -1;
    // When set, the argument of that index must read "true" (a label that
    // is localized only on request).
    int trueArgument = -1;
    // A lookup of a name table itself: an argument that is not a literal must
    // be listed in kRuntimeLookups. Helpers that are handed ids or forward
    // their parameters only gather literals.
    bool strict = false;
};

// The lookups of a name table: gX.Get, At, Find and Contains.
std::string Table(const char* table) {
    return std::string("\\b") + table + R"(\s*(?:\.|->)\s*(?:Get|At|Find|Contains)\s*\()";
}

// The lookups of the name tables and of the helpers of the app, game and
// script layers, with the names they pass on.
const std::vector<LookupForm> kLookupForms = {
    {Table("gImages"), 0, Kind::Image, {""}, -1, -1, true},
    {Table("gFonts"), 0, Kind::Font, {""}, -1, -1, true},
    {Table("gSounds"), 0, Kind::Sound, {""}, -1, -1, true},
    {Table("gMusic"), 0, Kind::Music, {""}, -1, -1, true},
    {Table("gInts"), 0, Kind::Int, {""}, -1, -1, true},
    {Table("gDoubles"), 0, Kind::Double, {""}, -1, -1, true},
    {Table("gColors"), 0, Kind::Color, {""}, -1, -1, true},
    {Table("gStrings"), 0, Kind::Text, {""}, -1, -1, true},
    {R"(\bLookupString\s*\()", 0, Kind::Text, {""}, -1, -1, true},
    {R"(\bLookupSound\s*\()", 0, Kind::Sound, {""}, -1, -1, true},
    {R"(\bLookupInt\s*\()", 0, Kind::Int, {""}, -1, -1, true},
    {R"(\bLookupDouble\s*\()", 0, Kind::Double, {""}, -1, -1, true},
    {R"(\bLookupColor\s*\()", 0, Kind::Color, {""}, -1, -1, true},
    {R"(\bLookupImage\s*\()", 0, Kind::Image, {""}, -1, -1, true},
    {R"(\bLookupFont\s*\()", 0, Kind::Font, {""}, -1, -1, true},
    {R"(\bPlaySoundByName\s*\()", 0, Kind::Sound, {""}, -1, -1, true},
    {R"(\bPickRandomMusic\s*\()", 0, Kind::MusicContaining, {""}, -1, -1, true},
    {R"(\b(?:StartScriptByName|QueueScriptByName|PlayNextScriptByName|FindScript)\s*\()", 0, Kind::Script, {""}, -1,
     -1, true},
    // Id-taking or forwarding helpers: literals only.
    {R"(\bPlaySound(?:Ex|Pan)?\s*\()", 0, Kind::Sound},
    {R"(\bPlayMusic(?:Track)?\s*\()", 0, Kind::Music},
    {R"(\b(?:Transition|OverlayAnimation|AnimationWidget)\s*\()", 0, Kind::Script},
    {R"(\bAnimation\s*<[^<>;]*>\s*\()", 0, Kind::Script},
    {R"(\b(?:AddStandardButton|CreateButton|CreateDialogButton)\s*\()", 2, Kind::Text},
    {R"(\bConfirmMenu\s*\()", 2, Kind::Text},
    {R"(\bConfirmMenu\s*\()", 3, Kind::Text},
    {R"(\b(?:ButtonWidget|AddButton)\s*\()", 3, Kind::Text, {""}, 5, 4},
};

// The nine pieces of a text box frame: prefix + "_" + column "lcr" + row "tcb".
const std::vector<std::string> kTextBoxPieces = {"_lt", "_lc", "_lb", "_ct", "_cc", "_cb", "_rt", "_rc", "_rb"};

// Names the code forms at run time from a literal it is handed: the call
// that hands the literal over and what the code makes of it.
const std::vector<LookupForm> kFormedNames = {
    // ButtonWidget.cpp: prefix + "Up", "Down", "Over", "Disabled".
    {R"(\b(?:ButtonWidget|AddButton)\s*\()", 2, Kind::Image, {"Up", "Down", "Over", "Disabled"}, 5},
    // ConfirmMenu.cpp: LookupTitleString and LookupTextString.
    {R"(\bLookupTitleString\s*\()", 0, Kind::Text, {"_title"}},
    {R"(\bLookupTextString\s*\()", 0, Kind::Text, {"_text"}},
    {R"(\bNoticeMenu\s*\()", 0, Kind::Text, {"_title", "_text"}},
    {R"(\bConfirmMainMenu\s*\()", 1, Kind::Text, {"_title", "_text", "_confirm", "_cancel"}},
    {R"(\bDrawTextBox\s*\()", 1, Kind::Image, kTextBoxPieces},
    // puzzle/ModeNames.cpp: stem + the GameMode digit (+ "_transition").
    {R"(\bModeNames::(?:Int|LevelReached)\s*\()", 0, Kind::Int, {"0", "1"}},
    {R"(\bModeNames::LevelReached\s*\()", 1, Kind::Int, {"0", "1"}},
    {R"(\bModeNames::Picture\s*\()", 0, Kind::Image, {"0", "1"}},
    {R"(\bModeNames::StepPicture\s*\()", 0, Kind::Image, {"0_transition", "1_transition"}},
};

// Strict lookups whose name is not a literal, by file and argument: where
// the names come from. The names of the first group are checked through
// the forms above; the others come from the content itself.
struct RuntimeLookup {
    const char* file; // below src/
    const char* argument;
    const char* from;
};
const std::vector<RuntimeLookup> kRuntimeLookups = {
    {"app/GameApp.cpp", "name", "PlaySoundByName, LookupSound, LookupInt, LookupDouble: their callers"},
    {"data/NameTables.cpp", "key", "LookupString: its callers"},
    {"widgets/ButtonWidget.cpp", "prefix + \"Up\"", "the ButtonWidget pattern"},
    {"widgets/ButtonWidget.cpp", "prefix + \"Down\"", "the ButtonWidget pattern"},
    {"widgets/ButtonWidget.cpp", "prefix + \"Over\"", "the ButtonWidget pattern"},
    {"widgets/ButtonWidget.cpp", "prefix + \"Disabled\"", "the ButtonWidget pattern"},
    {"widgets/ButtonWidget.cpp", "label", "the ButtonWidget label form"},
    {"widgets/ConfirmMenu.cpp", "prefix + \"_title\"", "the LookupTitleString pattern"},
    {"widgets/ConfirmMenu.cpp", "prefix + \"_text\"", "the LookupTextString pattern"},
    {"anim/DrawTextBox.cpp", "prefix + \"_\" + columns[c] + rows[r]", "the DrawTextBox pattern"},

    {"garden/ScriptButton.cpp", "\"icon_\" + step.GetAttribute(\"icon\")", "a toolbar or help script's button icon"},
    {"garden/ScriptButton.cpp", "step.GetAttribute(\"font\")", "a toolbar or help script's button font"},
    {"garden/ScriptButton.cpp", "step.GetAttribute(\"font-over\")", "a toolbar or help script's button font"},
    {"garden/ScriptButton.cpp", "step.GetAttribute(\"font-down\")", "a toolbar or help script's button font"},
    {"garden/ScriptButton.cpp", "step.GetAttribute(\"font-disabled\")", "a toolbar or help script's button font"},
    {"garden/ScriptButton.cpp", "step.GetAttribute(\"sound\")", "a toolbar or help script's button sound"},
    {"garden/ScriptButton.cpp", "button.leave", "a toolbar or help script's button leave script"},
    {"garden/ScriptButton.cpp", "button.hover", "a toolbar or help script's button hover script"},
    {"garden/ScriptButton.cpp", "leave", "a toolbar or help script's button leave script"},
    {"garden/Toolbar.cpp", "text", "a toolbar script's button label"},
    {"garden/Toolbar.cpp", "name", "Toolbar::StartScriptByName: its callers"},
    {"garden/Toolbar.cpp", "carried.hover", "a toolbar script's button hover script"},
    {"garden/Toolbar.cpp", "mRefreshScript", "the toolbar script that saved its name"},
    {"garden/Toolbar.cpp", "button.action", "a toolbar script's launch button"},
    {"garden/TutorialToolbar.cpp", "name", "TutorialToolbar's start and queue by name: their callers"},
    {"screens/HelpMenu.cpp", "text", "a help script's button label"},
    {"screens/HelpMenu.cpp", "name", "HelpMenu::StartScriptByName: its callers (the help page scripts)"},
    {"screens/HelpMenu.cpp", "carried.hover", "a help script's button hover script"},
    {"screens/HelpMenu.cpp", "button.action", "a help script's launch button"},
    {"screens/SetScreensaverMenu.cpp", "key", "DrawCheckboxLabel: its callers' label keys"},
    {"garden/BuyItem.cpp", "cancelled ? std::string(\"action_canceled\") : \"cannot_place_\" + mKind",
     "\"action_canceled\" and \"cannot_place_plant\" (plants are the only placed items)"},
    {"garden/InteractiveMenu.cpp", "reasonKeys[i]", "the items' purchase and placement reasons"},
    {"garden/Tutorial.cpp", "mScriptName", "the shop tutorial scripts, started only when defined"},
    {"garden/Tutorial.cpp", "GetAttribute(\"load\")", "a shop tutorial script's toolbar step"},
    {"garden/Tutorial.cpp", "GetAttribute(\"load-after\")", "a shop tutorial script's toolbar step"},

    {"data/Assets.cpp", "name", "assets.xml, which defines it"},
    {"data/Constants.cpp", "value", "constants.xml: the sound and music it names"},
    {"data/GameStats.cpp", "plant.mName", "game.xml: a plant's picture"},
    {"data/Parser.cpp", "GetAttribute(name)", "a data file's attribute"},
    {"anim/AnimationStats.cpp", "name", "FindScript: its callers"},
    {"anim/Animation.h", "scriptName", "the scripted widget forms: their callers"},
    {"anim/Animator.cpp", "GetAttribute(name)", "a script's attribute"},
    {"anim/Animator.cpp", "GetAttribute(\"int\")", "a script's lookup word"},
    {"anim/Animator.cpp", "GetAttribute(\"double\")", "a script's lookup word"},
    {"anim/Animator.cpp", "GetAttribute(\"string\")", "a script's lookup word"},
    {"anim/Animator.cpp", "GetAttribute(\"font\")", "a script's text"},
    {"anim/Animator.cpp", "prefix + suffix", "a script's text box prefix"},
    {"anim/Animator.cpp", "templ", "a script's number template"},
    {"anim/Animator.cpp", "text", "a script's text"},
    {"anim/Animator.cpp", "name", "a script's load step"},
    {"anim/Animator.cpp", "GetAttribute(\"animation\")", "a script's load-after step"},
    {"widgets/NumericalTextWidget.cpp", "mFontName", "a script's number font"},
    {"puzzle/PlayPuzzleMenu.cpp", "name", "PuzzleHost::PlaySound: the board's sounds"},
    {"puzzle/TutorialGrid.h", "mScriptName", "a level's tutorial script, started only when it exists"},
    {"puzzle/ModeNames.cpp", "stem + std::to_string(mode)", "the ModeNames patterns"},
    {"puzzle/ModeNames.cpp", "stem + std::to_string(mode) + \"_transition\"", "the ModeNames::StepPicture pattern"},
    {"puzzle/PlayGrid.cpp", "garden", "game.xml: the flower sheet named like each playable garden"},
    {"puzzle/Tile.cpp", "imageName", "the tile kind words and the garden names (tests/puzzle checks them)"},
    {"puzzle/Tile.cpp", "script", "the tile kind words (tests/puzzle checks them)"},
    {"garden/Animal.cpp", "mDef->mPrefix + \"_\" + part", "game.xml: an animal's part pictures"},
    {"garden/Animal.cpp", "mDef->mName", "game.xml: the script named like an animal"},
    {"garden/Animal.cpp", "own", "the animal's own introduce script, played only when defined"},
    {"garden/Decor.cpp", "mDef->mName", "game.xml: the script named like a decor"},
    {"garden/Garden.cpp", "kMoveMenuScript", "the toolbar's scripts, which come with the toolbar"},
    {"garden/Garden.cpp", "kMenuScript", "the toolbar's scripts, which come with the toolbar"},
    {"puzzle/PlayPuzzleMenu.cpp", "name", "PuzzleHost::PlaySound: the board's sounds"},
    {"puzzle/TutorialGrid.h", "mScriptName", "a level's tutorial script, started only when it exists"},
    {"puzzle/ModeNames.cpp", "stem + std::to_string(mode)", "the ModeNames patterns"},
    {"puzzle/ModeNames.cpp", "stem + std::to_string(mode) + \"_transition\"", "the ModeNames::StepPicture pattern"},
    {"puzzle/PlayGrid.cpp", "garden", "game.xml: the flower sheet named like each playable garden"},
    {"puzzle/Tile.cpp", "imageName", "the tile kind words and the garden names (tests/puzzle checks them)"},
    {"puzzle/Tile.cpp", "script", "the tile kind words (tests/puzzle checks them)"},
};

// Words the code waits for from a script: the script it starts and the
// message of the "signal" step it waits for. Each message an
// AnimationSignal override compares must be listed here.
struct AwaitedWord {
    const char* script;
    const char* message;
    const char* where; // the file below src/ that waits
};
const std::vector<AwaitedWord> kAwaitedWords = {
    {"tutorial_popup_ok", "waiting-for-popup", "garden/Tutorial.cpp"},
    {"start", "start", "puzzle/PlayPuzzleMenu.cpp"},
    {"finished", "finished", "puzzle/PlayPuzzleMenu.cpp"},
    {"time_up", "time-up", "puzzle/PlayPuzzleMenu.cpp"},
    {"time_warning1", "time-warning-done", "puzzle/PlayPuzzleMenu.cpp"},
    {"time_warning2", "time-warning-done", "puzzle/PlayPuzzleMenu.cpp"},
    {"no_more_moves", "no-more-moves", "puzzle/PlayPuzzleMenu.cpp"},
    {"tutorial_popup_ok", "waiting-for-popup", "garden/Tutorial.cpp"},
    {"time_warning", "time-warning-done", "puzzle/PlayGrid.cpp"},
    {"first_tile", "introduced-tile", "puzzle/PlayGrid.cpp"},
    {"introduce_animal", "done_introducing", "garden/WatchedItemAction.cpp"},
    {"introduce_decor", "done_introducing", "garden/WatchedItemAction.cpp"},
    {"sell_animal", "done_selling", "garden/WatchedItemAction.cpp"},
    {"time_warning", "time-warning-done", "puzzle/PlayGrid.cpp"},
    {"first_tile", "introduced-tile", "puzzle/PlayGrid.cpp"},
};

// The attributes of script steps that name content, as the animator reads
// them: the word ("" for any), the attribute and what it names.
struct ScriptLookup {
    const char* word;
    const char* attribute;
    Kind kind;
    std::vector<std::string> suffixes = {""};
    // Looked up unless the step's "lookup" is false.
    bool localized = false;
};
const std::vector<ScriptLookup> kScriptLookups = {
    {"", "image", Kind::Image},
    {"", "font", Kind::Font},
    {"sound", "name", Kind::Sound},
    {"start-soundloop", "name", Kind::Sound},
    {"stop-soundloop", "name", Kind::Sound},
    {"lookup", "int", Kind::Int},
    {"lookup", "double", Kind::Double},
    {"lookup", "string", Kind::Text},
    {"add", "text", Kind::Text, {""}, true},
    {"add", "template", Kind::Text, {""}, true},
    {"add", "textbox", Kind::Image, kTextBoxPieces},
};

// ---- Reading the source

struct SourceFile {
    std::string relative; // below src/
    std::string code; // comments blanked, strings and line breaks kept
};

// Blanks comments, keeping string and character literals and every line
// break, so offsets still give the line.
std::string StripComments(const std::string& text) {
    std::string out = text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/') state = Line, out[i] = ' ';
            else if (c == '/' && next == '*') state = Block, out[i] = ' ', out[++i] = ' ';
            else if (c == '"') state = String;
            else if (c == '\'') state = Char;
            break;
        case Line:
            if (c == '\n') state = Code;
            else out[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') state = Code, out[i] = ' ', out[++i] = ' ';
            else if (c != '\n') out[i] = ' ';
            break;
        case String:
        case Char:
            if (c == '\\') ++i;
            else if ((state == String && c == '"') || (state == Char && c == '\'') || c == '\n') state = Code;
            break;
        }
    }
    return out;
}

const std::vector<SourceFile>& Sources() {
    static const std::vector<SourceFile> files = [] {
        std::vector<SourceFile> all;
        for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            all.push_back({fs::relative(entry.path(), kSource).generic_string(), StripComments(text.str())});
        }
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.relative < b.relative; });
        return all;
    }();
    return files;
}

int LineAt(const std::string& code, size_t offset) {
    return 1 + int(std::count(code.begin(), code.begin() + std::min(offset, code.size()), '\n'));
}

struct Argument {
    std::string text; // trimmed
    size_t offset;
};

// The arguments of the call whose opening parenthesis is at open, split at
// the commas outside brackets and literals.
std::vector<Argument> SplitArguments(const std::string& code, size_t open) {
    std::vector<Argument> args;
    int depth = 0;
    size_t start = open + 1;
    auto push = [&](size_t end) {
        std::string text = code.substr(start, end - start);
        size_t first = text.find_first_not_of(" \t\r\n");
        size_t last = text.find_last_not_of(" \t\r\n");
        if (first == std::string::npos) args.push_back({"", start});
        else args.push_back({text.substr(first, last - first + 1), start + first});
    };
    for (size_t i = open + 1; i < code.size(); ++i) {
        char c = code[i];
        if (c == '"' || c == '\'') {
            for (++i; i < code.size() && code[i] != c; ++i)
                if (code[i] == '\\') ++i;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth-- == 0) {
                push(i);
                if (args.size() == 1 && args[0].text.empty()) args.clear();
                return args;
            }
        } else if (c == ',' && depth == 0) {
            push(i);
            start = i + 1;
        }
    }
    return {};
}

// A parameter of a declaration or definition rather than an expression.
bool IsParameter(const std::string& text) {
    static const std::regex parameter(
        R"(^(?:const\s+)?(?:unsigned\s+)?(?:[A-Za-z_][\w:]*(?:<[^()]*>)?)\s*[&*]*\s*[A-Za-z_]*\s*(?:=.*)?$)");
    static const std::regex typed(R"((?:std::|\bconst\b|[&*]\s*[A-Za-z_]\w*$|^(?:int|bool|double|float|char|long|size_t|auto)\b))");
    return std::regex_match(text, parameter) && std::regex_search(text, typed) && text.rfind("new ", 0) != 0;
}

// The text of a string literal; false for anything else.
bool Literal(const std::string& text, std::string& value) {
    static const std::regex literal(R"re(^"((?:[^"\\]|\\.)*)"$)re");
    std::smatch m;
    if (!std::regex_match(text, m, literal)) return false;
    value = m[1];
    return true;
}

struct Lookup {
    std::string name;
    Kind kind;
    std::string where; // file:line
};

struct Unaccounted {
    std::string argument;
    std::string where;
};

// The literals of "NAME[] = { ... }" in the file, for a lookup of NAME[i].
bool ArrayLiterals(const SourceFile& file, const std::string& name, std::vector<std::pair<std::string, size_t>>& out) {
    std::regex init("\\b" + name + R"(\s*\[[^\]]*\]\s*=\s*\{)");
    std::smatch m;
    if (!std::regex_search(file.code, m, init)) return false;
    size_t open = size_t(m.position(0) + m.length(0)) - 1;
    for (const Argument& element : SplitArguments(file.code, open)) {
        std::string value;
        if (Literal(element.text, value)) out.push_back({value, element.offset});
    }
    return !out.empty();
}

// Applies one form to every source file.
// The call names of a form (its words before the first blank), to skip the
// files that cannot match before the slower expression runs.
std::vector<std::string> CallNames(const std::string& pattern) {
    std::string head = std::regex_replace(pattern.substr(0, pattern.find("\\s")), std::regex(R"(\\.)"), " ");
    std::vector<std::string> names;
    static const std::regex word(R"([A-Za-z_]\w{3,})");
    for (auto it = std::sregex_iterator(head.begin(), head.end(), word); it != std::sregex_iterator(); ++it)
        names.push_back(it->str());
    return names;
}

void Gather(const LookupForm& form, std::vector<Lookup>& found, std::vector<Unaccounted>& unaccounted) {
    std::regex call(form.call);
    const std::vector<std::string> names = CallNames(form.call);
    for (const SourceFile& file : Sources()) {
        if (!names.empty() && std::none_of(names.begin(), names.end(), [&file](const std::string& n) {
                return file.code.find(n) != std::string::npos;
            }))
            continue;
        for (auto it = std::sregex_iterator(file.code.begin(), file.code.end(), call); it != std::sregex_iterator();
             ++it) {
            size_t open = size_t(it->position(0) + it->length(0)) - 1;
            std::vector<Argument> args = SplitArguments(file.code, open);
            if (form.arity >= 0 && int(args.size()) != form.arity) continue;
            if (int(args.size()) <= form.argument) continue;
            if (std::any_of(args.begin(), args.end(), [](const Argument& a) { return IsParameter(a.text); }))
                continue;
            if (form.trueArgument >= 0 && args[size_t(form.trueArgument)].text != "true") continue;
            const Argument& arg = args[size_t(form.argument)];
            auto add = [&](const std::string& value, size_t offset) {
                std::string where = "src/" + file.relative + ":" + std::to_string(LineAt(file.code, offset));
                for (const auto& suffix : form.suffixes) found.push_back({value + suffix, form.kind, where});
            };
            std::string value;
            std::smatch element;
            static const std::regex arrayElement(R"(^([A-Za-z_]\w*)\s*\[[^\]]*\]$)");
            std::vector<std::pair<std::string, size_t>> elements;
            if (Literal(arg.text, value)) {
                add(value, arg.offset);
            } else if (std::regex_match(arg.text, element, arrayElement) &&
                       ArrayLiterals(file, element[1], elements)) {
                for (const auto& [name, offset] : elements) add(name, offset);
            } else if (form.strict) {
                bool listed = std::any_of(kRuntimeLookups.begin(), kRuntimeLookups.end(), [&](const RuntimeLookup& r) {
                    return file.relative == r.file && arg.text == r.argument;
                });
                if (!listed)
                    unaccounted.push_back(
                        {arg.text, "src/" + file.relative + ":" + std::to_string(LineAt(file.code, arg.offset))});
            }
        }
    }
}

struct Gathered {
    std::vector<Lookup> found;
    std::vector<Unaccounted> unaccounted;

    bool Has(Kind kind, const std::string& name) const {
        return std::any_of(found.begin(), found.end(), [&](const Lookup& l) { return l.kind == kind && l.name == name; });
    }
};

const Gathered& SourceLookups() {
    static const Gathered gathered = [] {
        Gathered g;
        for (const LookupForm& form : kLookupForms) Gather(form, g.found, g.unaccounted);
        for (const LookupForm& form : kFormedNames) Gather(form, g.found, g.unaccounted);
        return g;
    }();
    return gathered;
}

// ---- Reading the content

// What the content defines, read once with the game's readers.
struct Defined {
    std::set<std::string> images, fonts, sounds, music, ints, doubles, colors, texts, scripts;
    std::vector<std::string> errors;
    std::map<std::string, Script> scriptTable;

    bool Has(Kind kind, const std::string& name) const {
        switch (kind) {
        case Kind::Image: return images.count(name) != 0;
        // "" is the default font: the first font read.
        case Kind::Font: return fonts.count(name) != 0 || (name.empty() && !fonts.empty());
        case Kind::Sound: return sounds.count(name) != 0;
        case Kind::Music: return music.count(name) != 0;
        case Kind::MusicContaining:
            return std::any_of(music.begin(), music.end(),
                               [&](const std::string& n) { return n.find(name) != std::string::npos; });
        case Kind::Int: return ints.count(name) != 0;
        case Kind::Double: return doubles.count(name) != 0;
        case Kind::Color: return colors.count(name) != 0;
        case Kind::Text: return texts.count(name) != 0;
        case Kind::Script: return scripts.count(name) != 0;
        }
        return false;
    }
};

template <class T>
std::set<std::string> Names(const NameTable<T>& table) {
    std::set<std::string> names;
    for (const auto& [name, value] : table.Snapshot()) names.insert(name);
    return names;
}

const Defined& Content() {
    static const Defined defined = [] {
        Defined d;
        FakeAssetLoader loader;
        plat::SetGameFolder(kGame.string());
        SetParseErrorHandler([&d](const std::string& message) { d.errors.push_back(message); });
        Assets(true, &loader);
        Fonts(true, &loader);
        Assets(false, &loader);
        Fonts(false, &loader);
        d.images = Names(gImages);
        for (const auto& name : Names(gDynamicImages)) d.images.insert(name);
        d.fonts = Names(gFonts);
        d.sounds = Names(gSounds);
        d.music = Names(gMusic);
        Constants constants;
        d.ints = Names(gInts);
        d.doubles = Names(gDoubles);
        d.colors = Names(gColors);
        MyLocalization strings;
        d.texts = Names(gStrings);
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        AnimationStats scripts(false, &loader);
        {
            std::lock_guard lock(NameTableMutex());
            d.scriptTable = gScripts;
            gScripts.clear();
        }
        for (const auto& [name, script] : d.scriptTable) d.scripts.insert(name);

        FreeAllAssets(&loader);
        FreeAllFonts(&loader);
        ClearNameTables();
        SetParseErrorHandler(nullptr);
        plat::SetGameFolder("");
        return d;
    }();
    return defined;
}

// The script sends the message itself or through a script it loads in
// place or queues after itself (a played script signals its own listener).
bool Sends(const std::map<std::string, Script>& scripts, const std::string& name, const std::string& message,
           std::set<std::string>& seen) {
    auto it = scripts.find(name);
    if (it == scripts.end() || !seen.insert(name).second) return false;
    for (const ScriptStep& step : it->second.mSteps) {
        auto tag = step.find("tag");
        if (tag == step.end()) continue;
        auto attribute = [&step](const char* key) {
            auto a = step.find(key);
            return a == step.end() ? std::string() : a->second;
        };
        if (tag->second == "signal" && attribute("message") == message) return true;
        if ((tag->second == "load" || tag->second == "load-after") &&
            Sends(scripts, attribute("animation"), message, seen))
            return true;
    }
    return false;
}

} // namespace

TEST(SourceNames, GatheringFindsTheKnownLookups) {
    // Guards the gathering itself: a form that stops matching would pass
    // every name silently. A table lookup, a literal array, a label key, a
    // formed name and a script.
    const Gathered& source = SourceLookups();
    EXPECT_TRUE(source.Has(Kind::Double, "button_fade_in"));
    EXPECT_TRUE(source.Has(Kind::Image, "custom_pointer") && source.Has(Kind::Image, "custom_text"));
    EXPECT_TRUE(source.Has(Kind::Text, "notice_button"));
    EXPECT_TRUE(source.Has(Kind::Image, "ButtonDisabled"));
    EXPECT_TRUE(source.Has(Kind::Script, "transition"));
}

TEST(SourceNames, EveryNameTheCodeLooksUpIsDefined) {
    const Defined& content = Content();
    for (const auto& error : content.errors) ADD_FAILURE() << error;
    const Gathered& source = SourceLookups();
    std::set<std::string> reported;
    for (const Lookup& lookup : source.found) {
        if (content.Has(lookup.kind, lookup.name)) continue;
        std::string line = lookup.where + ": looks up the " + KindName(lookup.kind) + " '" + lookup.name + "' that " +
                           KindFile(lookup.kind) + " lacks";
        if (reported.insert(line).second) ADD_FAILURE() << line;
    }
    for (const Unaccounted& u : source.unaccounted)
        ADD_FAILURE() << u.where << ": looks a name up with '" << u.argument
                      << "', built at run time: add the names it forms to kFormedNames and the lookup to "
                         "kRuntimeLookups";
}

TEST(SourceNames, ScriptsTheCodeWaitsOnSendTheWord) {
    // The messages the code compares in AnimationSignal overrides.
    static const std::regex handler(
        R"(\bAnimationSignal\s*\(\s*int\s*\w*\s*,\s*const\s+std::string\s*&\s*(\w+)\s*\)[^;{]*\{)");
    for (const SourceFile& file : Sources()) {
        for (auto it = std::sregex_iterator(file.code.begin(), file.code.end(), handler); it != std::sregex_iterator();
             ++it) {
            const std::string variable = (*it)[1];
            size_t open = size_t(it->position(0) + it->length(0)) - 1;
            int depth = 0;
            size_t close = open;
            for (; close < file.code.size(); ++close) {
                if (file.code[close] == '{') ++depth;
                if (file.code[close] == '}' && --depth == 0) break;
            }
            const std::string body = file.code.substr(open, close - open);
            std::regex compared("\\b" + variable + R"re(\s*[!=]=\s*"([^"]*)"|"([^"]*)"\s*[!=]=\s*)re" + variable +
                                "\\b");
            for (auto m = std::sregex_iterator(body.begin(), body.end(), compared); m != std::sregex_iterator(); ++m) {
                std::string message = (*m)[1].matched ? (*m)[1] : (*m)[2];
                bool listed = std::any_of(kAwaitedWords.begin(), kAwaitedWords.end(), [&](const AwaitedWord& w) {
                    return message == w.message && file.relative == w.where;
                });
                if (!listed)
                    ADD_FAILURE() << "src/" << file.relative << ":" << LineAt(file.code, open + size_t(m->position(0)))
                                  << ": waits for the signal '" << message
                                  << "' from a script: list the script in kAwaitedWords";
            }
        }
    }
    const Defined& content = Content();
    for (const AwaitedWord& word : kAwaitedWords) {
        std::set<std::string> seen;
        EXPECT_TRUE(content.scripts.count(word.script)) << "src/" << word.where << " waits on the script '"
                                                        << word.script << "' that animations.xml lacks";
        EXPECT_TRUE(Sends(content.scriptTable, word.script, word.message, seen))
            << "the script '" << word.script << "' never sends the signal '" << word.message << "' that src/"
            << word.where << " waits for";
    }
}

TEST(SourceNames, EveryNameTheScriptsLookUpIsDefined) {
    const Defined& content = Content();
    // A value that names a variable is replaced by the variable's value:
    // the names variables get from scripts and from the code.
    std::set<std::string> variables;
    static const std::regex setByCode(R"re(\bSet(?:String|Int|Double)Variable\s*\(\s*"([^"]+)")re");
    for (const SourceFile& file : Sources())
        for (auto it = std::sregex_iterator(file.code.begin(), file.code.end(), setByCode);
             it != std::sregex_iterator(); ++it)
            variables.insert((*it)[1]);
    static const std::set<std::string> kSoundWords = {"sound", "start-soundloop", "stop-soundloop"};
    for (const auto& [name, script] : content.scriptTable)
        for (const ScriptStep& step : script.mSteps) {
            const std::string& word = step.at("tag");
            for (const auto& [attribute, value] : step) {
                if (attribute == "name" && !kSoundWords.count(word)) variables.insert(value);
                if (word == "play" || word == "define") variables.insert(attribute);
            }
        }
    for (const auto& [name, script] : content.scriptTable)
        for (const ScriptStep& step : script.mSteps) {
            const std::string& word = step.at("tag");
            auto lookup = step.find("lookup");
            bool localized = lookup == step.end() || (lookup->second != "false" && lookup->second != "0");
            for (const ScriptLookup& form : kScriptLookups) {
                if (*form.word && word != form.word) continue;
                if (form.localized && !localized) continue;
                auto value = step.find(form.attribute);
                if (value == step.end() || value->second.empty() || variables.count(value->second)) continue;
                for (const auto& suffix : form.suffixes)
                    EXPECT_TRUE(content.Has(form.kind, value->second + suffix))
                        << "animations.xml: the script '" << name << "' (" << word << " " << form.attribute
                        << ") looks up the " << KindName(form.kind) << " '" << value->second + suffix << "' that "
                        << KindFile(form.kind) << " lacks";
            }
        }
}
