#include "platform/ReadAhead.h"

#include "platform/ImageReadAhead.h"
#include "platform/SoundDecoder.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace plat {
namespace {

// Decoded results that may wait for the reader at a time, per helper.
constexpr int kReadyPerHelper = 8;

int DefaultHelpers() {
    unsigned n = std::thread::hardware_concurrency();
    return n <= 1 ? 0 : int(std::min(3u, n - 1));
}

} // namespace

template <class T>
ReadAhead<T>::ReadAhead(Reader reader, int helpers)
    : mReader(std::move(reader)), mHelpers(helpers >= 0 ? helpers : DefaultHelpers()) {}

template <class T>
ReadAhead<T>::~ReadAhead() {
    Clear();
}

template <class T>
bool ReadAhead<T>::ReadNow(const std::string& name, T& out, std::string* error) {
    std::string text;
    bool ok = mReader(name, out, &text);
    if (!ok && error) *error = text;
    return ok;
}

template <class T>
void ReadAhead<T>::Queue(const std::vector<std::string>& names, std::function<void()> onThreadStart) {
    if (names.empty()) return;
    errno = 0;
    int priority = getpriority(PRIO_PROCESS, id_t(gettid()));
    bool samePriority = errno == 0;
    std::lock_guard lock(mMutex);
    for (const std::string& name : names) {
        mByName[name].push_back(mEntries.size());
        mEntries.emplace_back();
        mEntries.back().name = name;
    }
    if (mRunning == 0) JoinHelpers();
    while (mRunning < mHelpers) {
        ++mRunning;
        mThreads.emplace_back([this, priority, samePriority, onThreadStart] {
            if (samePriority) setpriority(PRIO_PROCESS, id_t(gettid()), priority);
            Loop(onThreadStart);
        });
    }
    mChanged.notify_all();
}

template <class T>
bool ReadAhead<T>::AnyWaiting() {
    while (mNextWaiting < mEntries.size() && mEntries[mNextWaiting].state != State::Waiting) ++mNextWaiting;
    return !mStop && mNextWaiting < mEntries.size();
}

template <class T>
void ReadAhead<T>::ReadNextWaiting(std::unique_lock<std::mutex>& lock) {
    // Entries stay where they are until Clear, which waits for the helpers
    // and for waiting readers.
    Entry& entry = mEntries[mNextWaiting++];
    entry.state = State::Decoding;
    std::string name = entry.name;
    lock.unlock();
    T result;
    std::string error;
    bool ok = ReadNow(name, result, &error);
    lock.lock();
    entry.ok = ok;
    entry.result = std::move(result);
    entry.error = std::move(error);
    entry.state = State::Ready;
    ++mReady;
    mChanged.notify_all();
}

template <class T>
void ReadAhead<T>::Loop(const std::function<void()>& onThreadStart) {
    if (onThreadStart) onThreadStart();
    std::unique_lock lock(mMutex);
    while (AnyWaiting()) {
        if (mReady >= kReadyPerHelper * mHelpers) mChanged.wait(lock);
        else ReadNextWaiting(lock);
    }
    --mRunning;
    mChanged.notify_all();
}

template <class T>
bool ReadAhead<T>::Read(const std::string& name, T& out, std::string* error) {
    std::unique_lock lock(mMutex);
    auto it = mByName.find(name);
    if (it == mByName.end()) {
        lock.unlock();
        return ReadNow(name, out, error);
    }
    Entry& entry = mEntries[it->second.front()];
    it->second.pop_front();
    if (it->second.empty()) mByName.erase(it);
    if (entry.state == State::Waiting) {
        // No helper got to it: read here rather than wait.
        entry.state = State::Taken;
        lock.unlock();
        return ReadNow(name, out, error);
    }
    // Clear waits for readers here, so the entry stays where it is. While a
    // helper is on it, this thread reads what no helper has taken yet: a
    // helper the system does not run holds nothing else up.
    ++mWaiting;
    while (entry.state != State::Ready) {
        if (mReady < kReadyPerHelper * mHelpers && AnyWaiting()) ReadNextWaiting(lock);
        else mChanged.wait(lock);
    }
    --mWaiting;
    entry.state = State::Taken;
    --mReady;
    mChanged.notify_all();
    out = std::move(entry.result);
    entry.result = T();
    if (error && !entry.ok) *error = entry.error;
    return entry.ok;
}

template <class T>
void ReadAhead<T>::Clear() {
    std::unique_lock lock(mMutex);
    mStop = true;
    mChanged.notify_all();
    mChanged.wait(lock, [&] { return mRunning == 0 && mWaiting == 0; });
    JoinHelpers();
    mEntries.clear();
    mByName.clear();
    mNextWaiting = 0;
    mReady = 0;
    mStop = false;
}

template <class T>
size_t ReadAhead<T>::Pending() const {
    std::lock_guard lock(mMutex);
    size_t n = 0;
    for (const auto& [name, indices] : mByName) n += indices.size();
    return n;
}

template <class T>
void ReadAhead<T>::JoinHelpers() {
    // Called with the lock held once every helper has left Loop.
    for (std::thread& thread : mThreads) thread.join();
    mThreads.clear();
}

template class ReadAhead<ImageData>;
template class ReadAhead<PcmSound>;

ImageReadAhead::ImageReadAhead(int helpers)
    : ReadAhead([](const std::string& name, ImageData& out,
                   std::string* error) { return ReadImage(name, out, true, error); },
                helpers) {}

} // namespace plat
