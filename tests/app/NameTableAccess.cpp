/*
 * Sets single entries in the global font, string and integer tables, and drops a name from those
 * three tables at once.
 */
#include "NameTableAccess.h"

#include "data/NameTables.h"

void SetNamedFont(const std::string& name, Font* font) { gFonts.Set(name, font); }
void SetNamedString(const std::string& name, const std::string& text) { gStrings.Set(name, text); }
void SetNamedInt(const std::string& name, int value) { gInts.Set(name, value); }

void EraseNamed(const std::string& name) {
    gFonts.Erase(name);
    gStrings.Erase(name);
    gInts.Erase(name);
}
