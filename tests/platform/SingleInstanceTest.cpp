/*
 * Tests that one copy of a program holds a lock while later copies send it a notice over a Unix
 * socket. Acquire decides which copy is first; that copy then learns of notices by polling, while
 * the others call NotifyFirst. Child processes play the later copies, and raw socket writes try
 * messages that NotifyFirst would not send. Instances meet only if they share both name and
 * folder, so each test uses its own temporary folder.
 */
#include "platform/SingleInstance.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace plat;

namespace {

// Polls for up to two seconds.
bool PollFor(SingleInstance& first) {
    // A notice ends the wait early, but a false result takes all 200 rounds of 10 ms. Tests
    // expecting silence therefore spend the full two seconds.
    for (int i = 0; i < 200; ++i) {
        if (first.PollNotified()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Runs `body` in a child process and returns its exit code (-1 when it did
// not exit normally).
template <typename Body>
int RunChild(Body body) {
    pid_t pid = fork();
    // _exit keeps the child from returning into the test runner. It also skips destructors of
    // objects copied from the parent, so the child does not tear down the parent's `first`.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns true when the connection was made and all bytes were handed over, which says nothing
// about whether the receiver accepted them.
bool SendRaw(const std::string& socketPath, const std::string& bytes) {
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address was zeroed, so copying one byte less than the array holds always leaves a final
    // null.
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    close(s);
    return ok;
}

} // namespace

TEST(SingleInstance, SecondCopyNotifiesTheFirstAndExits) {
    TempFolder folder;
    SingleInstance first("Tessaline", folder.Path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Result::First);
    EXPECT_FALSE(first.PollNotified());

    // Exit codes tell the failures apart: 2 means the lock was not seen as taken, 3 that the
    // notice could not be sent.
    int code = RunChild([&] {
        SingleInstance second("Tessaline", folder.Path());
        if (second.Acquire() != SingleInstance::Result::AlreadyRunning) return 2;
        return second.NotifyFirst() ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(PollFor(first));
    EXPECT_FALSE(first.PollNotified()) << "one notice, reported once";

    // Two more copies: both notices arrive, reported at the next poll.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(RunChild([&] { return SingleInstance("Tessaline", folder.Path()).NotifyFirst() ? 0 : 1; }), 0);
    EXPECT_TRUE(PollFor(first));
}

// Both instances share a folder and are alive together, so the name alone must keep their locks
// apart.
TEST(SingleInstance, AnotherNameIsAnotherInstance) {
    TempFolder folder;
    SingleInstance a("Tessaline", folder.Path());
    SingleInstance b("Other", folder.Path());
    EXPECT_EQ(a.Acquire(), SingleInstance::Result::First);
    EXPECT_EQ(b.Acquire(), SingleInstance::Result::First);
}

TEST(SingleInstance, LockEndsWithTheFirstCopyEvenWhenItIsKilled) {
    TempFolder folder;
    // The child reports through this pipe once it has tried for the lock. The parent's read blocks
    // until then, so the second copy cannot get there first.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        SingleInstance first("Tessaline", folder.Path());
        char c = first.Acquire() == SingleInstance::Result::First ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        // Keeps the child alive, and with it the lock, until the parent kills it.
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    {
        SingleInstance second("Tessaline", folder.Path());
        EXPECT_EQ(second.Acquire(), SingleInstance::Result::AlreadyRunning);
    }
    // SIGKILL cannot be caught, so no destructor runs in the child. Waiting for it afterwards
    // makes sure the process has ended before the next copy tries the lock.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    // The dead copy's socket file is still there; the new first copy replaces it.
    SingleInstance next("Tessaline", folder.Path());
    ASSERT_EQ(next.Acquire(), SingleInstance::Result::First);
    EXPECT_EQ(RunChild([&] { return SingleInstance("Tessaline", folder.Path()).NotifyFirst() ? 0 : 1; }), 0);
    EXPECT_TRUE(PollFor(next));
}

TEST(SingleInstance, AnythingButTheExactNoticeIsIgnored) {
    TempFolder folder;
    SingleInstance first("Tessaline", folder.Path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Result::First);
    // The cases are another name, a missing line end, extra text after a valid line, an overlong
    // message and no bytes at all.
    for (const std::string& bad : {std::string("NotifyOther\n"), std::string("NotifyTessaline"),
                                   std::string("NotifyTessaline\nopen /etc/passwd\n"), std::string(4096, 'x'),
                                   std::string()}) {
        ASSERT_TRUE(SendRaw(first.SocketPath(), bad) || bad.empty());
    }
    // One wait covers all the messages, since accepting any of them would make the poll return
    // true.
    EXPECT_FALSE(PollFor(first));
    ASSERT_TRUE(SendRaw(first.SocketPath(), "NotifyTessaline\n"));
    EXPECT_TRUE(PollFor(first));
}

TEST(SingleInstance, NoticesFromAnotherUserAreIgnored) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    TempFolder folder;
    SingleInstance first("Tessaline", folder.Path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Result::First);
    // Open the way so that another user can reach the socket at all.
    chmod(folder.Path().c_str(), 0755);
    chmod(first.SocketPath().c_str(), 0777);
    int code = RunChild([&] {
        // The group must change first: once the user is no longer root, setgid would be refused.
        if (setgid(65534) != 0 || setuid(65534) != 0) return 2;
        return SendRaw(first.SocketPath(), "NotifyTessaline\n") ? 0 : 3;
    });
    // Zero means the other user did connect and send, so the silence that follows comes from the
    // receiver ignoring the notice. The same bytes sent by the test's own user are then accepted.
    ASSERT_EQ(code, 0);
    EXPECT_FALSE(PollFor(first));
    ASSERT_TRUE(SendRaw(first.SocketPath(), "NotifyTessaline\n"));
    EXPECT_TRUE(PollFor(first));
}

TEST(SingleInstance, SocketIsPrivateAndRemovedAtTheEnd) {
    TempFolder folder;
    std::string socketPath;
    {
        SingleInstance first("Tessaline", folder.Path());
        ASSERT_EQ(first.Acquire(), SingleInstance::Result::First);
        socketPath = first.SocketPath();
        struct stat st;
        ASSERT_EQ(lstat(socketPath.c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        // The mask 077 picks out the group and other bits, all of which must be clear.
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
    EXPECT_NE(access(socketPath.c_str(), F_OK), 0);
    SingleInstance nobody("Tessaline", folder.Path());
    // No copy holds the lock and the socket is gone, so there is nobody to notify.
    EXPECT_FALSE(nobody.NotifyFirst(50));
}

TEST(SingleInstance, UnusableFolderFails) {
    SingleInstance s("Tessaline", "/nonexistent/folder");
    EXPECT_EQ(s.Acquire(), SingleInstance::Result::Failed);
}
