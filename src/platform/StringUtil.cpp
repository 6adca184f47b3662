/*
 * Parses and formats numbers, compares and trims text, and resolves paths, all independently of
 * the process locale. The integer and floating-point parsers come in three degrees of strictness.
 * The StringTo pair accepts only a complete number and leaves value alone on failure, the
 * DataTextTo pair returns 0 for text it cannot take, and the Leading pair reads the number at the
 * front and ignores the rest.
 */
#include "platform/StringUtil.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace plat {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool IsHexPrefix(std::string_view s) { return s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'); }

// Length of the decimal number at the start of s: sign, digits, fraction,
// exponent (only when digits follow it). 0 when no digit is found.
size_t DecimalNumberLength(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "." and "-" are
    // not.
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) { ++i; ++digits; }
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // j looks ahead and i follows only if a digit is found: "2e5" has length 3, but "2em" has
        // length 1.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

// strtod in the "C" locale over text already checked to be decimal.
double ParseDecimal(std::string_view s) {
    // Created once on first use and kept. Plain strtod would expect the decimal point of the
    // current locale.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // A string_view need not end in a null character, which strtod_l relies on.
    std::string copy(s);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

} // namespace

// Takes an optional sign and then decimal digits within the range of int, or 0x and one to eight
// hex digits. Blanks are refused.
bool StringToInt(std::string_view text, int& value) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (IsHexPrefix(s)) {
        s.remove_prefix(2);
        // Eight hex digits fill exactly 32 bits, so v cannot overflow. They are taken as a bit
        // pattern: "0xFFFFFFFF" gives -1.
        if (s.empty() || s.size() > 8) return false;
        uint32_t v = 0;
        for (char c : s) {
            int d = HexDigit(c);
            if (d < 0) return false;
            v = v * 16 + uint32_t(d);
        }
        if (negative) v = 0u - v;
        value = int32_t(v);
        return true;
    }
    if (s.empty()) return false;
    int64_t v = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        v = v * 10 + (c - '0');
        // Allows one more than INT_MAX because "-2147483648" needs that magnitude. Testing after
        // each digit also keeps v far from overflowing.
        if (v > int64_t(INT_MAX) + 1) return false;
    }
    if (negative) v = -v;
    // Refuses 2147483648 when it has no minus sign.
    if (v > INT_MAX || v < INT_MIN) return false;
    value = int(v);
    return true;
}

bool StringToDouble(std::string_view text, double& value) {
    // The number must span the whole text, so blanks, hex and trailing characters fail.
    if (text.empty() || DecimalNumberLength(text) != text.size()) return false;
    value = ParseDecimal(text);
    return true;
}

// Reads up to the first point and ignores what follows: "12.9" gives 12 and "-0x10" gives -16. A
// bad character before the point, a plus sign included, gives 0. There is no range check; values
// wrap at 32 bits, so "4294967297" gives 1.
int DataTextToInt(std::string_view text) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    uint32_t v = 0;
    size_t i = 0;
    if (IsHexPrefix(s)) {
        for (i = 2; i < s.size() && s[i] != '.'; ++i) {
            int d = HexDigit(s[i]);
            if (d < 0) return 0;
            v = v * 16 + uint32_t(d);
        }
    } else {
        for (; i < s.size() && s[i] != '.'; ++i) {
            if (!IsDigit(s[i])) return 0;
            v = v * 10 + uint32_t(s[i] - '0');
        }
    }
    if (negative) v = 0u - v;
    return int32_t(v);
}

// Accepts a minus sign, digits and one point. A plus sign, an exponent or anything left over gives
// 0.0.
double DataTextToDouble(std::string_view text) {
    std::string_view s = text;
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i;
    }
    if (i != s.size()) return 0.0;
    // Empty text, "-" and "." get through the scan above, so a digit is asked for separately.
    bool anyDigit = false;
    for (char c : s) anyDigit = anyDigit || IsDigit(c);
    if (!anyDigit) return 0.0;
    // Rounded to float precision on purpose of the cast: "0.1" comes back as about 0.1000000015,
    // not the nearest double.
    return double(float(ParseDecimal(s)));
}

// Skips leading blanks and stops at the first character that is not a digit: " 42abc" gives 42,
// and text without a number gives 0. Values out of range are held at INT_MAX or INT_MIN.
int LeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        // Held at this limit on every step, so v cannot overflow however many digits follow.
        if (v > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

double LeadingDouble(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::string_view s = text.substr(i);
    // "3.5kg" has a number of length 3 and gives 3.5; a length of 0 means there is none.
    size_t n = DecimalNumberLength(s);
    return n == 0 ? 0.0 : ParseDecimal(s.substr(0, n));
}

std::string StringToUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ToUpper(c);
    return out;
}

std::string StringToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ToLower(c);
    return out;
}

// Folds only ASCII letters. Bytes are compared as unsigned, so those above 127 sort after ASCII,
// and when one text is the start of the other the shorter comes first.
int CompareIgnoreCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = (unsigned char)ToLower(a[i]), y = (unsigned char)ToLower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

std::string TrimString(std::string_view text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

std::string CommaSeparated(int64_t value) {
    // Work on the magnitude as unsigned so INT64_MIN needs no special case.
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    if (value < 0) out += '-';
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: in 1234567 before the 2 (six
        // left) and the 5 (three left). The test on i keeps 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string RemoveTrailingSlash(std::string_view path) {
    // Removes one separator at most: "a//" becomes "a/", and "/" becomes empty.
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
    return std::string(path);
}

// Resolves relative against the directory part of base: "../b.png" with "data/maps/a.txt" joins to
// "data/maps/../b.png" and gives "data/b.png". An absolute path ignores base. Backslashes come out
// as forward slashes.
std::string ResolveRelativePath(std::string_view relative, std::string_view base) {
    std::string joined;
    bool absolute = !relative.empty() && (relative[0] == '/' || relative[0] == '\\');
    if (!absolute) {
        size_t cut = base.find_last_of("/\\");
        if (cut != std::string_view::npos) {
            joined.assign(base.substr(0, cut + 1));
            absolute = joined[0] == '/' || joined[0] == '\\';
        }
    }
    joined.append(relative);

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find_first_of("/\\", start);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(start, end - start);
        if (part == "..") {
            // Climbing above the start gives an empty string, but so does a path that cancels out,
            // such as "a/.." with no directory in base.
            if (parts.empty()) return std::string();
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // Empty parts were dropped above, so the leading slash has to be put back here.
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    return out;
}

} // namespace plat
