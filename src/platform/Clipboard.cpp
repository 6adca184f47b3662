/*
 * Both functions do their SDL work inside MainThread::Call and bring the result back through a
 * local captured by reference, which starts as the failure value, false or empty, so leaving early
 * reports failure.
 */
#include "platform/Clipboard.h"

#include "platform/MainThread.h"
#include "platform/TextEncoding.h"

#include <SDL.h>

namespace plat {

bool SetClipboardText(const std::string& text) {
    bool ok = false;
    MainThread::Call([&] {
        ok = SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(Cp1252ToUtf8(text).c_str()) == 0;
    });
    return ok;
}

std::string GetClipboardText() {
    std::string text;
    MainThread::Call([&] {
        if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return;
        if (char* utf8 = SDL_GetClipboardText()) {
            text = Utf8ToCp1252(utf8);
            SDL_free(utf8);
        }
    });
    return text;
}

} // namespace plat
