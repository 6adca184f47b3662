/*
 * Builds the argument for xdg-open, spawns it and leaves each child to a detached thread that
 * waits for its end. OpenLink counts the child in the shared Reapers record, the thread takes it
 * off again, and WaitForLinkOpeners sleeps on that count until it is zero or time runs out.
 */
#include "platform/LinkOpener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

extern char** environ;

namespace plat {
namespace {

// Never destroyed: reaper threads may outlive static destruction.
struct Reapers {
    // Guards running; done is notified after each decrease.
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

Reapers& GetReapers() {
    static Reapers* r = new Reapers();
    return *r;
}

// Tests the text before the first colon: a letter first, then letters, digits, plus, minus or dot.
// "mailto:x" passes with its colon at 6, while "a b:c" fails on the space.
bool HasScheme(const std::string& s) {
    size_t colon = s.find(':');
    if (colon == std::string::npos || colon < 2) return false; // "C:" style or no scheme
    for (size_t i = 0; i < colon; ++i) {
        char c = s[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

} // namespace

std::string LinkArgument(const std::string& target) {
    if (HasScheme(target)) return target;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(target, ec);
    // If no absolute path can be made, the target is encoded as it was given.
    std::string path = ec ? target : p.lexically_normal().string();
    std::string out = "file://";
    // Percent-encode what a file URL cannot hold as it is.
    static const char hex[] = "0123456789ABCDEF";
    // The bytes are taken as unsigned so that the shift below gives an index from 0 to 15 for
    // values above 127 too. A space, 0x20, becomes "%20".
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::string_view("/-._~!$&'()*+,;=:@").find(char(c)) != std::string_view::npos;
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool OpenLink(const std::string& target, pid_t* childOut) {
    if (target.empty()) return false;
    std::string arg = LinkArgument(target);
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    // The opener starts with no blocked signals and SIGPIPE at its default,
    // whatever this process has set for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    // posix_spawnp returns the error number itself, with 0 for success. The argument string has to
    // live until this call returns, since argv only points into it.
    int failed = posix_spawnp(&pid, program, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (failed != 0) return false;
    if (childOut) *childOut = pid;

    Reapers& r = GetReapers();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // Counted before the thread starts, so a WaitForLinkOpeners call right after OpenLink
        // cannot miss this child.
        ++r.running;
    }
    std::thread([pid, &r] {
        int status;
        // Waits for this pid alone, leaving other children of the process untouched, and starts
        // again when a signal interrupts the wait.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard<std::mutex> lock(r.mutex);
        --r.running;
        r.done.notify_all();
    }).detach();
    return true;
}

bool WaitForLinkOpeners(int timeoutMs) {
    Reapers& r = GetReapers();
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return r.running == 0; });
}

} // namespace plat
