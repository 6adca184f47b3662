#include "platform/SingleInstance.h"

#include "platform/Clock.h"
#include "platform/Folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {
namespace {

constexpr size_t kMaxPending = 16;
constexpr uint32_t kPendingTimeoutMs = 2000;

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

SingleInstance::SingleInstance(std::string name, std::string folder) : mName(std::move(name)) {
    if (folder.empty()) folder = RuntimeFolder();
    if (!folder.empty()) {
        mLockPath = folder + "/" + mName + ".lock";
        mSocketPath = folder + "/" + mName + ".socket";
    }
}

SingleInstance::~SingleInstance() {
    for (Pending& p : mPending) close(p.fd);
    if (mListenFd >= 0) {
        close(mListenFd);
        unlink(mSocketPath.c_str());
    }
    if (mLockFd >= 0) close(mLockFd);
}

SingleInstance::Result SingleInstance::Acquire() {
    if (mLockFd >= 0) return Result::First;
    if (mLockPath.empty()) return Result::Failed;
    int fd = open(mLockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Result::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        close(fd);
        return e == EWOULDBLOCK ? Result::AlreadyRunning : Result::Failed;
    }
    mLockFd = fd;

    // Holding the lock, any socket file left here belongs to a copy that died.
    sockaddr_un addr;
    if (!MakeAddress(mSocketPath, addr)) return Result::First;
    unlink(mSocketPath.c_str());
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return Result::First;
    mode_t old = umask(077);
    bool bound = bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    umask(old);
    if (!bound || listen(s, 8) != 0) {
        close(s);
        return Result::First;
    }
    mListenFd = s;
    return Result::First;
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
        if ((e != ENOENT && e != ECONNREFUSED && e != EAGAIN) || int(CurrentClock().Ticks() - start) >= waitMs)
            return false;
        CurrentClock().Sleep(20);
    }
}

bool SingleInstance::PollNotified() {
    if (mListenFd < 0) return false;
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
