// The fonts file against the fonts the build baked into the game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "display/FontData.h"
#include "platform/FileSystem.h"
#include "platform/SystemFont.h"
#include "platform/XmlReader.h"

namespace fs = std::filesystem;

namespace {

using Attributes = std::map<std::string, std::string>;

// The attributes of every "font" element, in file order.
std::vector<Attributes> ReadFontsFile(const std::string& path, std::string& error) {
    std::vector<Attributes> fonts;
    plat::XmlReader reader;
    reader.OpenAbsoluteFile(path);
    plat::XmlItem item;
    while (reader.NextItem(item))
        if (item.kind == plat::XmlItemKind::Start && item.value == "font")
            fonts.emplace_back(item.attributes.begin(), item.attributes.end());
    // The error text is set just on failure, so the caller's string has to start empty. Fonts read
    // before the failure are still returned, which is why the caller checks the error first.
    if (reader.HasFailed()) error = path + ": " + reader.GetErrorText();
    return fonts;
}

} // namespace

TEST(BakedContent, EveryFontOfTheFontsFileLoads) {
    std::string error;
    auto fonts = ReadFontsFile(std::string(TESS_SOURCE_DIR) + "/content/properties/fonts.xml", error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(fonts.empty());

    std::set<std::string> names;
    // The insert fails on a name already in the set, so duplicates are caught. A font without a
    // name goes in as an empty string, and a second such font fails as well.
    for (const auto& f : fonts) EXPECT_TRUE(names.insert(f.count("name") ? f.at("name") : "").second);
    // The names the widgets and screens look up.
    for (const char* used : {"medium_light", "large", "large_over", "large_down", "large_disabled"})
        EXPECT_TRUE(names.count(used)) << used;

    for (const auto& f : fonts) {
        if (f.count("face")) {
            auto font = plat::SystemFont::Open(f.at("face"), std::stoi(f.at("size")), false, false);
            ASSERT_TRUE(font);
            EXPECT_FALSE(font->IsFallback()) << f.at("face") << " is not installed";
        }
    }

    const fs::path game = TESS_GAME_DIR;
    // The skip comes after the checks on the fonts file and the installed faces, so those still
    // run in a build that has not baked its fonts.
    if (!fs::exists(game / "fonts")) GTEST_SKIP() << "the fonts are not baked into " << game;
    plat::SetGameFolder(game.string());
    for (const auto& f : fonts) {
        // Entries that give a face and no path have no baked file; they were opened as system
        // fonts above.
        if (!f.count("path") || f.at("path").empty()) continue;
        SCOPED_TRACE(f.at("path"));
        FontData data;
        data.Load(nullptr, "fonts/" + f.at("path"));
        // The error list may be empty even when loading failed, so the abort reason stands in for
        // its first entry.
        EXPECT_TRUE(data.mLoaded) << (data.mErrors.empty() ? data.GetAbortReason() : data.mErrors[0]);
        for (const auto& layer : data.mLayerList) {
            EXPECT_TRUE(layer->HasImage());
            // Every layer carries every character, so layers advance together.
            for (char c : std::string("Tessaline 0123456789 \xe9\x80")) EXPECT_TRUE(layer->FindChar(FontData::GlyphCode(c)));
        }
    }
    plat::SetGameFolder("");
}
