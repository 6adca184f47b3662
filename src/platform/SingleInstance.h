#pragma once
// One running copy per user. The first copy holds a lock (flock) on
// "<name>.lock" in a private folder and listens on the UNIX socket
// "<name>.socket" beside it; a later copy finds the lock taken, sends the
// notice "Notify" + name through the socket and should then exit. The first
// copy accepts notices only from peers of its own uid (SO_PEERCRED) and only
// with exactly that text; nothing else from a peer is used. A thread waits
// for the socket to become readable, so the main loop's PollNotified makes no
// system call while no copy is knocking.
//
// When the default folder (RuntimeFolder()) is missing, refused or cannot
// hold the lock, the lock goes to the program's data folder (GetDataFolder,
// else DataHomeFolder), which only the user can write; the fall-back and a
// guard that cannot be set up at all are reported on stderr.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace plat {

class SingleInstance {
public:
    enum class Result { First, AlreadyRunning, Failed };

    // `name` names the lock, the socket and the notice (e.g. "Tessaline");
    // `folder` is where they live (default: RuntimeFolder(), with the
    // fall-back above; a folder given here has none).
    explicit SingleInstance(std::string name, std::string folder = std::string());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock and starts listening (First), or finds another copy
    // holding it (AlreadyRunning). Failed when the folder or lock cannot be
    // used; the program may then run without the single-instance guard.
    Result Acquire();
    // From a later copy: tells the first one. Retries for up to `waitMs`
    // while the first copy is still starting to listen.
    bool NotifyFirst(int waitMs = 2000);
    // From the first copy's main loop, never blocking: true when at least
    // one valid notice arrived since the last call.
    bool PollNotified();

    const std::string& LockPath() const { return mLockPath; }
    const std::string& SocketPath() const { return mSocketPath; }

private:
    struct Pending {
        int fd;
        std::string data;
        uint32_t startTick;
    };

    // Acquire in one folder; Failed (with the reason) when it cannot be used.
    Result AcquireIn(const std::string& folder, std::string& reason);
    // The watcher: waits until the listening socket is readable, raises
    // mReadable and waits until PollNotified has taken what was there.
    void StartWatcher();
    void StopWatcher();
    void Watch();

    std::string mName;
    bool mDefaultFolder = false;
    std::string mLockPath;
    std::string mSocketPath;
    int mLockFd = -1;
    int mListenFd = -1;
    std::vector<Pending> mPending;
    std::thread mWatcher;
    int mWakeFd[2] = {-1, -1};
    std::atomic<bool> mReadable{false};
    std::mutex mWatchMutex;
    std::condition_variable mWatchDone;
    bool mStopWatching = false;
};

} // namespace plat
