#pragma once
// The main window's message queue: SDL's events translated, messages posted
// from any thread (the second-copy notice), and window timers. The main
// thread pumps it, then takes the messages oldest first.
#include "platform/DesktopWatch.h"
#include "platform/EventTranslator.h"
#include "platform/Message.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

class Window;

class MessageQueue {
public:
    // Milliseconds of a monotonic clock; SDL's ticks by default.
    using TimeSource = std::function<uint32_t()>;

    // Takes the events of the given window (and the application-wide ones).
    explicit MessageQueue(const Window* window = nullptr);

    void SetWindow(const Window* window);
    // The presenter's mapping from window to back-buffer coordinates.
    void SetCoordinateMapper(EventTranslator::CoordinateMapper mapper);
    void SetTimeSource(TimeSource now);

    // A Timer message with the id each time period ms have passed at a pump;
    // one message however many periods were missed. Setting an id again
    // restarts it.
    void SetTimer(int id, uint32_t periodMs);
    void KillTimer(int id);

    // With the watch on, each pump may add the desktop's ScreenSave and
    // MonitorPower commands (DesktopWatch); off by default.
    void SetDesktopWatch(bool on, DesktopWatch::Reader reader = nullptr);

    // Main thread: serves waiting main-thread calls, translates SDL's pending
    // events, then appends posted messages and due timers.
    void Pump();
    // The oldest message; false when there is none.
    bool Poll(Message& out);
    bool IsEmpty() const { return mMessages.empty(); }

    // Any thread: appends a message at the next pump.
    void Post(const Message& message);

    // Drops the key, character and mouse messages waiting here and in SDL
    // (input made while a system message box was up).
    void DiscardInput();

    bool IsMouseInside() const { return mTranslator.IsMouseInside(); }

private:
    struct Timer {
        int id;
        uint32_t period;
        uint32_t last;
    };

    uint32_t Now() const;

    const Window* mWindow = nullptr;
    EventTranslator mTranslator;
    TimeSource mNow;
    std::vector<Timer> mTimers;
    std::unique_ptr<DesktopWatch> mDesktopWatch;
    std::deque<Message> mMessages;
    std::vector<Message> mScratch;
    std::mutex mPostLock;
    std::vector<Message> mPosted;
    uint32_t mLastSystemPump = 0;  // SDL_GetTicks of the last read from the window system
};

} // namespace plat
