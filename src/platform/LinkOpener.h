#pragma once
// Opening a URL or a file in the desktop's handler: xdg-open, started with
// an argument vector (never through a shell) and reaped when it ends.
#include <string>
#include <sys/types.h>

namespace plat {

// The argument handed to xdg-open: a text with a URL scheme ("http:",
// "mailto:", ...) as it is, anything else as a file path turned into
// "file://" + its absolute path.
std::string LinkArgument(const std::string& target);

// Starts xdg-open on LinkArgument(target). False when it could not be
// started. `childOut`, when given, receives the child's pid.
bool OpenLink(const std::string& target, pid_t* childOut = nullptr);

// Waits up to `timeoutMs` until every started xdg-open has ended and been
// reaped. True when none is left.
bool WaitForLinkOpeners(int timeoutMs);

} // namespace plat
