#pragma once
// The nine-piece frame (prefix + "_" + column "lcr" + row "tcb") with an
// optional word-wrapped text inside, in the context's font and colour.
#include <string>

class Graphics;

void DrawTextBox(Graphics* g, const std::string& prefix, int x, int y, int width, int height, int hAnchor,
                 int vAnchor, const std::string& text, int justification, int textDy);
