#pragma once
// The reader of constants.xml: named ints, doubles, colours and the ids of
// sounds and music.
#include "data/Parser.h"

class Constants : public Parser {
public:
    Constants();
    void StartElement(const std::string& name) override;
};
