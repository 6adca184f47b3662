/*
 * Checks the XML reader by turning the items it hands out into short strings and comparing whole
 * lists, so order, section path, attributes and text are tested together. Most tests parse a
 * string from memory through one helper, which drains the reader and then expects no failure. The
 * tests of broken documents drive the reader themselves, because there the items come first and
 * the error shows only once reading stops. The last test writes a real file in a temporary folder
 * and opens it by game path and by absolute path.
 */
#include "platform/XmlReader.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using plat::XmlItem;
using plat::XmlItemKind;
using plat::XmlReader;

// Items written compactly: "<name@section a=1 b=2", ">name@section", "'text@section".
std::string Describe(const XmlItem& item) {
    // An image start tag inside game/garden with name=body gives "<image@game/garden name=body".
    // The root has an empty section, so its string ends at the "@".
    std::string out;
    switch (item.kind) {
    case XmlItemKind::Start: out = "<"; break;
    case XmlItemKind::End: out = ">"; break;
    case XmlItemKind::Text: out = "'"; break;
    default: out = "?"; break;
    }
    out += item.value + "@" + item.section;
    for (const auto& [name, value] : item.attributes) out += " " + name + "=" + value;
    return out;
}

std::vector<std::string> ReadAll(XmlReader& reader) {
    std::vector<std::string> items;
    // One item is reused for all calls, so attributes left over from an earlier item would show up
    // in a later string and fail the comparison.
    XmlItem item;
    while (reader.NextItem(item)) items.push_back(Describe(item));
    return items;
}

std::vector<std::string> ReadText(const std::string& text) {
    XmlReader reader;
    EXPECT_TRUE(reader.OpenMemory(text, "mem.xml"));
    // Drained before the failure check, since a parse error is reported only after the items that
    // precede it.
    auto items = ReadAll(reader);
    EXPECT_FALSE(reader.HasFailed()) << reader.GetErrorText();
    return items;
}

std::filesystem::path MakeTempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tess-xml-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer. The pointer it returns
    // points into tmpl, and the return copies it into a path before tmpl goes away.
    char* made = mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    return made;
}

} // namespace

TEST(XmlReader, ItemsInDocumentOrderWithPathsAndAttributes) {
    auto items = ReadText(
        "<?xml version=\"1.0\"?>\n<!-- comment -->\n"
        "<game>\n  <garden name=\"g&amp;1\" b=\"2\" a=\"1\">\n"
        "    <animal name=\"bird\"><image name=\"body\"/></animal>\n"
        "    <?pi data?>\n  </garden>\n</game>\n");
    // The declaration, comment, processing instruction and indentation yield no items. Attributes
    // keep document order, b before a.
    std::vector<std::string> expected = {
        "<game@",
        "<garden@game name=g&1 b=2 a=1",
        "<animal@game/garden name=bird",
        "<image@game/garden/animal name=body",
        ">image@game/garden/animal",
        ">animal@game/garden",
        ">garden@game",
        ">game@",
    };
    EXPECT_EQ(items, expected);
}

TEST(XmlReader, TextIsJoinedAndWhiteSpaceDropped) {
    struct Case { const char* doc; std::vector<std::string> items; };
    const Case cases[] = {
        // Entity references split text in expat; the pieces come out as one.
        {"<t>Fish &amp; Chips &lt;3&gt;</t>", {"<t@", "'Fish & Chips <3>@t", ">t@"}},
        {"<t>a<![CDATA[<b>]]>c</t>", {"<t@", "'a<b>c@t", ">t@"}},
        // A comment inside text does not cut it.
        {"<t>one<!-- x -->two</t>", {"<t@", "'onetwo@t", ">t@"}},
        {"<p>\n  <e></e>\n\t<f/>\n</p>", {"<p@", "<e@p", ">e@p", "<f@p", ">f@p", ">p@"}},
        // Text keeps its own white space; text split by a child is two items.
        {"<p> a <c/> b </p>", {"<p@", "' a @p", "<c@p", ">c@p", "' b @p", ">p@"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadText(c.doc), c.items) << c.doc;
}

TEST(XmlReader, TextLongerThanOneChunkIsOneItem) {
    std::string layout;
    // 30000 times 4 bytes makes 120000 bytes of text, and the entity at the end must still join
    // the same item.
    for (int i = 0; i < 30000; ++i) layout += "AAB ";
    std::string doc = "<puzzle>" + layout + "&amp;</puzzle>";
    auto items = ReadText(doc);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1], "'" + layout + "&@puzzle");
}

TEST(XmlReader, EncodingsBecomeSingleByteText) {
    // In windows-1252, E9 is é and 80 is the euro sign.
    const std::string expected = "'caf\xE9 \x80@t";
    // UTF-8 without and with a byte-order mark.
    EXPECT_EQ(ReadText("<t>caf\xC3\xA9 \xE2\x82\xAC</t>")[1], expected);
    EXPECT_EQ(ReadText("\xEF\xBB\xBF<t>caf\xC3\xA9 \xE2\x82\xAC</t>")[1], expected);
    // Declared windows-1252.
    EXPECT_EQ(ReadText("<?xml version=\"1.0\" encoding=\"windows-1252\"?><t>caf\xE9 \x80</t>")[1], expected);

    // UTF-16 with either byte order, marked by its BOM.
    std::u16string text = u"<t a=\"\u00E9\">caf\u00E9 \u20AC</t>";
    for (bool little : {true, false}) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t c : text) {
            char lo = char(c & 0xFF), hi = char(c >> 8);
            // U+20AC goes out as AC 20 in little-endian order and 20 AC in big-endian. Building a
            // std::string from the two chars keeps the zero high bytes of plain letters.
            bytes += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        auto items = ReadText(bytes);
        ASSERT_EQ(items.size(), 3u) << little;
        EXPECT_EQ(items[0], "<t@ a=\xE9");
        EXPECT_EQ(items[1], expected);
    }
}

TEST(XmlReader, ErrorAfterTheItemsBeforeIt) {
    XmlReader reader;
    ASSERT_TRUE(reader.OpenMemory("<a>\n<b x=\"1\"/>\n<c>text\n</a>", "properties/x.xml"));
    auto items = ReadAll(reader);
    std::vector<std::string> expected = {"<a@", "<b@a x=1", ">b@a", "<c@a"};
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_FALSE(reader.GetErrorText().empty());
    EXPECT_EQ(reader.GetLineNumber(), 4);
    EXPECT_EQ(reader.GetFileName(), "properties/x.xml");
    XmlItem item;
    EXPECT_FALSE(reader.NextItem(item));
}

TEST(XmlReader, UnclosedDocumentFailsAtTheEnd) {
    XmlReader reader;
    ASSERT_TRUE(reader.OpenMemory("<a><b/>"));
    auto items = ReadAll(reader);
    EXPECT_EQ(items, (std::vector<std::string>{"<a@", "<b@a", ">b@a"}));
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_GT(reader.GetLineNumber(), 0);
}

TEST(XmlReader, FilesThroughTheFileLayerAndByAbsolutePath) {
    auto folder = MakeTempFolder();
    std::filesystem::create_directories(folder / "properties");
    // The temporary stream closes at the end of this statement, so the data is on disk before a
    // reader opens it.
    std::ofstream(folder / "properties" / "a.xml") << "<r><i n=\"1\"/></r>";
    plat::SetGameFolder(folder.string());

    {
        XmlReader reader;
        ASSERT_TRUE(reader.OpenFile("properties\\a.xml"));
        EXPECT_EQ(ReadAll(reader).size(), 4u);
        EXPECT_FALSE(reader.HasFailed());
    }
    {
        XmlReader reader;
        ASSERT_TRUE(reader.OpenAbsoluteFile((folder / "properties" / "a.xml").string()));
        EXPECT_EQ(ReadAll(reader).size(), 4u);
    }
    {
        XmlReader reader;
        EXPECT_FALSE(reader.OpenFile("properties/missing.xml"));
        EXPECT_TRUE(reader.HasFailed());
        // Nothing was parsed, so the line stays 0, unlike a syntax error, which reports a real
        // line.
        EXPECT_EQ(reader.GetLineNumber(), 0);
        XmlItem item;
        EXPECT_FALSE(reader.NextItem(item));
    }
    // The game folder setting outlives the readers, so it is changed before the folder it names is
    // deleted.
    plat::SetGameFolder("");
    std::filesystem::remove_all(folder);
}
