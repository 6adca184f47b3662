/*
 * Tests three ways of filling in format text. FormatString is given its format by the code, while
 * FormatTemplate checks each conversion against the argument's type and leaves what does not fit
 * as text. FormatTemplateConverting instead converts its one argument to the type that the
 * conversion asks for.
 */
#include "platform/TextFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace plat;

TEST(FormatString, AnyLength) {
    EXPECT_EQ(FormatString("%s Level %d: Cash = $%d, Time = %d:%02d", "3-Match", 4, 120, 2, 5),
              "3-Match Level 4: Cash = $120, Time = 2:05");
    // Long enough to show that the result is not cut to a small fixed buffer.
    std::string big(5000, 'x');
    EXPECT_EQ(FormatString("[%s]", big.c_str()), "[" + big + "]");
    EXPECT_EQ(FormatString("%s", ""), "");
}

TEST(FormatTemplate, HonoursOnlyMatchingConversions) {
    struct Case { const char* templ; int value; const char* out; };
    // A rejected conversion is copied out and uses up no argument, so "%n%d" with 7 gives "%n7".
    // The width limit includes 64: "%64d" pads 1 with 63 blanks, while a precision of 65 is
    // refused.
    const Case cases[] = {
        {"%d", 42, "42"},
        {"%d coins", 5, "5 coins"},
        {"$%05d", 7, "$00007"},
        {"%-4d|", 7, "7   |"},
        {"%+d", 7, "+7"},
        {"%.3i", 7, "007"},
        {"%x/%X", 255, "ff/%X"},      // one argument: the second conversion stays text
        {"100%% of %d", 3, "100% of 3"},
        {"%s", 7, "%s"},              // wrong family
        {"%n%d", 7, "%n7"},           // %n never runs
        {"%*d", 7, "%*d"},
        {"%ld", 7, "%ld"},            // no length modifiers
        {"%999d", 7, "%999d"},        // width above 64
        {"%64d", 1, "                                                               1"},
        {"%.65d", 1, "%.65d"},
        {"%", 1, "%"},
        {"abc%", 1, "abc%"},
        {"%u", -1, "4294967295"},
        {"%c", 65, "A"},
        {"no conversion", 9, "no conversion"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatTemplate(c.templ, {c.value}), c.out) << c.templ;
}

TEST(FormatTemplate, OtherFamiliesAndSeveralArguments) {
    EXPECT_EQ(FormatTemplate("%d:%02d", {3, 7}), "3:07");
    // Inserted text is not scanned again, so the conversions inside the name come out unchanged.
    EXPECT_EQ(FormatTemplate("Delete %s?", {std::string("Ann %n %s")}), "Delete Ann %n %s?");
    EXPECT_EQ(FormatTemplate("%d", {std::string("x")}), "%d");
    EXPECT_EQ(FormatTemplate("$%.2f", {2.5}), "$2.50");
    // A double does not match %d here and the text stays, whereas the converting form below turns
    // 3.9 into 3.
    EXPECT_EQ(FormatTemplate("%d", {2.5}), "%d");
    EXPECT_EQ(FormatTemplate("%s%s%n", {"a"}), "a%s%n");
    EXPECT_EQ(FormatTemplate("%5s|", {"ab"}), "   ab|");
    EXPECT_EQ(FormatTemplate("%05s|", {"ab"}), "   ab|"); // '0' is undefined for %s: dropped
    EXPECT_EQ(FormatTemplate("%d", {}), "%d");
    // A plain %d prints all 64 bits, so templates need no length modifier for large values.
    EXPECT_EQ(FormatTemplate("%d bytes", {int64_t(5000000000)}), "5000000000 bytes");
}

TEST(FormatTemplate, ScriptFormConvertsTheArgument) {
    EXPECT_EQ(FormatTemplateConverting("%03d", FormatArg(7)), "007");
    EXPECT_EQ(FormatTemplateConverting("%d", FormatArg(3.9)), "3");
    EXPECT_EQ(FormatTemplateConverting("%.1f", FormatArg(2)), "2.0");
    EXPECT_EQ(FormatTemplateConverting("%s", FormatArg(2)), "2");
    EXPECT_EQ(FormatTemplateConverting("%s", FormatArg(0.5)), "0.500000");
    // Text is read as a leading number and its fraction is cut: "12.5abc" becomes 12.5, then 12.
    EXPECT_EQ(FormatTemplateConverting("%d", FormatArg("12.5abc")), "12");
    EXPECT_EQ(FormatTemplateConverting("%s and %s", FormatArg("x")), "x and %s");
    // A double too large for 64 bits stops at the int64 maximum.
    EXPECT_EQ(FormatTemplateConverting("%d", FormatArg(1e300)), "9223372036854775807");
    EXPECT_EQ(FormatTemplateConverting("%n%s", FormatArg("x")), "%nx");
}
