// soundsynth RECIPE OUT.ogg: renders a sound or music recipe and writes it as
// Ogg Vorbis.
#include "OggEncoder.h"
#include "Recipe.h"
#include "Synth.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Exits with 2 for a wrong argument count, 1 when a step fails and 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundsynth RECIPE OUT.ogg\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "soundsynth: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    synth::Recipe recipe;
    std::string error;
    std::vector<float> samples;
    // The chain stops at the first failure, so error holds that step's message. Writing comes
    // last, so a recipe that cannot be parsed or rendered leaves an existing output file alone.
    if (!synth::ParseRecipe(text.str(), recipe, error) || !synth::RenderRecipe(recipe, samples, error) ||
        !synth::WriteOggVorbis(argv[2], samples, recipe.channels, recipe.rate, recipe.quality, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
