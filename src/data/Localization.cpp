/*
 * Fills gStrings from attributes as soon as an "id" or "pair" element starts; any other element
 * only leaves its name in mCurrentElement, which ElementText uses as the key for the text that
 * follows.
 */
#include "data/Localization.h"

#include "data/NameTables.h"

std::string ExpandLineBreaks(const std::string& text) { return ReplaceAll(text, "[br]", "\n"); }

void Localization::StartElement(const std::string& name) {
    const std::string& tag = GetAttribute("tag");
    if (name == "id") {
        gStrings.Set(tag, ExpandLineBreaks(GetAttribute("value")));
    } else if (name == "pair") {
        gStrings.Set(tag + "_title", ExpandLineBreaks(GetAttribute("title")));
        gStrings.Set(tag + "_text", ExpandLineBreaks(GetAttribute("text")));
    } else {
        mCurrentElement = name;
    }
}

void Localization::ElementText(const std::string& text) {
    gStrings.Set(mCurrentElement, ExpandLineBreaks(text));
    // Without this, further text without a new start tag would overwrite the entry just stored.
    mCurrentElement.clear();
}
