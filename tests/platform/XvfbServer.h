// An X server of the test's own (Xvfb on a display chosen from the process
// id), for tests of what the desktop sees. Skips the test without Xvfb.
#pragma once

// gtest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

class XvfbServer {
public:
    // False when Xvfb is missing or did not answer.
    bool Start(int displayBase) {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return false;
        mName = ":" + std::to_string(displayBase + getpid() % 400);
        std::string arg0 = "Xvfb", arg1 = mName, arg2 = "-nolisten", arg3 = "tcp";
        char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
        if (posix_spawn(&mPid, "/usr/bin/Xvfb", nullptr, nullptr, argv, environ) != 0) return false;
        for (int i = 0; i < 100 && !mControl; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            mControl = XOpenDisplay(mName.c_str());
        }
        return mControl != nullptr;
    }
    ~XvfbServer() {
        if (mControl) XCloseDisplay(mControl);
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    const std::string& Name() const { return mName; }
    // A connection of the test's own to the server.
    Display* Control() const { return mControl; }

private:
    std::string mName;
    pid_t mPid = -1;
    Display* mControl = nullptr;
};
