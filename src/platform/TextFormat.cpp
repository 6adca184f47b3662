/*
 * Formats text through vsnprintf, either directly or from templates whose conversions are checked
 * first. For a template, Run copies plain text and hands each conversion that ParseConversion
 * accepts to a callback. The callback compares or converts the argument's kind, and Print rebuilds
 * a format that fits the stored type. Whatever is refused goes out as ordinary characters.
 */
#include "platform/TextFormat.h"

#include "platform/StringUtil.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat {

std::string FormatStringV(const char* format, va_list args) {
    char small[256];
    va_list copy;
    va_copy(copy, args);
    // The first pass consumes its argument list, so it works on a copy and leaves args for the
    // second pass.
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n leaves out the terminator: 255 characters still fit the buffer, while 256 need the second
    // pass.
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::string out(size_t(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(size_t(n));
    return out;
}

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatStringV(format, args);
    va_end(args);
    return out;
}

namespace {

constexpr int kMaxWidth = 64;

// One parsed conversion: the printf spec without its letter, and the letter.
struct Conversion {
    std::string spec;  // "%" + flags + width + precision
    char letter = 0;
    size_t length = 0; // characters of the template it covers
};

FormatArg::Kind FamilyOf(char letter, bool& known) {
    known = true;
    if (std::strchr("diuxXoc", letter)) return FormatArg::Kind::Integer;
    if (std::strchr("fFeEgG", letter)) return FormatArg::Kind::Double;
    if (letter == 's') return FormatArg::Kind::Text;
    // The kind returned here is a filler; ParseConversion tests known, and the other callers pass
    // letters it has already accepted.
    known = false;
    return FormatArg::Kind::Text;
}

// Parses the conversion at templ[pos] == '%'. False when it is not one we honour.
bool ParseConversion(std::string_view templ, size_t pos, Conversion& conv) {
    size_t i = pos + 1;
    conv.spec.assign(1, '%');
    while (i < templ.size() && std::strchr("-+ #0", templ[i]) && templ[i] != '\0') conv.spec += templ[i++];
    // The first round reads the width, the second a '.' and the precision. Either may have no
    // digits.
    for (int part = 0; part < 2; ++part) {
        if (part == 1) {
            if (i >= templ.size() || templ[i] != '.') break;
            conv.spec += templ[i++];
        }
        int value = 0;
        while (i < templ.size() && templ[i] >= '0' && templ[i] <= '9') {
            value = value * 10 + (templ[i] - '0');
            // Testing after each digit keeps value from overflowing however long the number is.
            // "%065d" fails here and is printed as written.
            if (value > kMaxWidth) return false;
            conv.spec += templ[i++];
        }
    }
    if (i >= templ.size()) return false;
    bool known;
    FamilyOf(templ[i], known);
    if (!known) return false;
    conv.letter = templ[i];
    conv.length = i + 1 - pos;
    return true;
}

long long ToInteger(double d) {
    if (std::isnan(d)) return 0;
    // Converting a double outside the long long range is undefined, so values close to the limit,
    // about 9.22e18, already saturate. Others lose their fraction: 3.9 gives 3.
    if (d >= 9.2e18) return LLONG_MAX;
    if (d <= -9.2e18) return LLONG_MIN;
    return (long long)d;
}

// Drops the flags and precision C leaves undefined for the letter.
std::string CleanSpec(const Conversion& conv) {
    bool noAlternate = std::strchr("diucs", conv.letter) != nullptr;
    bool noZero = conv.letter == 'c' || conv.letter == 's';
    std::string spec;
    for (char c : conv.spec) {
        if (c == '.' && conv.letter == 'c') break;
        // A '0' is a flag only until a non-zero digit or '.' has been kept, so "%010s" becomes
        // "%10s" with the zero of the width intact.
        if ((c == '#' && noAlternate) || (c == '0' && noZero && spec.find_first_of("123456789.") == std::string::npos))
            continue;
        spec += c;
    }
    return spec;
}

// The letter's family must already match the argument's kind, since the kind alone selects the
// branch. "ll" is added because integers are held as long long.
std::string Print(const Conversion& conv, const FormatArg& arg) {
    std::string spec = CleanSpec(conv);
    switch (arg.GetKind()) {
    case FormatArg::Kind::Integer: {
        long long v = arg.GetInteger();
        if (conv.letter == 'c') return FormatString((spec + "c").c_str(), int((unsigned char)v));
        if (conv.letter == 'd' || conv.letter == 'i') return FormatString((spec + "ll" + conv.letter).c_str(), v);
        // Unsigned forms of an int print as printf prints an int: 32 bits.
        unsigned long long u = (v >= INT_MIN && v <= INT_MAX) ? (unsigned long long)(uint32_t)(int32_t)v
                                                              : (unsigned long long)v;
        // So -1 with "%x" prints "ffffffff", while 5000000000 keeps its 64-bit value.
        return FormatString((spec + "ll" + conv.letter).c_str(), u);
    }
    case FormatArg::Kind::Double:
        return FormatString((spec + conv.letter).c_str(), arg.GetDouble());
    case FormatArg::Kind::Text:
        return FormatString((spec + "s").c_str(), arg.GetText().c_str());
    }
    return std::string();
}

// A text "3.7" becomes the integer 3, and the double 3.7 becomes the text "3.700000".
FormatArg ConvertTo(const FormatArg& arg, FormatArg::Kind kind) {
    if (arg.GetKind() == kind) return arg;
    switch (kind) {
    case FormatArg::Kind::Integer:
        if (arg.GetKind() == FormatArg::Kind::Double) return FormatArg(ToInteger(arg.GetDouble()));
        return FormatArg(LeadingInt(arg.GetText()));
    case FormatArg::Kind::Double:
        if (arg.GetKind() == FormatArg::Kind::Integer) return FormatArg(double(arg.GetInteger()));
        return FormatArg(LeadingDouble(arg.GetText()));
    case FormatArg::Kind::Text:
        if (arg.GetKind() == FormatArg::Kind::Integer) return FormatArg(FormatString("%lld", arg.GetInteger()));
        return FormatArg(FormatString("%f", arg.GetDouble()));
    }
    return arg;
}

// An argument is used up only when honour accepts the conversion. Otherwise the '%' is copied and
// scanning goes on at the next character, so "%s %d" with the single integer 7 gives "%s 7".
template <typename Honour>
std::string Run(std::string_view templ, size_t argCount, Honour honour) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < templ.size();) {
        if (templ[i] != '%') {
            out += templ[i++];
            continue;
        }
        if (i + 1 < templ.size() && templ[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        Conversion conv;
        if (next < argCount && ParseConversion(templ, i, conv) && honour(conv, next, out)) {
            ++next;
            i += conv.length;
            continue;
        }
        out += templ[i++];
    }
    return out;
}

} // namespace

std::string FormatTemplate(std::string_view templ, std::initializer_list<FormatArg> args) {
    // Pointers avoid copying the arguments, whose list outlives this call.
    std::vector<const FormatArg*> list;
    for (const FormatArg& a : args) list.push_back(&a);
    return Run(templ, list.size(), [&](const Conversion& conv, size_t index, std::string& out) {
        bool known;
        if (FamilyOf(conv.letter, known) != list[index]->GetKind()) return false;
        out += Print(conv, *list[index]);
        return true;
    });
}

std::string FormatTemplateConverting(std::string_view templ, const FormatArg& arg) {
    // An argument count of 1 makes Run stop honouring conversions after the first. Converting to
    // the letter's own family meets what Print requires, so this callback never refuses.
    return Run(templ, 1, [&](const Conversion& conv, size_t, std::string& out) {
        bool known;
        out += Print(conv, ConvertTo(arg, FamilyOf(conv.letter, known)));
        return true;
    });
}

} // namespace plat
