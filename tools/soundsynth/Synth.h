#pragma once
// Renders a recipe's notes through its instruments and effects.
#include "Recipe.h"

#include <string>
#include <vector>

namespace synth {

// The instruments a note can name.
bool IsInstrument(const std::string& name);

// One note into a mono buffer at rate (the buffer covers the note's release).
void RenderNote(const Note& note, int rate, unsigned seed, std::vector<float>& out);

// The whole recipe: samples interleaved by recipe.channels, scaled to the
// recipe's peak. False with a message when the recipe names an unknown
// instrument or renders silence.
bool RenderRecipe(const Recipe& recipe, std::vector<float>& samples, std::string& error);

} // namespace synth
