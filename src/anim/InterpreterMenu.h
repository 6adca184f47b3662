#pragma once
// A full-screen menu that only runs a script; it stays after the script ends.
#include "anim/Animation.h"
#include "widgets/Menu.h"

#include <string>

class InterpreterMenu : public Animation<Menu> {
public:
    explicit InterpreterMenu(const std::string& scriptName);
};
