// A small window of plain controls (labels, text boxes, push buttons) drawn
// with system fonts into an SDL window of its own, for the crash report
// viewer, which cannot rely on the game's display.
#pragma once

#include "platform/SystemFont.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CrashWindow {
public:
    enum Kind { kLabel, kTextBox, kEditBox, kButton };
    // Run's answers besides a button's id.
    static constexpr int kClosed = -1;
    static constexpr int kStopped = -2;

    struct Control {
        Kind kind = kLabel;
        SDL_Rect rect{};
        std::string text;  // Windows-1252
        std::shared_ptr<const plat::SystemFont> font;
        int id = 0;               // a button's answer
        bool enabled = true;
        bool isDefault = false;   // a button answered by Enter
        size_t maxLength = 0;     // an edit box's limit; 0 for none
        int scroll = 0;           // the first line shown
    };

    // Lines no wider than width: at line ends, else between words, else
    // inside a word too long for a line.
    static std::vector<std::string> WrapText(const plat::SystemFont& font, const std::string& text, int width);
    // Width of each of count buttons side by side across 392 pixels, 8 apart.
    static int ButtonWidth(int count);
    // Appends typed text to an edit box's text (Enter gives "\r\n"), up to limit.
    static void Type(std::string& text, const std::string& typed, size_t limit);
    // Removes the last character (a line end counts as one).
    static void Erase(std::string& text);

    CrashWindow() = default;
    ~CrashWindow();
    CrashWindow(const CrashWindow&) = delete;
    CrashWindow& operator=(const CrashWindow&) = delete;

    // A window with a client area of width x height at (x, y); false when
    // none can be made.
    bool Open(const char* title, int width, int height, int x, int y);
    int Add(const Control& control);
    Control& Get(int index) { return mControls[static_cast<size_t>(index)]; }
    void SetText(int index, const std::string& text) {
        Get(index).text = text;
        mDirty = true;
    }
    // Shows the window until a button is pressed (its id), the window is
    // closed (kClosed) or tick, called every 20 ms, answers false (kStopped).
    int Run(const std::function<bool()>& tick = {});
    void Hide();
    Uint32 WindowId() const { return mWindow ? SDL_GetWindowID(mWindow) : 0; }

private:
    void Draw();
    void DrawControl(const Control& control, bool focused);
    void DrawText(const plat::SystemFont& font, const std::string& line, int x, int y, const SDL_Rect& clip,
                  uint32_t color);
    void Fill(const SDL_Rect& rect, uint32_t color);
    void Frame(const SDL_Rect& rect, uint32_t color);
    int VisibleLines(const Control& control) const;
    void ScrollBy(Control& control, int lines);
    int ControlAt(int x, int y) const;
    int HandleEvent(const SDL_Event& event);

    SDL_Window* mWindow = nullptr;
    SDL_Surface* mCanvas = nullptr;
    std::vector<Control> mControls;
    int mFocus = -1;
    int mPressed = -1;
    bool mDirty = true;
};
