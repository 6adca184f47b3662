#include "platform/FileSystem.h"

#include <gtest/gtest.h>

TEST(NormalizeGamePath, SeparatorsAndClimbing) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"properties/assets.xml", "properties/assets.xml"},
        {"properties\\assets.xml", "properties/assets.xml"},
        {"/images/logo.png", "images/logo.png"},
        {"./a//b/./c", "a/b/c"},
        {"a/../b", "b"},
        {"../etc/passwd", ""},
        {"a/../../b", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::NormalizeGamePath(c.in), c.out) << c.in;
}
