/*
 * Reads localization.xml on construction, storing "food" elements itself and leaving the rest to
 * Localization.
 */
#include "data/MyLocalization.h"

#include "data/NameTables.h"

// During construction virtual calls stop at this class, so a further derived class's StartElement
// would not be reached.
MyLocalization::MyLocalization() { Load("localization.xml"); }

void MyLocalization::StartElement(const std::string& name) {
    if (name == "food") {
        const std::string& tag = GetAttribute("tag");
        gStrings.Set(tag + "_nom", ExpandLineBreaks(GetAttribute("nom")));
        gStrings.Set(tag + "_acc", ExpandLineBreaks(GetAttribute("acc")));
        return;
    }
    Localization::StartElement(name);
}
