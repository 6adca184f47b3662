// Every reader on a file broken after its first entry: one error naming the
// file and line, and the entry before the damage kept.
#include "data/Assets.h"
#include "data/Constants.h"
#include "data/Fonts.h"
#include "data/GameStats.h"
#include "data/MyLocalization.h"
#include "data/NameTables.h"
#include "data/PuzzleStats.h"
#include "data/DataTestSupport.h"
#include "data/FakeAssetLoader.h"

#include <gtest/gtest.h>

#include <functional>

// Each round gives one reader its own folder, loader and error capture, so the message count
// belongs to that reader alone.
TEST(ReaderErrors, EachReaderKeepsWhatCameBeforeTheDamage) {
    struct Case {
        const char* file;
        const char* text; // broken on line 3
        // Constructing the reader does the reading. The loader matters to Assets and Fonts; the
        // other cases ignore it.
        std::function<void(FakeAssetLoader&)> read;
        // Looks in the global tables, since the reader itself is gone by then.
        std::function<bool()> kept;
    };
    const Case cases[] = {
        {"assets.xml", "<assets><persistent/>\n<image name=\"kept\" path=\"i\"/>\n<image name=\"x\" path=\"i\">",
         [](FakeAssetLoader& l) { Assets a(true, &l); }, [] { return gImages.Get("kept") != nullptr; }},
        {"constants.xml", "<constants>\n<int tag=\"kept\" value=\"3\"/>\n<int tag=\"x\" value=\"1\"></double>",
         [](FakeAssetLoader&) { Constants c; }, [] { return gInts.Get("kept") == 3; }},
        {"fonts.xml", "<fonts>\n<font name=\"kept\" face=\"Sans\" size=\"9\"/>\n<font name=\"x\" size=\"9\"",
         [](FakeAssetLoader& l) { Fonts f(false, &l); }, [] { return gFonts.Get("kept") != nullptr; }},
        {"localization.xml", "<strings>\n<id tag=\"kept\" value=\"yes\"/>\n<id tag=\"x\" value=\"&nope;\"/>",
         [](FakeAssetLoader&) { MyLocalization m; }, [] { return LookupString("kept") == "yes"; }},
        {"puzzles.xml", "<puzzles><mode>\n<puzzle time=\"9\">AAB</puzzle>\n<puzzle time=\"1\">AAB<</puzzle>",
         [](FakeAssetLoader&) { PuzzleStats p; },
         [] { return gPuzzles[0].size() == 2 && gPuzzles[0][0].time == 9 && gPuzzles[0][0].layout.size() == 1; }},
        {"game.xml", "<game>\n<garden name=\"kept\" game=\"1\"/>\n<garden name=\"x\" game=1/>",
         [](FakeAssetLoader&) { GameStats g; }, [] { return gPlayableGardens == std::vector<std::string>{"kept"}; }},
    };
    for (const auto& c : cases) {
        TempGameFolder folder;
        folder.WriteProperty(c.file, c.text);
        FakeAssetLoader loader;
        ErrorCapture errors;
        c.read(loader);
        // Stops the test here if there is no message, as the next line takes the first one.
        ASSERT_EQ(errors.Messages().size(), 1u) << c.file;
        const std::string& message = errors.Messages()[0];
        // The ending is compared because the text before it differs with each kind of damage.
        EXPECT_TRUE(message.ends_with(" on Line 3 in File 'properties/" + std::string(c.file) + "'"))
            << c.file << ": " << message;
        EXPECT_TRUE(c.kept()) << c.file;

        // Assets and fonts are freed through the loader while it still exists; the other tables
        // are emptied so that nothing carries over into the next round.
        FreeAllAssets(&loader);
        FreeAllFonts(&loader);
        gInts.Clear();
        gStrings.Clear();
        for (auto& list : gPuzzles) list.clear();
        ClearGameDefinitions();
    }
}
