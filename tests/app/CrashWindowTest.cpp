/*
 * Checks the crash window's text handling and its reaction to input. Wrapping, button widths,
 * typing, erasing and the waiting text are called directly with plain values. The last test opens
 * a window, adds an edit box and a button, queues SDL events and lets Run work through them until
 * the click ends it.
 */
#include "app/CrashWindow.h"
#include "app/SdlCrashDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

std::shared_ptr<const plat::SystemFont> TestFont() { return plat::SystemFont::Open("DejaVu Sans", 9, false, false); }

// Adds the widths byte by byte, which takes each byte as one character.
int Width(const plat::SystemFont& font, const std::string& text) {
    int width = 0;
    for (char c : text) width += font.CharWidth(c);
    return width;
}

TEST(CrashWindowTest, WrappedLinesFitAndKeepEveryWord) {
    auto font = TestFont();
    ASSERT_TRUE(font);
    const std::string text = "Please help out by providing as much information as you can about this crash.\r\n"
                             "\r\nAVeryLongNameWithoutAnyBlankThatCannotFitOnOneLineAtAll end";
    // Too narrow for the long name in the text, which must therefore be split inside the word to
    // keep to the limit.
    const int width = 120;
    std::vector<std::string> lines = CrashWindow::WrapText(*font, text, width);
    std::string words;
    for (const std::string& line : lines) {
        EXPECT_LE(Width(*font, line), width) << line;
        words += line;
    }
    std::string expected;
    // Blanks and line ends are left out on both sides, because wrapping may drop a blank where it
    // breaks a line. What remains must be the same letters in the same order.
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n') expected += c;
    words.erase(std::remove(words.begin(), words.end(), ' '), words.end());
    EXPECT_EQ(words, expected);
    // The empty line between the paragraphs stays.
    EXPECT_NE(std::find(lines.begin(), lines.end(), ""), lines.end());
    // A bare "\n" breaks a line just as "\r\n" does.
    EXPECT_EQ(CrashWindow::WrapText(*font, "a\nb", width), (std::vector<std::string>{"a", "b"}));
}

TEST(CrashWindowTest, ButtonsShareTheRow) {
    EXPECT_EQ(CrashWindow::ButtonWidth(1), 384);
    // Two buttons and an 8 pixel gap fill the width of one: 188 + 8 + 188 = 384.
    EXPECT_EQ(CrashWindow::ButtonWidth(2), 188);
}

TEST(CrashWindowTest, TypingKeepsTheLimitAndLineEnds) {
    std::string text;
    // A limit of 0 means none. The "\n" is stored as "\r\n", so five typed characters become six.
    CrashWindow::Type(text, "ab\ncd", 0);
    EXPECT_EQ(text, "ab\r\ncd");
    CrashWindow::Erase(text);
    CrashWindow::Erase(text);
    // The third call removes "\r\n" as one unit after "d" and "c" have gone; otherwise a lone "\r"
    // would stay behind.
    CrashWindow::Erase(text);
    EXPECT_EQ(text, "ab");
    // With two characters present and a limit of 4, "x" and "y" fit and "z" is dropped.
    CrashWindow::Type(text, "xyz", 4);
    EXPECT_EQ(text, "abxy");
    CrashWindow::Erase(text);
    CrashWindow::Erase(text);
    CrashWindow::Erase(text);
    CrashWindow::Erase(text);
    // The fifth call meets an empty text and must leave it so.
    CrashWindow::Erase(text);
    EXPECT_EQ(text, "");
}

TEST(CrashWindowTest, PleaseWaitGrowsByOneDotASecond) {
    EXPECT_EQ(SdlCrashDialogs::PleaseWaitText(0), "Please Wait");
    EXPECT_EQ(SdlCrashDialogs::PleaseWaitText(3), "Please Wait . . .");
    // The dots do not grow without end: at 10 seconds the text is back to none.
    EXPECT_EQ(SdlCrashDialogs::PleaseWaitText(10), "Please Wait");
}

// Events sent to a real (dummy-driver) window: typing, erasing, a click.
TEST(CrashWindowTest, EditBoxTakesTypedTextUntilAButtonIsClicked) {
    CrashWindow window;
    ASSERT_TRUE(window.Open("Error Details", 400, 300, 80, 80)) << SDL_GetError();
    CrashWindow::Control edit;
    edit.kind = CrashWindow::kEditBox;
    edit.rect = {8, 92, 384, 168};
    edit.font = TestFont();
    edit.maxLength = 8192;
    int box = window.Add(edit);
    CrashWindow::Control button;
    button.kind = CrashWindow::kButton;
    button.rect = {8, 268, 188, 24};
    button.text = "Continue";
    button.font = edit.font;
    button.id = 7;
    window.Add(button);

    Uint32 id = window.WindowId();
    // Clears events left in the queue, so that Run sees just the ones pushed below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    // SDL delivers UTF-8, so the accented letter arrives as two bytes; the window keeps it as the
    // single byte E9. The backspace that follows removes the "!".
    strcpy(e.text.text, "caf\xC3\xA9!");
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        e = {};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        // The point (100, 280) lies inside the button, which covers x from 8 to 196 and y from 268
        // to 292. Run then returns the button's id.
        e.button.x = 100;
        e.button.y = 280;
        SDL_PushEvent(&e);
    }
    EXPECT_EQ(window.Run(), 7);
    EXPECT_EQ(window.Get(box).text, "caf\xE9");
}

}  // namespace
