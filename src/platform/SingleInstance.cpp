/*
 * Holds an flock on a lock file so that one copy runs per user, and lets a later copy knock
 * through a UNIX socket beside it. Acquire tries the runtime folder, then the data folder; the
 * copy that gets the lock replaces a stale socket, listens and starts the watcher thread. A later
 * copy calls Acquire and then NotifyFirst, which uses the socket path Acquire settled on. The
 * watcher raises mReadable and sleeps until PollNotified, on the main loop, has emptied the accept
 * queue and lowered it again.
 */
#include "platform/SingleInstance.h"

#include "platform/Clock.h"
#include "platform/Folders.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace plat {
namespace {

constexpr size_t kMaxPending = 16;
constexpr uint32_t kPendingTimeoutMs = 2000;

// Refuses a path that leaves no room for its closing zero: where sun_path has 108 bytes, 107
// characters fit and 108 do not.
bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

// The paths are provisional and nothing is opened yet; AcquireIn sets them again for the folder it
// really uses.
SingleInstance::SingleInstance(std::string name, std::string folder) : mName(std::move(name)) {
    mDefaultFolder = folder.empty();
    if (folder.empty()) folder = RuntimeFolder();
    if (!folder.empty()) {
        mLockPath = folder + "/" + mName + ".lock";
        mSocketPath = folder + "/" + mName + ".socket";
    }
}

namespace {

// A folder only this user can write into, and not a link.
bool IsOwnFolder(const std::string& folder) {
    // lstat reports a link itself instead of its target. The mask 022 covers the write bits of
    // group and others, so modes 0700 and 0755 pass and 0775 is refused.
    struct stat st;
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 022) == 0;
}

// Trailing slashes go because lstat on "dir/" would follow a link at dir, and the link test in
// IsOwnFolder would miss it.
std::string FallbackFolder() {
    std::string folder = GetDataFolder();
    if (folder.empty()) folder = DataHomeFolder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

} // namespace

SingleInstance::~SingleInstance() {
    // The order matters: the watcher polls mListenFd, so it ends before that closes, and the
    // socket file is removed while the lock is still held, so it cannot be the new socket of a
    // copy that has just taken over.
    StopWatcher();
    for (Pending& p : mPending) close(p.fd);
    if (mListenFd >= 0) {
        close(mListenFd);
        unlink(mSocketPath.c_str());
    }
    if (mLockFd >= 0) close(mLockFd);
}

SingleInstance::Result SingleInstance::Acquire() {
    if (mLockFd >= 0) return Result::First;
    std::string folder = mLockPath.empty() ? std::string() : mLockPath.substr(0, mLockPath.rfind('/'));
    std::string reason;
    Result result = AcquireIn(folder, reason);
    // AlreadyRunning is final: trying the second folder then would let two copies each hold a lock
    // of their own.
    if (result != Result::Failed || !mDefaultFolder) return result;
    // The runtime folder is missing, another user's or unusable: the lock goes
    // where the profiles it protects live, a folder only this user writes.
    std::string fallback = FallbackFolder();
    std::fprintf(stderr, "The one-copy lock cannot be kept in the runtime folder '%s' (%s); using '%s'.\n",
                 folder.c_str(), reason.c_str(), fallback.c_str());
    std::string fallbackReason;
    result = AcquireIn(fallback, fallbackReason);
    if (result == Result::Failed)
        std::fprintf(stderr, "The one-copy lock cannot be set up in '%s' either (%s); two copies may run at once.\n",
                     fallback.c_str(), fallbackReason.c_str());
    return result;
}

SingleInstance::Result SingleInstance::AcquireIn(const std::string& folder, std::string& reason) {
    if (folder.empty()) {
        reason = "there is none";
        return Result::Failed;
    }
    if (!IsOwnFolder(folder)) {
        reason = "it is missing, a link, another user's or open to others";
        return Result::Failed;
    }
    mLockPath = folder + "/" + mName + ".lock";
    mSocketPath = folder + "/" + mName + ".socket";
    // O_CLOEXEC keeps child programs from inheriting the descriptor and with it the lock. The file
    // may stay behind on exit, since the lock belongs to the open descriptor and not to the file's
    // presence.
    int fd = open(mLockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = std::strerror(errno);
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        close(fd);
        reason = std::strerror(e);
        return e == EWOULDBLOCK ? Result::AlreadyRunning : Result::Failed;
    }
    mLockFd = fd;

    // Holding the lock, any socket file left here belongs to a copy that died.
    sockaddr_un addr;
    // From here on a failure still returns First: the lock alone keeps other copies out, and only
    // the notices are lost.
    if (!MakeAddress(mSocketPath, addr)) return Result::First;
    unlink(mSocketPath.c_str());
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return Result::First;
    // bind creates the socket file under the umask, so 077 denies it to group and others. The
    // umask belongs to the whole process and is put back at once.
    mode_t old = umask(077);
    bool bound = bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    umask(old);
    if (!bound || listen(s, 8) != 0) {
        close(s);
        return Result::First;
    }
    mListenFd = s;
    StartWatcher();
    return Result::First;
}

void SingleInstance::StartWatcher() {
    if (pipe2(mWakeFd, O_CLOEXEC | O_NONBLOCK) != 0) {
        mWakeFd[0] = mWakeFd[1] = -1;
        return;  // PollNotified then looks at the socket on every call
    }
    try {
        mWatcher = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
        close(mWakeFd[0]);
        close(mWakeFd[1]);
        mWakeFd[0] = mWakeFd[1] = -1;
    }
}

void SingleInstance::StopWatcher() {
    if (!mWatcher.joinable()) return;
    {
        // Both places where Watch can sleep are woken: the condition variable by the flag, set
        // under the mutex so the wake-up is not missed, and poll by a byte in the pipe.
        std::lock_guard<std::mutex> lock(mWatchMutex);
        mStopWatching = true;
    }
    mWatchDone.notify_all();
    char c = 0;
    (void)!write(mWakeFd[1], &c, 1);
    mWatcher.join();
    close(mWakeFd[0]);
    close(mWakeFd[1]);
    mWakeFd[0] = mWakeFd[1] = -1;
}

void SingleInstance::Watch() {
    for (;;) {
        pollfd fds[2] = {{mListenFd, POLLIN, 0}, {mWakeFd[0], POLLIN, 0}};
        int n = poll(fds, 2, -1);
        if (n < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        if (n <= 0 || !(fds[0].revents & POLLIN)) continue;
        std::unique_lock<std::mutex> lock(mWatchMutex);
        mReadable = true;
        // Without this wait poll would return at once, over and over, until the connection is
        // accepted.
        mWatchDone.wait(lock, [this] { return mStopWatching || !mReadable; });
        if (mStopWatching) return;
    }
}

bool SingleInstance::NotifyFirst(int waitMs) {
    sockaddr_un addr;
    if (mSocketPath.empty() || !MakeAddress(mSocketPath, addr)) return false;
    std::string notice = "Notify" + mName + "\n";
    uint32_t start = CurrentClock().Ticks();
    for (;;) {
        int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            bool sent = send(s, notice.data(), notice.size(), MSG_NOSIGNAL) == ssize_t(notice.size());
            close(s);
            return sent;
        }
        int e = errno;
        close(s);
        // A missing socket or a refused connection can mean that the first copy is still between
        // taking the lock and listening, so these are retried. The unsigned tick difference stays
        // right when the counter wraps.
        if ((e != ENOENT && e != ECONNREFUSED && e != EAGAIN) || int(CurrentClock().Ticks() - start) >= waitMs)
            return false;
        CurrentClock().Sleep(20);
    }
}

bool SingleInstance::PollNotified() {
    if (mListenFd < 0) return false;
    bool watched = mWatcher.joinable();
    // Pending connections are looked at even when nobody new knocks, since their text may still be
    // arriving or their time may be up.
    if (watched && !mReadable.load(std::memory_order_acquire) && mPending.empty()) return false;
    uint32_t now = CurrentClock().Ticks();
    for (;;) {
        int c = accept4(mListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0) break;
        ucred cred;
        socklen_t len = sizeof cred;
        if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid()) {
            close(c);
            continue;
        }
        if (mPending.size() >= kMaxPending) {
            close(mPending.front().fd);
            mPending.erase(mPending.begin());
        }
        mPending.push_back({c, std::string(), now});
    }
    if (watched) {
        // Whatever knocks from here on wakes the watcher again.
        {
            std::lock_guard<std::mutex> lock(mWatchMutex);
            // Lowered only after accept has run dry; a connection that slips in between is still
            // readable when the watcher polls next.
            mReadable = false;
        }
        mWatchDone.notify_all();
    }

    const std::string notice = "Notify" + mName + "\n";
    bool notified = false;
    for (size_t i = 0; i < mPending.size();) {
        Pending& p = mPending[i];
        bool done = false;
        char buffer[128];
        for (;;) {
            ssize_t n = recv(p.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                p.data.append(buffer, size_t(n));
                // Longer text can no longer match, and stopping here bounds what a peer can make
                // this copy store.
                if (p.data.size() > notice.size()) {
                    done = true;
                    break;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) done = true;
            break;
        }
        // The full text counts even if the sender has not closed its end yet.
        if (!done && p.data == notice) done = true;
        if (!done && int(now - p.startTick) > int(kPendingTimeoutMs)) done = true;
        if (done) {
            if (p.data == notice) notified = true;
            close(p.fd);
            mPending.erase(mPending.begin() + long(i));
        } else {
            ++i;
        }
    }
    return notified;
}

} // namespace plat
