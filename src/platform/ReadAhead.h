#pragma once
// Files read and decoded on a few helper threads ahead of the one thread
// that uses them: that thread queues the names it is going to read, in
// order, and then reads each through Read, which hands over what a helper
// has decoded, waits for a helper busy with it (reading the next names no
// helper has taken meanwhile), or reads it on the spot.
// Helpers keep only a few decoded results waiting at a time.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace plat {

template <class T>
class ReadAhead {
public:
    // Reads one name; false with an error text when it cannot. Called on
    // the helpers and on the reading thread.
    using Reader = std::function<bool(const std::string& name, T& out, std::string* error)>;

    // helpers < 0: a few, by the number of processors (none on one).
    explicit ReadAhead(Reader reader, int helpers = -1);
    // Drops what was not read and waits for the helpers.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Queues names behind those still queued. Helpers run at the calling
    // thread's priority; onThreadStart runs first on each helper started.
    void Queue(const std::vector<std::string>& names, std::function<void()> onThreadStart = {});
    // The reader's result for the name: the queued copy when there is one
    // not yet read, otherwise read here and now. Any thread.
    bool Read(const std::string& name, T& out, std::string* error = nullptr);
    // Drops every queued name and result not read; waits for the helpers
    // and for a Read on another thread that waits for one of them.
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
        T result;
        std::string error;
    };

    bool ReadNow(const std::string& name, T& out, std::string* error);
    // With the lock held: whether an entry waits for a reader (and not
    // stopping); then reading it, the lock let go meanwhile.
    bool AnyWaiting();
    void ReadNextWaiting(std::unique_lock<std::mutex>& lock);
    void Loop(const std::function<void()>& onThreadStart);
    void JoinHelpers();

    const Reader mReader;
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
