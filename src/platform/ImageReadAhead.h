#pragma once
// Image files read and decoded on a few helper threads ahead of the one
// thread that uses them: that thread queues the names it is going to read,
// in order, and then reads each through Read, which hands over what a helper
// has decoded, waits for a helper busy with it, or reads it on the spot.
// Helpers keep only a few decoded images waiting at a time.
#include "platform/ImageFile.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace plat {

class ImageReadAhead {
public:
    // helpers < 0: a few, by the number of processors (none on one).
    explicit ImageReadAhead(int helpers = -1);
    // Drops what was not read and waits for the helpers.
    ~ImageReadAhead();
    ImageReadAhead(const ImageReadAhead&) = delete;
    ImageReadAhead& operator=(const ImageReadAhead&) = delete;

    // Queues image names (as ReadImage takes them, alpha image looked for)
    // behind those still queued. Helpers run at the calling thread's
    // priority; onThreadStart runs first on each helper started.
    void Queue(const std::vector<std::string>& names, std::function<void()> onThreadStart = {});
    // ReadImage(name, out, true, error): the queued copy of the name when
    // there is one not yet read, otherwise read here and now. Any thread.
    bool Read(const std::string& name, ImageData& out, std::string* error = nullptr);
    // Drops every queued name and decoded image not read; waits for the
    // helpers and for a Read on another thread that waits for one of them.
    void Clear();

    int Helpers() const { return mHelpers; }
    // Names queued and not yet read (decoded or not).
    size_t Pending() const;

private:
    enum class State { Waiting, Decoding, Ready, Taken };
    struct Entry {
        std::string name;
        State state = State::Waiting;
        bool ok = false;
        ImageData image;
        std::string error;
    };

    void Loop(const std::function<void()>& onThreadStart);
    void JoinHelpers();

    const int mHelpers;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Entry> mEntries;
    std::unordered_map<std::string, std::deque<size_t>> mByName;  // entries not taken, in order
    size_t mNextWaiting = 0;
    int mReady = 0;    // decoded, not taken
    int mRunning = 0;  // helpers in Loop
    int mWaiting = 0;  // readers waiting for a helper
    bool mStop = false;
    std::vector<std::thread> mThreads;
};

}  // namespace plat
