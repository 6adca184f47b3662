/*
 * Checks the conversion between the program's single-byte text and SDL's UTF-8 clipboard, which
 * needs the video subsystem that the window brings up.
 */
#include "platform/Clipboard.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

namespace {

TEST(Clipboard, SingleByteTextRoundTripsThroughUtf8) {
    plat::Window window;
    ASSERT_TRUE(window.Create("Clip", 100, 100, false));
    // The literal is split because a hex escape takes in every hex digit after it, so "\x805"
    // would be one character.
    const std::string text = "Caf\xE9 \x80" "5 \x93quoted\x94";
    ASSERT_TRUE(plat::SetClipboardText(text));
    char* utf8 = SDL_GetClipboardText();
    EXPECT_STREQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC" "5 \xE2\x80\x9Cquoted\xE2\x80\x9D");
    SDL_free(utf8);
    EXPECT_EQ(plat::GetClipboardText(), text);

    // Text from elsewhere without a single-byte form reads as '?'.
    SDL_SetClipboardText("\xE6\x97\xA5" "a");
    EXPECT_EQ(plat::GetClipboardText(), "?a");
}

TEST(Clipboard, WithoutVideoNothingIsCopied) {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_FALSE(plat::SetClipboardText("x"));
    EXPECT_EQ(plat::GetClipboardText(), "");
}

} // namespace
