#pragma once
// A sound or music recipe: global settings plus the notes to play, read from
// a line-based text file (see content/sounds/README.md).
#include <map>
#include <string>
#include <vector>

namespace synth {

// One note of one instrument; times in seconds.
struct Note {
    std::string instrument;
    double start = 0;
    double dur = 0.1;
    double freq = 440;
    std::map<std::string, double> params; // gain, pan, attack, decay, ...
    double Param(const std::string& key, double fallback) const;
};

struct Recipe {
    int rate = 44100;
    int channels = 1;
    double length = 0;        // seconds; 0 = until the last note has died away
    double tempo = 0;         // beats per minute, for parts
    int bars = 0;             // with tempo: the loop length
    int meter = 4;            // beats per bar
    bool loop = false;        // the tail wraps round to the start
    double reverbMix = 0, reverbRoom = 0.7, reverbDamp = 0.4;
    double delayBeats = 0, delayFeedback = 0.3;
    double peak = 0.6;        // the mix is scaled to this peak
    double quality = 0.4;     // Vorbis VBR quality
    std::vector<Note> notes;
};

// Reads a recipe. On failure returns false and sets error to "line N: ...".
bool ParseRecipe(const std::string& text, Recipe& out, std::string& error);

// "A4" -> 440, "C#5", "Bb3"; false when the text is no note name.
bool NoteFrequency(const std::string& name, double& freq);
// Chord symbols such as "C", "Am", "F#m7", "Gsus4", "Cmaj7", "Dadd9": the
// semitones of the root (0 = C) and of the chord tones above it.
bool ChordTones(const std::string& symbol, int& root, std::vector<int>& tones);

} // namespace synth
