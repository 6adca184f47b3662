/*
 * Tests opening links by having a fake opener record how it was started. OpenLink finds the
 * fixture's script through PATH and runs it; Recorded then waits for it and returns what it wrote:
 * the arguments, the signal masks and a closing "end" line. The tests compare that text with what
 * the link should have become. LinkArgument, which turns a link into the argument, is also tested
 * without starting anything.
 */
#include "platform/LinkOpener.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace plat;

namespace {

// Puts a fake xdg-open first on PATH that writes its arguments, one a line,
// to a file; restores PATH after.
class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        mOldPath = path ? path : "";
        std::string script = mTemp / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                              << Record() << "'; done\n"
                                 // Builtins only: the shell's own mask, read while no child runs.
                                 "while IFS= read -r l; do case $l in SigBlk*|SigIgn*) echo \"$l\";; esac; "
                                 "done < /proc/$$/status >> '"
                              << Record() << "'\n"
                                 "echo end >> '"
                              << Record() << "'\n";
        chmod(script.c_str(), 0755);
        // The script's folder must come first, or an xdg-open installed on the machine would be
        // run instead.
        setenv("PATH", (mTemp.Path() + ":" + mOldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", mOldPath.c_str(), 1); }

    std::string Record() const { return mTemp / "args.txt"; }
    // The script appends to the file while it runs, so the text is complete only once the opener
    // has exited; the wait for that is limited to 5 seconds.
    std::string Recorded() {
        EXPECT_TRUE(WaitForLinkOpeners(5000));
        std::ifstream in(Record());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempFolder mTemp;
    std::string mOldPath;
};

} // namespace

TEST_F(LinkOpenerTest, UrlIsOneArgumentEvenWithShellCharacters) {
    // A shell would run $(touch ...) and the part in backquotes, split the line at ; and |, and
    // redirect at >. If one ever saw this URL, the file pwned would appear.
    std::string url = "http://example.test/a?b=1&c=$(touch " + mTemp.Path() + "/pwned);d`id`|e>f 'g\" *";
    pid_t pid = 0;
    ASSERT_TRUE(OpenLink(url, &pid));
    EXPECT_GT(pid, 0);
    std::string recorded = Recorded();
    // The whole URL stands on the first line. Split at its spaces, it would be spread over
    // several.
    EXPECT_EQ(recorded.substr(0, url.size() + 1), url + "\n");
    EXPECT_EQ(recorded.substr(recorded.size() - 4), "end\n");
    EXPECT_FALSE(std::filesystem::exists(mTemp / "pwned"));
    // Reaped already: no zombie is left to wait for.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(LinkOpenerTest, FilePathsBecomeFileUrls) {
    ASSERT_TRUE(OpenLink(mTemp / "_dump/image list.html"));
    std::string expected = "file://" + mTemp.Path() + "/_dump/image%20list.html\n";
    EXPECT_EQ(Recorded().substr(0, expected.size()), expected);
}

TEST_F(LinkOpenerTest, OpenerDoesNotInheritBlockedOrIgnoredSignals) {
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    // Blocked and ignored signals are both inherited through fork and exec, so the child has them
    // unless they are reset before the script starts.
    auto oldPipe = signal(SIGPIPE, SIG_IGN);
    ASSERT_TRUE(OpenLink("http://example.test/"));
    std::string recorded = Recorded();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    signal(SIGPIPE, oldPipe);

    auto mask = [&](const std::string& field) {
        size_t at = recorded.find(field + ":");
        EXPECT_NE(at, std::string::npos) << recorded;
        // The number in the status line is hexadecimal, and stoull skips the tab before it. A
        // missing field gives all ones, which fails both checks below.
        return at == std::string::npos ? ~0ull : std::stoull(recorded.substr(at + field.size() + 1), nullptr, 16);
    };
    EXPECT_EQ(mask("SigBlk"), 0u);
    // Signal n is bit n - 1: SIGPIPE is 13 on Linux, so bit 12 is tested. Other ignored signals
    // are not looked at.
    EXPECT_EQ(mask("SigIgn") & (1ull << (SIGPIPE - 1)), 0u);
}

TEST_F(LinkOpenerTest, MissingOpenerFails) {
    setenv("PATH", (mTemp / "empty").c_str(), 1);
    EXPECT_FALSE(OpenLink("http://example.test/"));
    EXPECT_FALSE(OpenLink(""));
}

TEST(LinkArgument, SchemesAndPaths) {
    EXPECT_EQ(LinkArgument("https://a.test/x y"), "https://a.test/x y");
    EXPECT_EQ(LinkArgument("mailto:someone@a.test"), "mailto:someone@a.test");
    EXPECT_EQ(LinkArgument("/tmp/a b/%.html"), "file:///tmp/a%20b/%25.html");
    EXPECT_EQ(LinkArgument("/tmp/x/../y.html"), "file:///tmp/y.html");
    // A relative path is made absolute, so a name with a leading dash cannot reach the opener as
    // an option.
    EXPECT_EQ(LinkArgument("-x"), "file://" + std::filesystem::current_path().string() + "/-x");
}
