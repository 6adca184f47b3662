/*
 * Draws a few controls in software onto a canvas, copies the canvas to an SDL window and runs that
 * window's own event loop. Open makes the hidden window and the canvas, Add places the controls,
 * and Run then shows the window and blocks until there is an answer. Each round of Run calls tick,
 * redraws if mDirty is set and hands waiting events to HandleEvent, which changes text, scroll,
 * focus or the pressed button and sets mDirty instead of drawing. Wrapped lines are not stored:
 * drawing and scrolling both call WrapText again. Run and the drawing need an Open that succeeded.
 */
#include "app/CrashWindow.h"

#include "platform/TextEncoding.h"

#include <algorithm>

namespace {

constexpr uint32_t kFace = 0xFFF0F0F0;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kText = 0xFF000000;
constexpr uint32_t kGrey = 0xFFA0A0A0;
constexpr uint32_t kDark = 0xFF707070;
constexpr uint32_t kHighlight = 0xFF3070D0;
constexpr int kScrollBar = 14;
constexpr int kPadding = 3;

// Adds up widths byte by byte, which suits Windows-1252 text, where one byte is one character.
int LineWidth(const plat::SystemFont& font, const std::string& text) {
    int width = 0;
    for (char c : text) width += font.CharWidth(c);
    return width;
}

// The right and bottom edges are outside: x = 10 with w = 5 covers 10 to 14, so two touching
// controls never share a pixel.
bool Inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

}  // namespace

// Builds each line word by word. With room for three equal characters, "ab cd" first takes "ab ",
// finds that "ab cd" is too wide, stores "ab" and goes on with "cd". There is at least one line in
// the result, since an empty text gives one empty line; the caret drawing relies on that.
std::vector<std::string> CrashWindow::WrapText(const plat::SystemFont& font, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= gives a text that ends in a line end one more, empty line, so the caret moves down
    // right after Enter.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        size_t i = 0;
        // The body runs once even for an empty paragraph, which keeps blank lines in the result.
        do {
            // The next word with the blanks after it.
            size_t wordEnd = paragraph.find(' ', i);
            wordEnd = wordEnd == std::string::npos ? paragraph.size() : paragraph.find_first_not_of(' ', wordEnd);
            if (wordEnd == std::string::npos) wordEnd = paragraph.size();
            std::string word = paragraph.substr(i, wordEnd - i);
            i = wordEnd;
            // Blanks at the end of a word don't count towards the width. For a word of blanks
            // alone find_last_not_of gives npos, and npos + 1 wraps to 0, so trimmed is empty.
            std::string trimmed = word.substr(0, word.find_last_not_of(' ') + 1);
            if (line.empty() || LineWidth(font, line + trimmed) <= width) {
                line += word;
            } else {
                lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
                line = word;
            }
            // A word wider than a whole line is cut.
            while (LineWidth(font, line.substr(0, line.find_last_not_of(' ') + 1)) > width && line.size() > 1) {
                // At least one character is taken each time, so the loop ends even when width is
                // less than one character.
                size_t fit = 1;
                while (fit < line.size() && LineWidth(font, line.substr(0, fit + 1)) <= width) ++fit;
                lines.push_back(line.substr(0, fit));
                line.erase(0, fit);
            }
        } while (i < paragraph.size());
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Each button is charged one gap: three buttons get (392 - 24) / 3 = 122 pixels. A count of 0 or
// less gives 0 and avoids the division.
int CrashWindow::ButtonWidth(int count) { return count > 0 ? (392 - 8 * count) / count : 0; }

// The limit is in bytes and a line end takes two. With a limit of 5 and 4 bytes stored, Enter is
// refused whole, so half a line end is never added. The first piece that doesn't fit ends the call
// and drops the rest.
void CrashWindow::Type(std::string& text, const std::string& typed, size_t limit) {
    for (char c : typed) {
        std::string add = c == '\r' || c == '\n' ? std::string("\r\n") : std::string(1, c);
        if (limit && text.size() + add.size() > limit) return;
        text += add;
    }
}

void CrashWindow::Erase(std::string& text) {
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    else if (!text.empty())
        text.pop_back();
}

// Either pointer may still be null here, as Open can fail before or between the two creations.
CrashWindow::~CrashWindow() {
    if (mCanvas) SDL_FreeSurface(mCanvas);
    if (mWindow) SDL_DestroyWindow(mWindow);
}

bool CrashWindow::Open(const char* title, int width, int height, int x, int y) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    mWindow = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_HIDDEN);
    if (!mWindow) return false;
    // This format matches the 0xAARRGGBB constants above and the 32-bit pixels that DrawText
    // blends by hand.
    mCanvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    return mCanvas != nullptr;
}

// The index returned stays valid, as controls are never removed, but a reference from Get may
// dangle after another Add, when the vector grows. The first edit box added takes the focus.
int CrashWindow::Add(const Control& control) {
    mControls.push_back(control);
    int index = static_cast<int>(mControls.size()) - 1;
    if (mFocus < 0 && control.kind == kEditBox) mFocus = index;
    mDirty = true;
    return index;
}

void CrashWindow::Hide() {
    if (mWindow) SDL_HideWindow(mWindow);
}

void CrashWindow::Fill(const SDL_Rect& rect, uint32_t color) { SDL_FillRect(mCanvas, &rect, color); }

void CrashWindow::Frame(const SDL_Rect& r, uint32_t color) {
    Fill({r.x, r.y, r.w, 1}, color);
    Fill({r.x, r.y + r.h - 1, r.w, 1}, color);
    Fill({r.x, r.y, 1, r.h}, color);
    Fill({r.x + r.w - 1, r.y, 1, r.h}, color);
}

void CrashWindow::DrawText(const plat::SystemFont& font, const std::string& line, int x, int y,
                           const SDL_Rect& clip, uint32_t color) {
    auto* pixels = static_cast<uint32_t*>(mCanvas->pixels);
    // SDL gives the pitch in bytes; the pixels are indexed as 32-bit values.
    int pitch = mCanvas->pitch / 4;
    int penX = x;
    int baseline = y + font.GetAscent();
    for (char c : line) {
        const plat::GlyphCoverage& glyph = font.GetGlyph(c);
        for (int row = 0; row < glyph.mHeight; ++row) {
            int py = baseline - glyph.mTop + row;
            // Pixels are written straight to memory, so besides the control's clip the canvas
            // bounds must be checked too, here and for the columns.
            if (py < clip.y || py >= clip.y + clip.h || py < 0 || py >= mCanvas->h) continue;
            for (int col = 0; col < glyph.mWidth; ++col) {
                int px = penX + glyph.mLeft + col;
                if (px < clip.x || px >= clip.x + clip.w || px < 0 || px >= mCanvas->w) continue;
                uint32_t a = glyph.mCoverage[static_cast<size_t>(row * glyph.mWidth + col)];
                if (a == 0) continue;
                uint32_t& dst = pixels[py * pitch + px];
                uint32_t out = 0xFF000000;
                for (int shift = 0; shift < 24; shift += 8) {
                    uint32_t s = (color >> shift) & 0xFF;
                    uint32_t d = (dst >> shift) & 0xFF;
                    // Mixes by coverage, with 127 added for rounding: black at coverage 128 over
                    // white gives (0 + 255 * 127 + 127) / 255 = 127. Coverage 255 gives exactly
                    // the text colour.
                    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
                }
                dst = out;
            }
        }
        penX += glyph.mAdvance;
    }
}

// A box 100 high with a font height of 13 shows (100 - 6) / 13 = 7 lines. The result is at least
// 1, so a page step always moves and the scroll bar never divides by zero.
int CrashWindow::VisibleLines(const Control& c) const {
    int height = c.font ? c.font->GetHeight() : 1;
    return std::max(1, (c.rect.h - 2 * kPadding) / std::max(1, height));
}

void CrashWindow::ScrollBy(Control& c, int lines) {
    // The width must equal inner.w in DrawControl, or the line count would not match what is
    // drawn. With 20 lines and 7 visible, scroll stays within 0 to 13. The control must have a
    // font.
    int total = static_cast<int>(WrapText(*c.font, c.text, c.rect.w - 2 * kPadding - kScrollBar).size());
    c.scroll = std::clamp(c.scroll + lines, 0, std::max(0, total - VisibleLines(c)));
    mDirty = true;
}

void CrashWindow::DrawControl(const Control& c, bool focused) {
    if (!c.font) return;
    const plat::SystemFont& font = *c.font;
    if (c.kind == kButton) {
        // Compares addresses, so c has to be the element of mControls itself and not a copy.
        bool down = mPressed >= 0 && &mControls[static_cast<size_t>(mPressed)] == &c;
        Fill(c.rect, down ? 0xFFD8D8D8 : 0xFFE4E4E4);
        Frame(c.rect, c.isDefault && c.enabled ? kHighlight : kDark);
        int x = c.rect.x + (c.rect.w - LineWidth(font, c.text)) / 2;
        int y = c.rect.y + (c.rect.h - font.GetHeight()) / 2;
        DrawText(font, c.text, x, y, c.rect, c.enabled ? kText : kGrey);
        return;
    }
    if (c.kind == kLabel) {
        int y = c.rect.y;
        for (const std::string& line : WrapText(font, c.text, c.rect.w)) {
            DrawText(font, line, c.rect.x, y, c.rect, kText);
            y += font.GetHeight();
        }
        return;
    }
    // Text boxes: a border, the wrapped lines from the scroll position, a
    // scroll bar, and for the edit box a caret after the text.
    Fill(c.rect, kWhite);
    Frame(c.rect, focused ? kHighlight : kGrey);
    SDL_Rect inner{c.rect.x + kPadding, c.rect.y + kPadding, c.rect.w - 2 * kPadding - kScrollBar,
                   c.rect.h - 2 * kPadding};
    std::vector<std::string> lines = WrapText(font, c.text, inner.w);
    int shown = VisibleLines(c);
    int first = c.scroll;
    for (int i = 0; i < shown && first + i < static_cast<int>(lines.size()); ++i)
        DrawText(font, lines[static_cast<size_t>(first + i)], inner.x, inner.y + i * font.GetHeight(), inner, kText);
    if (c.kind == kEditBox && focused) {
        // The caret belongs after the last line of the text and is left out while that line is
        // scrolled out of view.
        int last = static_cast<int>(lines.size()) - 1;
        if (last >= first && last < first + shown)
            Fill({inner.x + LineWidth(font, lines.back()), inner.y + (last - first) * font.GetHeight(), 1,
                  font.GetHeight()},
                 kText);
    }
    SDL_Rect bar{c.rect.x + c.rect.w - 1 - kScrollBar, c.rect.y + 1, kScrollBar, c.rect.h - 2};
    Fill(bar, 0xFFE8E8E8);
    int total = std::max(static_cast<int>(lines.size()), shown);
    // With bar.h = 98, 7 lines shown and 28 in total, the thumb is 98 * 7 / 28 = 24 high. At the
    // last scroll position, 21, its top is 74 below the bar's, so it ends exactly at the bottom.
    // Raising total to at least shown keeps the thumb from outgrowing the bar when everything
    // fits.
    int thumb = std::max(12, bar.h * shown / total);
    int top = bar.y + (bar.h - thumb) * first / std::max(1, total - shown);
    Fill({bar.x + 2, top, bar.w - 4, thumb}, kGrey);
}

void CrashWindow::Draw() {
    Fill({0, 0, mCanvas->w, mCanvas->h}, kFace);
    for (size_t i = 0; i < mControls.size(); ++i) DrawControl(mControls[i], static_cast<int>(i) == mFocus);
    // The window surface is asked for at each drawing, because SDL may replace it when the window
    // changes.
    if (SDL_Surface* screen = SDL_GetWindowSurface(mWindow)) {
        SDL_BlitSurface(mCanvas, nullptr, screen, nullptr);
        SDL_UpdateWindowSurface(mWindow);
    }
    mDirty = false;
}

// Searches from the last control back, the reverse of the drawing order, so where controls overlap
// the one on top is hit.
int CrashWindow::ControlAt(int x, int y) const {
    for (size_t i = mControls.size(); i-- > 0;)
        if (Inside(mControls[i].rect, x, y)) return static_cast<int>(i);
    return -1;
}

// Gives a button's id, kClosed, or kStopped - 1 (-3) when the loop should go on, so button ids
// must keep clear of -1 to -3. Events that carry another window's id are ignored.
int CrashWindow::HandleEvent(const SDL_Event& e) {
    Uint32 id = SDL_GetWindowID(mWindow);
    switch (e.type) {
    case SDL_QUIT:
        return kClosed;
    case SDL_WINDOWEVENT:
        if (e.window.windowID != id) break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return kClosed;
        mDirty = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) break;
        if (int at = ControlAt(e.button.x, e.button.y); at >= 0) {
            Control& c = Get(at);
            if (c.kind == kButton && c.enabled) mPressed = at;
            if (c.kind == kTextBox || c.kind == kEditBox) {
                mFocus = at;
                // A click in the upper half of the scroll bar goes back a page, one in the lower
                // half goes forward a page; the thumb can't be dragged.
                if (e.button.x >= c.rect.x + c.rect.w - 1 - kScrollBar)
                    ScrollBy(c, e.button.y < c.rect.y + c.rect.h / 2 ? -VisibleLines(c) : VisibleLines(c));
            }
            mDirty = true;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT || mPressed < 0) break;
        {
            int pressed = mPressed;
            // The press is over wherever the button is released, but it counts as an answer only
            // over the same control, so moving off cancels it.
            mPressed = -1;
            mDirty = true;
            if (ControlAt(e.button.x, e.button.y) == pressed) return Get(pressed).id;
        }
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.windowID != id) break;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        int at = ControlAt(x, y);
        if (at >= 0 && (Get(at).kind == kTextBox || Get(at).kind == kEditBox)) ScrollBy(Get(at), -3 * e.wheel.y);
        break;
    }
    case SDL_TEXTINPUT:
        if (e.text.windowID != id || mFocus < 0 || Get(mFocus).kind != kEditBox) break;
        Type(Get(mFocus).text, plat::Utf8ToCp1252(e.text.text), Get(mFocus).maxLength);
        // A step far beyond any usual text is cut by ScrollBy to the last page, which brings the
        // caret into view.
        ScrollBy(Get(mFocus), 1 << 20);
        break;
    case SDL_KEYDOWN: {
        if (e.key.windowID != id) break;
        SDL_Keycode key = e.key.keysym.sym;
        Control* focused = mFocus >= 0 ? &Get(mFocus) : nullptr;
        if (focused && focused->kind == kEditBox) {
            if (key == SDLK_BACKSPACE) Erase(focused->text);
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER) Type(focused->text, "\n", focused->maxLength);
            // Leaving here keeps Enter in an edit box a line end; otherwise it would also reach
            // the default button below.
            if (key == SDLK_BACKSPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                ScrollBy(*focused, 1 << 20);
                break;
            }
        }
        if (focused && (focused->kind == kTextBox || focused->kind == kEditBox)) {
            int page = VisibleLines(*focused);
            if (key == SDLK_UP) ScrollBy(*focused, -1);
            if (key == SDLK_DOWN) ScrollBy(*focused, 1);
            if (key == SDLK_PAGEUP) ScrollBy(*focused, -page);
            if (key == SDLK_PAGEDOWN) ScrollBy(*focused, page);
        }
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
            for (const Control& c : mControls)
                if (c.kind == kButton && c.isDefault && c.enabled) return c.id;
        break;
    }
    default:
        break;
    }
    return kStopped - 1;  // nothing to answer
}

int CrashWindow::Run(const std::function<bool()>& tick) {
    if (!mWindow) return kClosed;
    SDL_ShowWindow(mWindow);
    SDL_RaiseWindow(mWindow);
    // SDL sends SDL_TEXTINPUT only while text input is on.
    SDL_StartTextInput();
    mDirty = true;
    for (;;) {
        if (tick && !tick()) return kStopped;
        if (mDirty) Draw();
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 20)) continue;
        // The queue is emptied before the next round, so a burst of events costs one redraw.
        do {
            int answer = HandleEvent(event);
            if (answer != kStopped - 1) return answer;
        } while (SDL_PollEvent(&event));
    }
}
