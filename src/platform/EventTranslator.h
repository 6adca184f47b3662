#pragma once
// Turns SDL events into the main window's messages: Windows key codes,
// typed characters as Windows-1252 bytes (with the control characters SDL
// does not send), click counts, wheel notches, window state changes and the
// window manager's requests.
#include "platform/Message.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace plat {

class EventTranslator {
public:
    // Maps window client coordinates in place (to back-buffer coordinates).
    using CoordinateMapper = std::function<void(int& x, int& y)>;

    // Events of other windows are ignored; 0 takes events of every window.
    void SetWindowId(uint32_t windowId) { mWindowId = windowId; }
    void SetCoordinateMapper(CoordinateMapper mapper) { mMapper = std::move(mapper); }

    // Appends the messages the event gives (none, one or two) to out.
    void Translate(const SDL_Event& event, std::vector<Message>& out);

    // The pointer is over the window, as the enter and leave events said.
    bool IsMouseInside() const { return mMouseInside; }
    // Forgets the held modifiers (after the window lost the keyboard).
    void ResetModifiers() { mModifiers = 0; }

private:
    bool ForOtherWindow(uint32_t windowId) const;
    void Key(const SDL_KeyboardEvent& key, bool down, std::vector<Message>& out);
    void Text(const char* utf8, std::vector<Message>& out);
    Message Mouse(MessageKind kind, int x, int y);
    void Emit(const Message& m, std::vector<Message>& out);
    void Command(SysCommandKind command, std::vector<Message>& out);

    uint32_t mWindowId = 0;
    CoordinateMapper mMapper;
    uint16_t mModifiers = 0;   // SDL modifiers of the latest key event
    int mLastX = 0;            // latest pointer position, client coordinates
    int mLastY = 0;
    bool mMouseInside = false;
    bool mLastWasClose = false;
};

} // namespace plat
