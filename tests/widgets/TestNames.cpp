/*
 * Passes each call on to one global name table, so callers need not include NameTables.h.
 */
#include "TestNames.h"

#include "data/NameTables.h"

void SetTestDouble(const std::string& name, double value) { gDoubles.Set(name, value); }
void SetTestSound(const std::string& name, int id) { gSounds.Set(name, id); }
void SetTestFont(const std::string& name, Font* font) { gFonts.Set(name, font); }
