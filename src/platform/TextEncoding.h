#pragma once
// Conversion between UTF-8 and the game's single-byte text (Windows-1252).
#include <string>

namespace plat {

// Characters that Windows-1252 cannot hold become '?'; malformed UTF-8
// bytes are read as Windows-1252 bytes.
std::string Utf8ToCp1252(const std::string& utf8);
std::string Cp1252ToUtf8(const std::string& text);
// One code point; '?' when it has no single-byte form.
char CodePointToCp1252(char32_t codePoint);
char32_t Cp1252ToCodePoint(unsigned char c);

} // namespace plat
