/*
 * Hands the script's name to the animation base, which does the work.
 */
#include "anim/InterpreterMenu.h"

InterpreterMenu::InterpreterMenu(const std::string& scriptName)
    : Animation<Menu>(scriptName, nullptr, false, false) {}
