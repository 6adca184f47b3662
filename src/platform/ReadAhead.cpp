#include "platform/ImageReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace plat {
namespace {

// Decoded images that may wait for the reader at a time, per helper.
constexpr int kReadyPerHelper = 8;

int DefaultHelpers() {
    unsigned n = std::thread::hardware_concurrency();
    return n <= 1 ? 0 : int(std::min(3u, n - 1));
}

} // namespace

ImageReadAhead::ImageReadAhead(int helpers) : mHelpers(helpers >= 0 ? helpers : DefaultHelpers()) {}

ImageReadAhead::~ImageReadAhead() { Clear(); }

void ImageReadAhead::Queue(const std::vector<std::string>& names, std::function<void()> onThreadStart) {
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

void ImageReadAhead::Loop(const std::function<void()>& onThreadStart) {
    if (onThreadStart) onThreadStart();
    std::unique_lock lock(mMutex);
    for (;;) {
        while (mNextWaiting < mEntries.size() && mEntries[mNextWaiting].state != State::Waiting) ++mNextWaiting;
        if (mStop || mNextWaiting >= mEntries.size()) break;
        if (mReady >= kReadyPerHelper * mHelpers) {
            mChanged.wait(lock);
            continue;
        }
        // Entries stay where they are until Clear, which waits for this loop.
        Entry& entry = mEntries[mNextWaiting++];
        entry.state = State::Decoding;
        std::string name = entry.name;
        lock.unlock();
        ImageData image;
        std::string error;
        bool ok = ReadImage(name, image, true, &error);
        lock.lock();
        entry.ok = ok;
        entry.image = std::move(image);
        entry.error = std::move(error);
        entry.state = State::Ready;
        ++mReady;
        mChanged.notify_all();
    }
    --mRunning;
    mChanged.notify_all();
}

bool ImageReadAhead::Read(const std::string& name, ImageData& out, std::string* error) {
    std::unique_lock lock(mMutex);
    auto it = mByName.find(name);
    if (it == mByName.end()) {
        lock.unlock();
        return ReadImage(name, out, true, error);
    }
    Entry& entry = mEntries[it->second.front()];
    it->second.pop_front();
    if (it->second.empty()) mByName.erase(it);
    if (entry.state == State::Waiting) {
        // No helper got to it: read here rather than wait.
        entry.state = State::Taken;
        lock.unlock();
        return ReadImage(name, out, true, error);
    }
    // Clear waits for readers here, so the entry stays where it is.
    ++mWaiting;
    mChanged.wait(lock, [&] { return entry.state == State::Ready; });
    --mWaiting;
    entry.state = State::Taken;
    --mReady;
    mChanged.notify_all();
    out = std::move(entry.image);
    entry.image = ImageData();
    if (error && !entry.ok) *error = entry.error;
    return entry.ok;
}

void ImageReadAhead::Clear() {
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

size_t ImageReadAhead::Pending() const {
    std::lock_guard lock(mMutex);
    size_t n = 0;
    for (const auto& [name, indices] : mByName) n += indices.size();
    return n;
}

void ImageReadAhead::JoinHelpers() {
    // Called with the lock held once every helper has left Loop.
    for (std::thread& thread : mThreads) thread.join();
    mThreads.clear();
}

} // namespace plat
