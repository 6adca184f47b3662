/*
 * Hands functions from other threads to one registered thread and blocks each caller until its
 * request is settled. Call queues a shared Request, Serve takes the queue and runs it, and Clear
 * settles what is still queued without running it. One mutex guards the thread id, the queue and
 * the flags of queued requests.
 */
#include "platform/MainThread.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace plat {
namespace {

struct Request {
    std::function<void()> fn;
    bool finished = false;
    bool ran = false;
};

struct State {
    std::mutex lock;
    std::condition_variable done;
    std::optional<std::thread::id> main;
    std::deque<std::shared_ptr<Request>> waiting;
};

State& Shared() {
    static State s;
    return s;
}

// The caller must hold the lock. The ran flag stays false, which is how Call learns that its
// function was dropped.
void FinishAll(State& s, std::deque<std::shared_ptr<Request>>& requests) {
    for (auto& r : requests) r->finished = true;
    requests.clear();
    s.done.notify_all();
}

} // namespace

void MainThread::Set() {
    State& s = Shared();
    std::lock_guard<std::mutex> g(s.lock);
    s.main = std::this_thread::get_id();
}

void MainThread::Clear() {
    State& s = Shared();
    std::lock_guard<std::mutex> g(s.lock);
    s.main.reset();
    FinishAll(s, s.waiting);
}

bool MainThread::IsCurrent() {
    State& s = Shared();
    std::lock_guard<std::mutex> g(s.lock);
    return !s.main || *s.main == std::this_thread::get_id();
}

bool MainThread::Call(const std::function<void()>& fn) {
    State& s = Shared();
    auto request = std::make_shared<Request>();
    {
        std::unique_lock<std::mutex> g(s.lock);
        if (!s.main || *s.main == std::this_thread::get_id()) {
            // Released before running, since the mutex is not recursive and fn may itself use
            // MainThread.
            g.unlock();
            fn();
            return true;
        }
        request->fn = fn;
        s.waiting.push_back(request);
        s.done.wait(g, [&] { return request->finished; });
    }
    return request->ran;
}

int MainThread::Serve() {
    State& s = Shared();
    std::deque<std::shared_ptr<Request>> batch;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (!s.main || *s.main != std::this_thread::get_id()) return 0;
        // Taking the whole queue lets the functions run without the lock. Requests added meanwhile
        // wait for the next Serve, and Clear no longer reaches the ones taken here.
        batch.swap(s.waiting);
    }
    for (auto& r : batch) {
        r->fn();
        std::lock_guard<std::mutex> g(s.lock);
        r->ran = true;
        r->finished = true;
        s.done.notify_all();
    }
    return int(batch.size());
}

} // namespace plat
