/*
 * Builds SDL events from plain arguments, without a window or an input device. Each builder starts
 * from a zeroed event and sets the type, which tells SDL's union which member is valid, then fills
 * that member; fields not set stay zero, timestamps included.
 */
#pragma once
// SDL events as the window's drivers send them, for translator and queue tests.
#include <SDL.h>

#include <cstdint>

namespace testev {

inline SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode sc, uint16_t mod = 0, bool repeat = false,
                     uint32_t windowId = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
}

inline SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Text too long for the event's fixed array is cut to fit, and the copy still ends with a
    // null.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
}

inline SDL_Event Button(bool down, uint8_t button, uint8_t clicks, int x = 10, int y = 20, uint32_t windowId = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event Window(uint8_t event, uint32_t windowId = 0, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = windowId;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}

} // namespace testev
