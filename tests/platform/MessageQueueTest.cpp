/*
 * Tests how SDL events, timers and posted messages come together in one queue. Pump takes in what
 * SDL holds, adds timers that are due and serves calls waiting for the main thread; Poll then
 * hands the messages out one by one. The fixture pushes made-up SDL events for its own window and
 * supplies the clock, so no test has to wait for time to pass.
 */
#include "platform/MainThread.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/SdlEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using plat::Message;
using plat::MessageKind;

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Create("Queue", 800, 600, false));
        queue.SetWindow(&window);
        queue.SetTimeSource([this] { return now; });
        queue.Pump();  // whatever the window's creation sent
        // Creation messages are thrown away, so the tests can compare the complete list of what
        // they caused.
        Drain();
    }

    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    void PushKey(bool down, SDL_Keycode sym, SDL_Scancode sc, uint16_t mod = 0) {
        Push(testev::Key(down, sym, sc, mod, false, window.GetId()));
    }
    void PushButton(uint32_t windowId, uint8_t clicks, int x, int y) {
        Push(testev::Button(true, SDL_BUTTON_LEFT, clicks, x, y, windowId));
    }
    void PushWindow(uint8_t event) { Push(testev::Window(event, window.GetId())); }

    std::vector<Message> Drain() {
        std::vector<Message> out;
        Message m;
        while (queue.Poll(m)) out.push_back(m);
        return out;
    }

    std::vector<MessageKind> PumpKinds() {
        queue.Pump();
        std::vector<MessageKind> kinds;
        for (const auto& m : Drain()) kinds.push_back(m.kind);
        return kinds;
    }

    // Declared before the queue, which is given a pointer to it, so the window is destroyed after
    // the queue.
    plat::Window window;
    plat::MessageQueue queue;
    uint32_t now = 1000;
};

TEST_F(MessageQueueTest, SdlEventsBecomeMessagesInOrder) {
    // The presenter's letterbox: a window twice the back buffer, offset 10.
    queue.SetCoordinateMapper([](int& x, int& y) { x = (x - 10) / 2; y = y / 2; });
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushKey(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    PushKey(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
    PushButton(window.GetId(), 2, 210, 100);
    PushButton(window.GetId() + 1, 1, 0, 0);  // another window's
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    queue.Pump();
    auto out = Drain();
    // Six events went in and six messages come out, but not one for one: Ctrl+C gives a KeyDown
    // and a Char, and the click in the other window is dropped.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].kind, MessageKind::Activate);
    EXPECT_TRUE(out[0].active);
    EXPECT_EQ(out[1].kind, MessageKind::KeyDown);
    // Keys carry Windows virtual key codes: 17 is Ctrl and 67 is C. Ctrl+C as a character is 3, C
    // being the third letter.
    EXPECT_EQ(out[1].key, 17);
    EXPECT_EQ(out[2].key, 67);
    EXPECT_EQ(out[3].kind, MessageKind::Char);
    EXPECT_EQ(out[3].ch, 3);
    EXPECT_EQ(out[4].kind, MessageKind::MouseDown);
    EXPECT_EQ(out[4].clicks, 2);
    // Mouse positions pass through the mapper: (210 - 10) / 2 = 100 and 100 / 2 = 50.
    EXPECT_EQ(out[4].x, 100);
    EXPECT_EQ(out[4].y, 50);
    EXPECT_EQ(out[5].kind, MessageKind::Close);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(MessageQueueTest, TimersNeverPileUp) {
    // Set at time 1000 with a period of 10, the timer is due at 1010: nothing comes at 1009, one
    // message at 1010.
    queue.SetTimer(100, 10);
    now += 9;
    EXPECT_TRUE(PumpKinds().empty());
    now += 1;
    EXPECT_EQ(PumpKinds(), std::vector<MessageKind>{MessageKind::Timer});
    EXPECT_TRUE(PumpKinds().empty());
    now += 500;  // a stall: one timer message, not fifty
    queue.Pump();
    auto out = Drain();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].timerId, 100);
    // Setting the timer again restarts its period; killing it stops it.
    now += 5;
    queue.SetTimer(100, 10);
    // Now 14 ms have passed since the last timer message. Without the restart the timer would have
    // fired already; with it, 1 ms is still to go.
    now += 9;
    EXPECT_TRUE(PumpKinds().empty());
    queue.KillTimer(100);
    now += 100;
    EXPECT_TRUE(PumpKinds().empty());
}

TEST_F(MessageQueueTest, PostedFromAnotherThread) {
    std::thread second([this] {
        Message m;
        m.kind = MessageKind::InstanceNotify;
        queue.Post(m);
    });
    second.join();
    queue.Pump();
    auto out = Drain();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::InstanceNotify);
    EXPECT_EQ(out[0].param1, 0);
}

TEST_F(MessageQueueTest, PumpServesMainThreadCalls) {
    plat::MainThread::Set();
    std::atomic<bool> ok{false};
    std::thread loader([&] { ok = plat::MainThread::Call([] {}); });
    while (!ok) {
        // The loader is blocked until this thread serves its call. If Pump did not do so, ok would
        // stay false and the loop would not end.
        queue.Pump();
        std::this_thread::yield();
        if (ok) break;
    }
    loader.join();
    plat::MainThread::Clear();
    EXPECT_TRUE(ok);
}

TEST_F(MessageQueueTest, DiscardInputKeepsWindowMessages) {
    queue.SetTimer(100, 10);
    PushKey(true, SDLK_a, SDL_SCANCODE_A);
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    now += 10;
    queue.Pump();
    PushButton(window.GetId(), 1, 5, 5);  // still in SDL's queue
    queue.DiscardInput();
    // The key press was already a message and the click still an SDL event; both are gone. The
    // time has not moved since the last Pump, so the timer does not fire a second time.
    EXPECT_EQ(PumpKinds(), (std::vector<MessageKind>{MessageKind::Close, MessageKind::Timer}));
}

} // namespace
