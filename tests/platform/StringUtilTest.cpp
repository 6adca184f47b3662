/*
 * Pins down how plat turns text into numbers and how it handles case, blanks, digit grouping and
 * paths. Three number readers are kept apart by their treatment of bad text: the data readers give
 * zero, the strict ones return false and leave the output alone, and the leading ones use as much
 * of the start as makes a number. Most tests run a table of inputs through one function and print
 * the failing input.
 */
#include "platform/StringUtil.h"

#include <gtest/gtest.h>

#include <climits>

using namespace plat;

TEST(StringUtil, DataTextToInt) {
    struct Case { const char* in; int out; };
    // A fraction is cut off ("7.9" gives 7), but other trailing text voids the whole number ("12a"
    // gives 0, not 12). Hex fills all 32 bits and wraps to negative: 0xFF00FF00 gives -16711936.
    const Case cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"-12", -12}, {"7.9", 7}, {"12a", 0}, {"", 0}, {"007", 7},
        {"1x2", 0}, {"-0x10", -16}, {"0xFF00FF00", int(0xFF00FF00u)}, {"+5", 0}, {" 5", 0}, {"-", 0},
        {"0x", 0}, {"0x1G", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DataTextToInt(c.in), c.out) << '"' << c.in << '"';
}

TEST(StringUtil, DataTextToDoubleIsSinglePrecision) {
    EXPECT_EQ(DataTextToDouble("0.5"), 0.5);
    // The value is rounded to float and then widened, so it differs from the double 0.1 from about
    // the ninth decimal on.
    EXPECT_EQ(DataTextToDouble("0.1"), double(0.1f));
    EXPECT_NEAR(DataTextToDouble("0.1"), 0.100000001490116, 1e-15);
    EXPECT_EQ(DataTextToDouble("-2.25"), -2.25);
    EXPECT_EQ(DataTextToDouble("3"), 3.0);
    for (const char* zero : {"1e3", "", "-", ".", "1.2.3", "0x10", "inf", "nan", " 1"})
        EXPECT_EQ(DataTextToDouble(zero), 0.0) << zero;
}

TEST(StringUtil, StrictStringToInt) {
    struct Case { const char* in; bool ok; int out; };
    // Decimal must fit a signed int, but hex may use all 32 bits: 0xFFFFFFFF is -1 while
    // 2147483648 fails. 0x100000000 needs a 33rd bit and fails too.
    const Case cases[] = {
        {"42", true, 42}, {"-42", true, -42}, {"+7", true, 7}, {"0x1f", true, 31}, {"0xFFFFFFFF", true, -1},
        {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN}, {"2147483648", false, 0},
        {"0x100000000", false, 0}, {"", false, 0}, {"0x", false, 0}, {"12a", false, 0}, {"1.5", false, 0},
        {" 1", false, 0},
    };
    for (const auto& c : cases) {
        // 99 is no case's result, so finding it afterwards proves that a failed call did not write
        // to v.
        int v = 99;
        EXPECT_EQ(StringToInt(c.in, v), c.ok) << c.in;
        EXPECT_EQ(v, c.ok ? c.out : 99) << c.in;
    }
}

TEST(StringUtil, StrictStringToDoubleIsDecimalOnly) {
    double v = 0;
    ASSERT_TRUE(StringToDouble("-1.5e2", v));
    EXPECT_EQ(v, -150.0);
    ASSERT_TRUE(StringToDouble("0.1", v));
    EXPECT_EQ(v, 0.1);
    v = 7;
    for (const char* bad : {"", "inf", "nan", "0x1p3", "1e", "1.0f", "."}) EXPECT_FALSE(StringToDouble(bad, v)) << bad;
    EXPECT_EQ(v, 7);
}

TEST(StringUtil, LeadingNumbersAsScriptsReadThem) {
    EXPECT_EQ(LeadingInt("3.700000"), 3);
    EXPECT_EQ(LeadingInt("-3.9"), -3);
    EXPECT_EQ(LeadingInt("  12abc"), 12);
    EXPECT_EQ(LeadingInt("abc"), 0);
    // Values out of range stop at the nearest int limit and do not wrap.
    EXPECT_EQ(LeadingInt("99999999999"), INT_MAX);
    EXPECT_EQ(LeadingInt("-99999999999"), INT_MIN);
    EXPECT_EQ(LeadingDouble("10.000000"), 10.0);
    EXPECT_EQ(LeadingDouble("1.5e2x"), 150.0);
    // An exponent without digits is left out, so reading ends after the 2. In "0x10" it ends at
    // the x, which leaves 0.
    EXPECT_EQ(LeadingDouble("2e"), 2.0);
    EXPECT_EQ(LeadingDouble("inf"), 0.0);
    EXPECT_EQ(LeadingDouble("0x10"), 0.0);
    EXPECT_EQ(LeadingDouble("nan"), 0.0);
}

TEST(StringUtil, CaseAndTrim) {
    // The byte E9 stays as it is, since only ASCII letters change case.
    EXPECT_EQ(StringToUpper("Layer1-\xe9"), "LAYER1-\xe9");
    EXPECT_EQ(StringToLower("MusicVolume"), "musicvolume");
    EXPECT_TRUE(EqualsIgnoreCase("/P", "/p"));
    EXPECT_FALSE(EqualsIgnoreCase("/p", "/p "));
    EXPECT_LT(CompareIgnoreCase("abc", "ABD"), 0);
    EXPECT_GT(CompareIgnoreCase("abcd", "ABC"), 0);
    EXPECT_EQ(CompareIgnoreCase("Tessaline", "tESSALINE"), 0);
    EXPECT_EQ(TrimString(" \t 4\r\n"), "4");
    EXPECT_EQ(TrimString(" \r\n "), "");
    EXPECT_EQ(TrimString("a b"), "a b");
}

TEST(StringUtil, CommaSeparated) {
    struct Case { int64_t in; const char* out; };
    // INT64_MIN has no positive counterpart in 64 bits, so its digits cannot come from simply
    // negating the value.
    const Case cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1000, "-1,000"},
        {-999, "-999"}, {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommaSeparated(c.in), c.out) << c.in;
}

TEST(StringUtil, Paths) {
    EXPECT_EQ(RemoveTrailingSlash("Tevrin\\Tessaline\\"), "Tevrin\\Tessaline");
    // One slash is removed per call, not the whole run.
    EXPECT_EQ(RemoveTrailingSlash("a//"), "a/");
    EXPECT_EQ(RemoveTrailingSlash(""), "");
    struct Case { const char* rel; const char* base; const char* out; };
    // The base names a file, so its last part is dropped before joining: "fonts\sub\f.txt" leaves
    // fonts/sub, ".." leaves fonts, and the result is fonts/images/a.png. Climbing above the start
    // gives an empty string, and a rooted path ignores the base.
    const Case cases[] = {
        {"big.png", "fonts/Big.txt", "fonts/big.png"},
        {"..\\images\\a.png", "fonts\\sub\\f.txt", "fonts/images/a.png"},
        {"./a.png", "f.txt", "a.png"},
        {"/images/a.png", "fonts/f.txt", "/images/a.png"},
        {"../../a.png", "fonts/f.txt", ""},
        {"x/../../a.png", "f.txt", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveRelativePath(c.rel, c.base), c.out) << c.rel << " from " << c.base;
}
