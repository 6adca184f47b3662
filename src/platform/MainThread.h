#pragma once
// Work that must run on the main thread (SDL's windows, message boxes and
// clipboard), asked for from any thread. The main thread serves waiting
// calls whenever it pumps its message queue, or through Serve.
//
// A main-thread wait for another thread that may call here (the loading
// thread's join) must serve while it waits, or call Clear first, else both
// threads wait on each other.
#include <functional>

namespace plat {

class MainThread {
public:
    // The calling thread becomes the main thread.
    static void Set();
    // No main thread from now on: waiting calls return false without running,
    // later calls from any thread run at once on their own thread.
    static void Clear();
    // True on the main thread, and on every thread while none is set.
    static bool IsCurrent();
    // Runs fn on the main thread and waits until it has run. On the main
    // thread, or while none is set, fn runs at once. False when fn did not run
    // because the main thread was cleared first.
    static bool Call(const std::function<void()>& fn);
    // Main thread: runs the calls waiting so far; returns how many ran.
    static int Serve();
};

} // namespace plat
