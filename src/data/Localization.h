#pragma once
// A reader of localized texts into gStrings: "id" and "pair" elements, and
// the text of any other element stored under that element's name.
#include "data/Parser.h"

class Localization : public Parser {
public:
    void StartElement(const std::string& name) override;
    void ElementText(const std::string& text) override;

protected:
    std::string mCurrentElement;
};

// "[br]" becomes a line break.
std::string ExpandLineBreaks(const std::string& text);
