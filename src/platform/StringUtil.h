#pragma once
// Text helpers: numbers from text, case folding, trimming, digit grouping and
// path joining. Case folding is ASCII only, as in the "C" locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Strict reading: the whole text must be an optional sign and decimal digits,
// or "0x"/"0X" and up to 8 hexadecimal digits (wrapping to a 32-bit int, so
// "0xFFFFFFFF" gives -1). False, value untouched, on anything else or on a
// decimal outside the int range.
bool StringToInt(std::string_view text, int& value);
// Strict reading of a decimal number: sign, digits, an optional '.' and
// fraction, an optional exponent. No "inf", "nan" or hexadecimal forms.
bool StringToDouble(std::string_view text, double& value);

// Data-file integers: an optional '-', then decimal digits, or "0x"/"0X" and
// hexadecimal digits; a '.' ends the number ("7.9" gives 7); an empty text or
// any other character gives 0. Digits past the int range wrap modulo 2^32.
int DataTextToInt(std::string_view text);
// Data-file doubles: an optional '-', digits, an optional '.' and fraction
// digits; anything else (an exponent included) gives 0. The result is rounded
// to single precision.
double DataTextToDouble(std::string_view text);

// Script numbers: the leading number of the text after blanks, as strtol and
// strtod read it but decimal only. LeadingInt takes a sign and digits
// ("3.7" gives 3), saturating at the int range; LeadingDouble takes a sign,
// digits, a fraction and an exponent. No number gives 0.
int LeadingInt(std::string_view text);
double LeadingDouble(std::string_view text);

std::string StringToUpper(std::string_view text);
std::string StringToLower(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// <0, 0 or >0, comparing ASCII letters without case.
int CompareIgnoreCase(std::string_view a, std::string_view b);

// Drops blanks, tabs, CR, LF, VT and FF at both ends.
std::string TrimString(std::string_view text);

// Decimal text with "," between groups of three digits: 1234567 gives
// "1,234,567", -1000 gives "-1,000".
std::string CommaSeparated(int64_t value);

// Removes one trailing "/" or "\".
std::string RemoveTrailingSlash(std::string_view path);

// Resolves a path written relative to the folder of the file `base` (both
// with "/" or "\"): "." parts are dropped and ".." parts climb. An absolute
// relative path (leading "/") stands on its own. Empty when ".." would climb
// above the start of the path.
std::string ResolveRelativePath(std::string_view relative, std::string_view base);

} // namespace plat
