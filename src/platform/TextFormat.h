#pragma once
// printf-style formatting. FormatString is for the program's own formats
// (checked by the compiler). FormatTemplate is for templates that come from
// data files: only the conversions listed below are honoured; anything else
// is printed as written, so no template can reach printf with arguments it
// does not match.
#include <cstdarg>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace plat {

std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// One argument of a data template.
class FormatArg {
public:
    enum class Kind { Integer, Double, Text };
    FormatArg(int value) : mKind(Kind::Integer), mInteger(value) {}
    FormatArg(long value) : mKind(Kind::Integer), mInteger(value) {}
    FormatArg(long long value) : mKind(Kind::Integer), mInteger(value) {}
    FormatArg(double value) : mKind(Kind::Double), mDouble(value) {}
    FormatArg(std::string value) : mKind(Kind::Text), mText(std::move(value)) {}
    FormatArg(const char* value) : mKind(Kind::Text), mText(value ? value : "") {}

    Kind GetKind() const { return mKind; }
    long long GetInteger() const { return mInteger; }
    double GetDouble() const { return mDouble; }
    const std::string& GetText() const { return mText; }

private:
    Kind mKind;
    long long mInteger = 0;
    double mDouble = 0.0;
    std::string mText;
};

// Conversions honoured in data templates: "%%"; and "%" + flags from "-+ #0"
// + a width of at most 64 + an optional "." and precision of at most 64 +
// a letter of one family: integers "d i u x X o c", doubles "f F e E g G",
// text "s". No length modifiers, "*" or "%n".
//
// FormatTemplate matches the conversions, left to right, with the arguments;
// a conversion is honoured only when its family is its argument's kind. A
// conversion past the last argument, of another family, or malformed is
// printed as written. Examples: ("%05d", {7}) gives "00007"; ("%s", {7})
// gives "%s"; ("%d:%02d", {3, 7}) gives "3:07".
std::string FormatTemplate(std::string_view templ, std::initializer_list<FormatArg> args);

// The script form: one argument and one honoured conversion of any family,
// the argument converted to the kind the conversion needs (an integer or
// double printed as a script prints it, "%d" or "%f", for "s"; a text read
// as its leading number for the others). Later conversions are printed as
// written.
std::string FormatTemplateConverting(std::string_view templ, const FormatArg& arg);

} // namespace plat
