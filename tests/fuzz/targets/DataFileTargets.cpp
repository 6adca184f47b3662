// Every XML data file of the game through its own reader, read from a
// scratch game folder, then freed so runs stay independent.
#include "fuzz/FuzzTarget.h"

#include "anim/AnimationStats.h"
#include "data/Assets.h"
#include "data/Constants.h"
#include "data/FakeAssetLoader.h"
#include "data/Fonts.h"
#include "data/GameStats.h"
#include "data/MyLocalization.h"
#include "data/Parser.h"
#include "data/PuzzleStats.h"

namespace {

// Puts the input in place of properties/NAME and keeps error boxes quiet.
void Place(const char* name, const uint8_t* data, size_t size) {
    // The initializer of a static local runs once, on the first call, so later inputs do not set
    // the handler again.
    static const bool quiet = [] {
        SetParseErrorHandler([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    FuzzWriteFile(FuzzGameFolder() + "/properties/" + name, data, size);
}

} // namespace

TESS_FUZZ_TARGET(xml_assets) {
    Place("assets.xml", data, size);
    // One loader serves both passes, so its live count covers images made in either. It is checked
    // only after both readers are destroyed and FreeAllAssets has run.
    FakeAssetLoader loader;
    { Assets first(true, &loader); }
    { Assets second(false, &loader); }
    FreeAllAssets(&loader);
    FuzzCheck(loader.mLiveImages == 0, "every image loaded from assets.xml is freed");
    FuzzClearGameTables();
}

TESS_FUZZ_TARGET(xml_fonts) {
    Place("fonts.xml", data, size);
    // As with the assets, the loader must outlive both passes and the freeing, since its count of
    // live fonts is the result.
    FakeAssetLoader loader;
    { Fonts count(true, &loader); }
    { Fonts fonts(false, &loader); }
    FreeAllFonts(&loader);
    FuzzCheck(loader.mLiveFonts == 0, "every font made from fonts.xml is freed");
}

TESS_FUZZ_TARGET(xml_constants) {
    Place("constants.xml", data, size);
    { Constants constants; }
    // The reader's block has closed by now, so this clears what reading left behind in the global
    // tables.
    FuzzClearGameTables();
}

TESS_FUZZ_TARGET(xml_localization) {
    Place("localization.xml", data, size);
    { MyLocalization texts; }
    FuzzClearGameTables();
}

TESS_FUZZ_TARGET(xml_game) {
    Place("game.xml", data, size);
    { GameStats stats; }
    FuzzClearGameTables();
}

TESS_FUZZ_TARGET(xml_puzzles) {
    Place("puzzles.xml", data, size);
    { PuzzleStats stats; }
    for (int mode = 0; mode < 2; ++mode) {
        // An empty layout skips the column loop, so front() is called only when there is a column
        // to compare with.
        for (const PUZZLE& puzzle : gPuzzles[size_t(mode)]) {
            // Layouts are rectangular, whatever the file held.
            for (const auto& column : puzzle.layout)
                FuzzCheck(column.size() == puzzle.layout.front().size(), "every layout column has the same height");
        }
        // Index 0 is asked for even when the list is empty, and 1 << 20 (1048576) asks far beyond
        // a usual list. The results are unused: the calls only have to return.
        GetPuzzle(mode, 0);
        GetPuzzle(mode, 1 << 20);
    }
    FuzzClearGameTables();
}

TESS_FUZZ_TARGET(xml_animations) {
    Place("animations.xml", data, size);
    // Declared outside the reader blocks, so it is still alive while the tables are cleared.
    FakeAssetLoader loader;
    { AnimationStats count(true, &loader); }
    { AnimationStats stats(false, &loader); }
    FuzzClearGameTables();
}
