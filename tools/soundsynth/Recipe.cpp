/*
 * Turns the text of a recipe into global settings and a flat list of notes, with times in seconds
 * and pitches in hertz. ParseRecipe joins continued lines, handles settings and single voices as
 * it meets them, and sets parts aside. ExpandPart turns those into notes once the last line is
 * read, since beats need the tempo, which may stand anywhere in the text. Note names and chord
 * symbols both start with PitchClass. Failures return false with a message, and out may then be
 * partly filled.
 */
#include "Recipe.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace synth {

double Note::Param(const std::string& key, double fallback) const {
    auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
}

namespace {

// Accepts the text only when strtod consumes all of it and the result is finite, so "0,1,2", "3x",
// "nan" and "1e999" are refused. value may be overwritten even on failure.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value);
}

// Lies outside what PitchClass can return, which runs from -1 (Cb) to 12 (B#).
constexpr int kNoPitch = -100;

// Reads a letter and at most one accidental, and moves pos past them so the caller can go on with
// the octave or chord kind. The result is not wrapped: "Bb" gives 10, "Cb" gives -1.
int PitchClass(const std::string& s, size_t& pos) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (pos >= s.size() || s[pos] < 'A' || s[pos] > 'G') return kNoPitch;
    int pc = base[s[pos] - 'A'];
    ++pos;
    if (pos < s.size() && s[pos] == '#') { ++pc; ++pos; }
    else if (pos < s.size() && s[pos] == 'b') { --pc; ++pos; }
    return pc;
}

// Midi 69 is A4 at 440 Hz, and 12 steps double it, so 81 gives 880.
double MidiFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Key=value pairs and words of one line; numbers go to params, the rest to texts.
struct Args {
    std::map<std::string, double> params;
    std::map<std::string, std::string> texts;
};

// Sorts by value, not by key: gain=0.5 lands in params, note=A4 in texts. Callers must look in the
// right map.
bool ParseArgs(const std::vector<std::string>& words, size_t from, Args& args, std::string& error) {
    for (size_t i = from; i < words.size(); ++i) {
        size_t eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) { error = "expected key=value, got \"" + words[i] + "\""; return false; }
        std::string key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
        double number;
        if (ParseNumber(value, number)) args.params[key] = number;
        else args.texts[key] = value;
    }
    return true;
}

// A note name with octave, as a MIDI number.
bool NoteMidi(const std::string& name, int& midi) {
    size_t pos = 0;
    int pc = PitchClass(name, pos);
    if (pc == kNoPitch) return false;
    // Without this check a bare "A" would pass as A0, because strtol reads an empty string as 0
    // and stops at its end.
    if (pos >= name.size()) return false;
    char* end = nullptr;
    long octave = std::strtol(name.c_str() + pos, &end, 10);
    if (!end || *end != '\0' || octave < 0 || octave > 9) return false;
    // C4 is 60. The unwrapped pitch class crosses the octave correctly: "Cb4" is 12 * 5 - 1 = 59,
    // the same key as B3, and "B#4" is 72, or C5.
    midi = 12 * (static_cast<int>(octave) + 1) + pc;
    return true;
}

struct Part {
    std::string instrument;
    Args args;
    std::vector<std::string> tokens;
};

// Walks the tokens with t as a running clock in beats, which carries on through the repeats, and
// appends the notes. It reads only the tempo from recipe, so notes may be that recipe's own list,
// as in ParseRecipe.
bool ExpandPart(const Part& part, const Recipe& recipe, std::vector<Note>& notes, std::string& error) {
    if (recipe.tempo <= 0) { error = "a part needs a tempo"; return false; }
    const double beat = 60.0 / recipe.tempo;
    auto num = [&](const char* key, double fallback) {
        auto it = part.args.params.find(key);
        return it == part.args.params.end() ? fallback : it->second;
    };
    auto text = [&](const char* key, const char* fallback) {
        auto it = part.args.texts.find(key);
        return it == part.args.texts.end() ? std::string(fallback) : it->second;
    };
    const std::string mode = text("mode", "notes");
    if (mode != "notes" && mode != "root" && mode != "arp") { error = "unknown mode " + mode; return false; }
    const int octave = static_cast<int>(num("octave", 4));
    const double step = num("step", 0.5), legato = num("legato", 0.95);
    const int repeat = std::max(1, static_cast<int>(num("repeat", 1)));
    if (step <= 0) { error = "step must be above 0"; return false; }
    std::vector<int> pattern;
    {
        std::stringstream ps(text("pattern", "0,1,2,1"));
        std::string item;
        while (std::getline(ps, item, ',')) pattern.push_back(std::atoi(item.c_str()));
        // An empty pattern= yields no items, but the arp below divides by the pattern's size.
        if (pattern.empty()) pattern.push_back(0);
        // ParseArgs files a single number such as pattern=2 under params, where text() does not
        // find it, so it replaces the default here.
        if (part.args.params.count("pattern")) pattern = {static_cast<int>(num("pattern", 0))};
    }
    // Numbers that do not steer the part itself are handed to each of its notes.
    std::map<std::string, double> shared = part.args.params;
    for (const char* k : {"start", "octave", "step", "legato", "repeat", "pattern"}) shared.erase(k);

    double t = num("start", 0);
    for (int r = 0; r < repeat; ++r) {
        for (const std::string& token : part.tokens) {
            if (token == "|") continue;
            std::string body = token;
            double vel = 1.0;
            // A token is taken apart from the back: C4+E4/2!0.5 has velocity 0.5, lasts 2 beats
            // and sounds two pitches.
            size_t bang = body.find('!');
            if (bang != std::string::npos) {
                if (!ParseNumber(body.substr(bang + 1), vel)) { error = "bad velocity in " + token; return false; }
                body.resize(bang);
            }
            size_t slash = body.rfind('/');
            double beats;
            if (slash == std::string::npos || !ParseNumber(body.substr(slash + 1), beats) || beats <= 0) {
                error = "expected PITCH/BEATS, got \"" + token + "\""; return false;
            }
            std::string pitch = body.substr(0, slash);
            std::vector<int> midis;
            if (pitch == "r" || pitch == "-") {
                t += beats;
                continue;
            } else if (!pitch.empty() && pitch[0] == '@') {
                int root;
                std::vector<int> tones;
                if (!ChordTones(pitch.substr(1), root, tones)) { error = "unknown chord " + pitch; return false; }
                // For @Am/4 at octave 4 the root is 9, so 12 * 5 + 9 = 69, and the tones 0, 3, 7
                // give 69, 72, 76. Root mode keeps only 69.
                for (int tone : tones) midis.push_back(12 * (octave + 1) + root + tone);
                if (mode == "root") midis = {12 * (octave + 1) + root};
            } else {
                std::stringstream ns(pitch);
                std::string one;
                while (std::getline(ns, one, '+')) {
                    int m;
                    if (!NoteMidi(one, m)) { error = "bad note " + one; return false; }
                    midis.push_back(m);
                }
                if (mode == "root") midis.resize(1);
            }
            auto emit = [&](int midi, double at, double length) {
                Note n;
                n.instrument = part.instrument;
                n.start = at * beat;
                n.dur = length * beat;
                n.freq = MidiFrequency(midi);
                n.params = shared;
                n.params["gain"] = n.Param("gain", 1.0) * vel;
                notes.push_back(n);
            };
            if (mode == "arp") {
                int i = 0;
                // The pattern starts afresh with each token. The 1e-9 absorbs rounding: ten steps
                // of 0.1 add up to slightly less than 1 and would otherwise start a tiny eleventh
                // note.
                for (double a = 0; a < beats - 1e-9; a += step, ++i) {
                    int idx = pattern[i % pattern.size()];
                    int n = static_cast<int>(midis.size());
                    // Indices beyond the chord move by octaves. With three notes, 4 gives oct 1
                    // and note 1; -1 gives oct -((1 + 2) / 3) = -1 and note 2. The extra terms are
                    // needed because C++ division rounds towards zero.
                    int oct = idx >= 0 ? idx / n : -((-idx + n - 1) / n);
                    int midi = midis[((idx % n) + n) % n] + 12 * oct;
                    // The last step is cut to what remains: 1.25 beats at step 0.5 give 0.5, 0.5
                    // and 0.25, before legato scales them.
                    emit(midi, t + a, std::min(step, beats - a) * legato);
                }
            } else {
                for (int m : midis) emit(m, t, beats * legato);
            }
            t += beats;
        }
    }
    return true;
}

} // namespace

bool NoteFrequency(const std::string& name, double& freq) {
    int midi;
    if (!NoteMidi(name, midi)) return false;
    freq = MidiFrequency(midi);
    return true;
}

bool ChordTones(const std::string& symbol, int& root, std::vector<int>& tones) {
    size_t pos = 0;
    int pc = PitchClass(symbol, pos);
    if (pc == kNoPitch) return false;
    root = (pc + 12) % 12;
    static const std::map<std::string, std::vector<int>> kinds = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}},    {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},     {"add9", {0, 4, 7, 14}},  {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},    {"9", {0, 4, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}},
        {"m9", {0, 3, 7, 10, 14}},
    };
    // The rest of the symbol must match a kind exactly, and an empty rest means major. "F#m7" has
    // root 6 and tones 0, 3, 7, 10.
    auto it = kinds.find(symbol.substr(pos));
    if (it == kinds.end()) return false;
    tones = it->second;
    return true;
}

bool ParseRecipe(const std::string& text, Recipe& out, std::string& error) {
    out = Recipe{};
    std::vector<Part> parts;
    std::stringstream in(text);
    std::string line, pending;
    int lineNo = 0, startLine = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(startLine) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // "#" starts a comment at the line's start or after a blank ("F#5" is a note).
        for (size_t h = line.find('#'); h != std::string::npos; h = line.find('#', h + 1)) {
            if (h == 0 || std::isspace(static_cast<unsigned char>(line[h - 1]))) { line.resize(h); break; }
        }
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        // A continued line always leaves at least a blank in pending, so startLine stays on the
        // command's first line and errors point there.
        if (pending.empty()) startLine = lineNo;
        // Comments and trailing blanks, including a carriage return, are already gone, so a
        // backslash in front of them still continues the line.
        if (!line.empty() && line.back() == '\\') {
            line.pop_back();
            pending += line + " ";
            continue;
        }
        line = pending + line;
        pending.clear();
        std::vector<std::string> words;
        {
            std::stringstream ws(line);
            std::string w;
            while (ws >> w) words.push_back(w);
        }
        if (words.empty()) continue;
        const std::string& cmd = words[0];
        // A missing, malformed or out-of-range value makes its branch fail, and the command falls
        // through to "cannot read" at the end.
        auto number = [&](size_t i, double& v) { return i < words.size() && ParseNumber(words[i], v); };
        double a = 0, b = 0, c = 0;
        if (cmd == "rate" && number(1, a) && a >= 8000 && a <= 96000) out.rate = static_cast<int>(a);
        else if (cmd == "channels" && number(1, a) && (a == 1 || a == 2)) out.channels = static_cast<int>(a);
        else if (cmd == "length" && number(1, a) && a > 0) out.length = a;
        else if (cmd == "tempo" && number(1, a) && a > 0) out.tempo = a;
        else if (cmd == "bars" && number(1, a) && a >= 1) out.bars = static_cast<int>(a);
        else if (cmd == "meter" && number(1, a) && a >= 1) out.meter = static_cast<int>(a);
        else if (cmd == "loop" && words.size() == 1) out.loop = true;
        else if (cmd == "peak" && number(1, a) && a > 0 && a <= 1) out.peak = a;
        else if (cmd == "quality" && number(1, a) && a >= -0.1 && a <= 1) out.quality = a;
        else if (cmd == "reverb" && number(1, a) && number(2, b) && number(3, c)) {
            out.reverbMix = a; out.reverbRoom = b; out.reverbDamp = c;
        } else if (cmd == "delay" && number(1, a) && number(2, b) && a > 0 && b >= 0 && b < 1) {
            out.delayBeats = a; out.delayFeedback = b;
        } else if (cmd == "voice" && words.size() >= 2) {
            Args args;
            if (!ParseArgs(words, 2, args, error)) return fail(error);
            Note n;
            n.instrument = words[1];
            n.params = args.params;
            n.start = n.Param("start", 0);
            n.dur = n.Param("dur", 0.1);
            n.freq = n.Param("freq", 440);
            auto note = args.texts.find("note");
            // A note name overrides freq. It is the only text a voice may carry, so gain=loud is
            // refused below.
            if (note != args.texts.end() && !NoteFrequency(note->second, n.freq)) return fail("bad note " + note->second);
            if (!args.texts.empty() && (args.texts.size() > 1 || note == args.texts.end()))
                return fail("non-numeric value in voice");
            out.notes.push_back(n);
        } else if (cmd == "part" && words.size() >= 2) {
            Part p;
            p.instrument = words[1];
            size_t colon = 2;
            while (colon < words.size() && words[colon] != ":") ++colon;
            if (colon == words.size()) return fail("a part needs \":\" before its notes");
            std::vector<std::string> head(words.begin(), words.begin() + colon);
            if (!ParseArgs(head, 2, p.args, error)) return fail(error);
            p.tokens.assign(words.begin() + colon + 1, words.end());
            parts.push_back(p);
        } else {
            return fail("cannot read \"" + line + "\"");
        }
    }
    if (!pending.empty()) { startLine = lineNo; return fail("continued line at the end"); }
    // Part notes follow all voices, whatever their order in the text. RenderRecipe takes each
    // note's random seed from its place in this list.
    for (const Part& p : parts) {
        std::string e;
        if (!ExpandPart(p, out, out.notes, e)) { error = p.instrument + " part: " + e; return false; }
    }
    // bars overrides length: 4 bars of 4 beats at tempo 120 give 4 * 4 * 60 / 120 = 8 seconds.
    if (out.bars > 0) {
        if (out.tempo <= 0) { error = "bars need a tempo"; return false; }
        out.length = out.bars * out.meter * 60.0 / out.tempo;
    }
    if (out.loop && out.length <= 0) { error = "a loop needs a length or bars"; return false; }
    if (out.notes.empty()) { error = "no notes"; return false; }
    return true;
}

} // namespace synth
