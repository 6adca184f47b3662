/*
 * Gathers window messages from several sources into one ordered queue. Pump fills a scratch list
 * with translated SDL events, then posted messages, then the desktop watch's and timers' messages,
 * and appends it to the queue that Poll empties from the front. Post touches only its own locked
 * list, so it alone suits other threads; the remaining state belongs to the pumping thread.
 */
#include "platform/MessageQueue.h"

#include "platform/MainThread.h"
#include "platform/Window.h"

#include <algorithm>

namespace plat {
namespace {

constexpr uint32_t kSystemPumpMs = 2;

// Decides what DiscardInput drops. MouseEnter and MouseLeave are not among them, so they stay in
// the queue.
bool IsInput(MessageKind kind) {
    switch (kind) {
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
    case MessageKind::SysKeyDown:
    case MessageKind::SysKeyUp:
    case MessageKind::Char:
    case MessageKind::MouseMove:
    case MessageKind::MouseDown:
    case MessageKind::MouseUp:
    case MessageKind::MouseWheel:
        return true;
    default:
        return false;
    }
}

} // namespace

MessageQueue::MessageQueue(const Window* window) { SetWindow(window); }

// The window is not owned and is used at each pump, so it must outlive the queue or be replaced
// with null first.
void MessageQueue::SetWindow(const Window* window) { mWindow = window; }

void MessageQueue::SetCoordinateMapper(EventTranslator::CoordinateMapper mapper) {
    mTranslator.SetCoordinateMapper(std::move(mapper));
}

// Set this before adding timers: their stored start times are not converted to the new clock.
void MessageQueue::SetTimeSource(TimeSource now) { mNow = std::move(now); }

uint32_t MessageQueue::Now() const { return mNow ? mNow() : SDL_GetTicks(); }

void MessageQueue::SetTimer(int id, uint32_t periodMs) {
    KillTimer(id);
    // A period of 0 is raised to 1, as it would otherwise fire at every pump even with the clock
    // standing still.
    mTimers.push_back(Timer{id, std::max<uint32_t>(periodMs, 1), Now()});
}

void MessageQueue::KillTimer(int id) {
    mTimers.erase(std::remove_if(mTimers.begin(), mTimers.end(), [id](const Timer& t) { return t.id == id; }),
                  mTimers.end());
}

void MessageQueue::SetDesktopWatch(bool on, DesktopWatch::Reader reader) {
    mDesktopWatch = on ? std::make_unique<DesktopWatch>(std::move(reader)) : nullptr;
}

void MessageQueue::Pump() {
    MainThread::Serve();
    // Read at each pump: a window made again gets a new id.
    mTranslator.SetWindowId(mWindow ? mWindow->GetId() : 0);
    mScratch.clear();
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        // The main loop pumps several times per 10 ms step: the window system
        // is asked at most every 2 ms, events already queued are taken at once.
        uint32_t t = SDL_GetTicks();
        // Unsigned subtraction keeps the elapsed time right when the tick counter wraps round to
        // 0.
        if (t - mLastSystemPump >= kSystemPumpMs || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            mLastSystemPump = t;
            SDL_Event e;
            while (SDL_PollEvent(&e)) mTranslator.Translate(e, mScratch);
        }
    }
    // SDL tells where the client area went; the message carries the frame's corner.
    if (mWindow)
        for (Message& m : mScratch)
            if (m.kind == MessageKind::Move) {
                int left, top, right, bottom;
                mWindow->GetFrame(left, top, right, bottom);
                // A client area at x 100 with a left border of 5 gives 95. This is done before
                // posted messages join the list, so those are not shifted.
                m.x -= left;
                m.y -= top;
            }
    {
        std::lock_guard<std::mutex> g(mPostLock);
        mScratch.insert(mScratch.end(), mPosted.begin(), mPosted.end());
        mPosted.clear();
    }
    uint32_t now = Now();
    if (mDesktopWatch) mDesktopWatch->Poll(now, mScratch);
    for (Timer& t : mTimers) {
        // With period 10 and last 100, a pump at 135 sends one message and sets last to 135, so
        // the next is due at 145.
        if (now - t.last < t.period) continue;
        t.last = now;
        Message m;
        m.kind = MessageKind::Timer;
        m.timerId = t.id;
        mScratch.push_back(m);
    }
    mMessages.insert(mMessages.end(), mScratch.begin(), mScratch.end());
}

bool MessageQueue::Poll(Message& out) {
    if (mMessages.empty()) return false;
    out = mMessages.front();
    mMessages.pop_front();
    return true;
}

void MessageQueue::Post(const Message& message) {
    std::lock_guard<std::mutex> g(mPostLock);
    mPosted.push_back(message);
}

void MessageQueue::DiscardInput() {
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        // Brings pending system input into SDL's queue first, so that the flush catches it as
        // well. The flushed range runs from key events through text input to the mouse wheel.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    }
    mMessages.erase(std::remove_if(mMessages.begin(), mMessages.end(),
                                   [](const Message& m) { return IsInput(m.kind); }),
                    mMessages.end());
}

} // namespace plat
