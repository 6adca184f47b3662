// The fonts file against the fonts the build baked into the game folder.
#include <expat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "display/FontData.h"
#include "platform/FileSystem.h"
#include "platform/SystemFont.h"

namespace fs = std::filesystem;

namespace {

using Attributes = std::map<std::string, std::string>;

// The attributes of every "font" element, in file order.
std::vector<Attributes> ReadFontsFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Attributes> fonts;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &fonts);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attrs) {
        if (std::string(name) != "font") return;
        Attributes a;
        for (int i = 0; attrs[i]; i += 2) a[attrs[i]] = attrs[i + 1];
        static_cast<std::vector<Attributes>*>(data)->push_back(a);
    });
    std::string body = text.str();
    if (!in || XML_Parse(parser, body.data(), int(body.size()), 1) == XML_STATUS_ERROR)
        error = path + ": " + XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return fonts;
}

} // namespace

TEST(BakedContent, EveryFontOfTheFontsFileLoads) {
    std::string error;
    auto fonts = ReadFontsFile(std::string(TESS_SOURCE_DIR) + "/content/properties/fonts.xml", error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(fonts.empty());

    std::set<std::string> names;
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
    if (!fs::exists(game / "fonts")) GTEST_SKIP() << "the fonts are not baked into " << game;
    plat::SetGameFolder(game.string());
    for (const auto& f : fonts) {
        if (!f.count("path") || f.at("path").empty()) continue;
        SCOPED_TRACE(f.at("path"));
        FontData data;
        data.Load(nullptr, "fonts/" + f.at("path"));
        EXPECT_TRUE(data.mLoaded) << (data.mErrors.empty() ? data.GetAbortReason() : data.mErrors[0]);
        for (const auto& layer : data.mLayerList) {
            EXPECT_TRUE(layer->HasImage());
            // Every layer carries every character, so layers advance together.
            for (char c : std::string("Tessaline 0123456789 \xe9\x80")) EXPECT_TRUE(layer->FindChar(FontData::GlyphCode(c)));
        }
    }
    plat::SetGameFolder("");
}
