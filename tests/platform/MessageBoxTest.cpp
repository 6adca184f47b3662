#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MessageBox, DefaultAnswers) {
    struct Case { unsigned flags; int answer; };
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
    int answer = plat::ShowMessageBox("Bad file na\xEFve.xml", "FATAL ERROR", plat::kBoxOk | plat::kBoxIconError);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, plat::kAnswerOk);
    EXPECT_EQ(written, "FATAL ERROR: Bad file na\xC3\xAFve.xml [OK]\n");

    // From the loading thread too, answered at once.
    testing::internal::CaptureStderr();
    std::thread loader([&] { answer = plat::ShowMessageBox("Save?", "Q", plat::kBoxYesNo | plat::kBoxDefaultButton2); });
    loader.join();
    written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, plat::kAnswerNo);
    EXPECT_EQ(written, "Q: Save? [No]\n");
}

} // namespace
