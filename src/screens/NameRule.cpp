/*
 * Decides on one character at a time; a full name refuses letters and spaces alike.
 */
#include "screens/NameRule.h"

bool IsNameCharAllowed(const std::string& nameSoFar, char ch) {
    if (int(nameSoFar.size()) >= kMaxNameLength) return false;
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return true;
    return ch == ' ' && !nameSoFar.empty();
}
