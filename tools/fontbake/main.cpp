// fontbake: bakes a bitmap font for the game from a TrueType face.
//
//   fontbake --face FILE --points N --name NAME --out DIR
//            [--fill COLOUR] [--outline WIDTH COLOUR] [--shadow DX DY COLOUR]
//            [--spacing N] [--variant NAME FILL OUTLINE]...
//
// Colours are #rrggbb or #rrggbbaa. Writes DIR/NAME.txt with its sheets
// DIR/NAME_face.png (and DIR/NAME_outline.png), and one more descriptor per
// variant over the same sheets.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FontBaker.h"

namespace {

// Takes six or eight hex digits after the #, in either case, and leaves out untouched when it
// fails.
bool ParseColor(const std::string& text, BakeColor& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    unsigned long v = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + unsigned(d);
    }
    // Six digits get an opaque alpha, so #336699 becomes 0x336699FF and both forms unpack the same
    // way.
    if (text.size() == 7) v = v << 8 | 0xFF;
    out = {((v >> 24) & 0xFF) / 255.0, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
    return true;
}

bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "12px" fails at the p. Empty text needs its own test, as
    // strtod then stops at the terminator too. out is overwritten even on failure.
    return !text.empty() && *end == '\0';
}

// Returns 2, which main passes on, so a bad command line can be told from a failed bake, which
// exits with 1.
int Usage(const char* message) {
    std::fprintf(stderr, "fontbake: %s\n", message);
    std::fprintf(stderr,
                 "usage: fontbake --face FILE --points N --name NAME --out DIR [--fill COLOUR]\n"
                 "                [--outline WIDTH COLOUR] [--shadow DX DY COLOUR] [--spacing N]\n"
                 "                [--variant NAME FILL OUTLINE]...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    BakeOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Tells whether n values follow the option: with i = 3 and argc = 5, need(1) holds and
        // need(2) does not.
        auto need = [&](int n) { return i + n < argc; };
        double number = 0;
        // The value checks sit in the conditions, so an option with too few values, or one that
        // fails its check there, falls through to the last branch and is reported as a bad
        // argument.
        if (arg == "--face" && need(1)) {
            o.facePath = argv[++i];
        } else if (arg == "--points" && need(1) && ParseNumber(argv[i + 1], number)) {
            // Fractions are cut off: 12.9 becomes 12, and 0.5 becomes 0, which the check after the
            // loop refuses.
            o.points = int(number);
            ++i;
        } else if (arg == "--name" && need(1)) {
            o.name = argv[++i];
        } else if (arg == "--out" && need(1)) {
            o.outDir = argv[++i];
        } else if (arg == "--fill" && need(1) && ParseColor(argv[i + 1], o.fill)) {
            ++i;
        } else if (arg == "--outline" && need(2) && ParseNumber(argv[i + 1], o.outlineWidth) &&
                   ParseColor(argv[i + 2], o.outline)) {
            i += 2;
        } else if (arg == "--shadow" && need(3) && ParseColor(argv[i + 3], o.shadowColor)) {
            double dx = 0, dy = 0;
            // The condition has tested only the count and the colour, so the offsets are checked
            // here, with a message of their own.
            if (!ParseNumber(argv[i + 1], dx) || !ParseNumber(argv[i + 2], dy)) return Usage("bad --shadow offset");
            o.shadow = true;
            o.shadowDx = int(dx);
            o.shadowDy = int(dy);
            i += 3;
        } else if (arg == "--spacing" && need(1) && ParseNumber(argv[i + 1], number)) {
            o.spacing = int(number);
            ++i;
        } else if (arg == "--variant" && need(3)) {
            BakeOptions::Variant v;
            v.name = argv[i + 1];
            if (!ParseColor(argv[i + 2], v.fill) || !ParseColor(argv[i + 3], v.outline))
                return Usage("bad --variant colour");
            o.variants.push_back(v);
            i += 3;
        } else {
            return Usage(("bad argument " + arg).c_str());
        }
    }
    // Zero points is also the default, so this catches both a missing --points and a useless one.
    if (o.facePath.empty() || o.points <= 0 || o.name.empty() || o.outDir.empty())
        return Usage("--face, --points, --name and --out are needed");
    // A width of 0 is accepted and means no outline layer.
    if (o.outlineWidth < 0 || o.outlineWidth > 16) return Usage("the outline width must lie in 0 to 16");

    std::string error;
    if (!FontBaker(o).Bake(error)) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
