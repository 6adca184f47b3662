/*
 * Tests which answer a message box gives and how it gets out when no box can be shown. A headless
 * box writes its title, text and default button to stderr and returns that button's answer at
 * once. With a display named, a box from another thread is passed to the main thread, which has to
 * keep calling Serve until it is answered.
 */
#include "platform/MainThread.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

TEST(MessageBox, DefaultAnswers) {
    struct Case { unsigned flags; int answer; };
    // Flags combine a button set, an icon and a default button. Without a default flag the first
    // button answers, and a default beyond the last button falls back to OK here.
    const Case cases[] = {
        {plat::kBoxOk, plat::kAnswerOk},
        {plat::kBoxOk | plat::kBoxIconError, plat::kAnswerOk},
        {plat::kBoxOkCancel, plat::kAnswerOk},
        {plat::kBoxOkCancel | plat::kBoxDefaultButton2, plat::kAnswerCancel},
        {plat::kBoxYesNo, plat::kAnswerYes},
        {plat::kBoxYesNo | plat::kBoxDefaultButton2, plat::kAnswerNo},
        {plat::kBoxYesNoCancel | plat::kBoxDefaultButton3, plat::kAnswerCancel},
        {plat::kBoxRetryCancel, plat::kAnswerRetry},
        {plat::kBoxAbortRetryIgnore | plat::kBoxDefaultButton3, plat::kAnswerIgnore},
        {plat::kBoxOk | plat::kBoxDefaultButton3, plat::kAnswerOk},  // no third button
    };
    for (const auto& c : cases) EXPECT_EQ(plat::DefaultMessageBoxAnswer(c.flags), c.answer) << c.flags;
}

TEST(MessageBox, HeadlessGoesToStderrWithTheDefault) {
    ASSERT_TRUE(plat::MessageBoxesAreHeadless());  // the tests run on SDL's dummy driver
    testing::internal::CaptureStderr();
    // The byte EF is ï in Latin-1 but is not valid UTF-8 here; stderr must get it as the two bytes
    // C3 AF.
    int answer = plat::ShowMessageBox("Bad file na\xEFve.xml", "FATAL ERROR", plat::kBoxOk | plat::kBoxIconError);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, plat::kAnswerOk);
    EXPECT_EQ(written, "FATAL ERROR: Bad file na\xC3\xAFve.xml [OK]\n");

    // From the loading thread too, answered at once.
    testing::internal::CaptureStderr();
    std::thread loader([&] {
        answer = plat::ShowMessageBox("Save?\r\nNow.", "Q", plat::kBoxYesNo | plat::kBoxDefaultButton2);
    });
    loader.join();
    written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, plat::kAnswerNo);
    EXPECT_EQ(written, "Q: Save?\nNow. [No]\n");
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Keeps only the pointer to the name, so the name must outlive the object, as a literal does.
    // The old value is copied, since setenv may invalidate what getenv returned. A null value
    // removes the variable.
    ScopedEnv(const char* name, const char* value) : mName(name) {
        if (const char* old = std::getenv(name)) mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was unset before is removed again, not left behind as an empty one.
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

TEST(MessageBox, BoxFromAnotherThreadIsShownByTheMainThread) {
    // A display is named but cannot be opened: not headless, and SDL's box
    // fails on the main thread, which then answers through stderr.
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    // Removed as well, or SDL could reach a real Wayland display and put up a box that waits for a
    // click.
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv display("DISPLAY", "/nonexistent/tessaline-test:0");
    ASSERT_FALSE(plat::MessageBoxesAreHeadless());
    plat::MainThread::Set();
    std::atomic<bool> done{false};
    int answer = 0;
    testing::internal::CaptureStderr();
    std::thread loader([&] {
        answer = plat::ShowMessageBox("Parse error", "FATAL ERROR", plat::kBoxRetryCancel);
        done = true;
    });
    int served = 0;
    while (!done) served += plat::MainThread::Serve();
    loader.join();
    std::string written = testing::internal::GetCapturedStderr();
    plat::MainThread::Clear();
    // One served call shows that the box came through this thread; had the loader answered it
    // alone, the count would be 0.
    EXPECT_EQ(served, 1);
    EXPECT_EQ(answer, plat::kAnswerRetry);
    EXPECT_EQ(written, "FATAL ERROR: Parse error [Retry]\n");
}

} // namespace
