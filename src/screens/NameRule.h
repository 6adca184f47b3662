#pragma once
// The rule for the characters of a player name, shared by the name entry
// and the player selection: ASCII letters, and a space after the first
// character, up to 10 characters.
#include <string>

constexpr int kMaxNameLength = 10;

bool IsNameCharAllowed(const std::string& nameSoFar, char ch);
