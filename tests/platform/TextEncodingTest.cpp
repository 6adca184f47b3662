#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, RoundTripsAndReplacements) {
    struct Case { std::string utf8; std::string cp1252; };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xE2\x82\xAC" "5", "\x80" "5"},           // euro sign
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},  // curly quotes
        {"\xE6\x97\xA5", "?"},                       // no single-byte form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252);
        if (c.cp1252 != "?") {
            EXPECT_EQ(plat::Cp1252ToUtf8(c.cp1252), c.utf8);
        }
    }
}

TEST(TextEncoding, MalformedUtf8KeepsBytes) {
    EXPECT_EQ(plat::Utf8ToCp1252("a\xE9" "b"), "a\xE9" "b");   // lone Latin-1 byte
    EXPECT_EQ(plat::Utf8ToCp1252("\xC3"), "\xC3");             // truncated sequence
    EXPECT_EQ(plat::Utf8ToCp1252("\xC0\xAF"), "\xC0\xAF");     // overlong '/'
    // Output of any byte string converts to valid UTF-8 and back unchanged.
    std::string all;
    for (int c = 1; c < 256; ++c) all += char(c);
    EXPECT_EQ(plat::Utf8ToCp1252(plat::Cp1252ToUtf8(all)), all);
}
