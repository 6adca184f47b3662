#pragma once
// The system clipboard's text, as the game's single-byte (Windows-1252) text.
// Needs SDL's video (a window); calls from other threads run on the main
// thread (see MainThread).
#include <string>

namespace plat {

// False when the clipboard could not be written.
bool SetClipboardText(const std::string& text);
// Empty when the clipboard holds no text or cannot be read.
std::string GetClipboardText();

} // namespace plat
