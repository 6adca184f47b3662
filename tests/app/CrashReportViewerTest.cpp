/*
 * Tests the crash report viewer without real windows or a remote server. ScriptedDialogs stands in
 * for the windows, giving prepared answers and noting the order in which they were shown, while a
 * local HTTP server plays prepared replies. The fixture writes a small report, and its Viewer
 * helper parses a command line for it and loads it, so a test only has to call Run. A run goes
 * from the fatal error window to the details, the upload and, if that fails, the retry question.
 * The last tests call the viewer's static functions for naming symbols and reading files.
 */
#include "app/CrashDialogs.h"
#include "app/CrashReportViewer.h"
#include "app/HTTPTransfer.h"
#include "app/TestHttpServer.h"
#include "platform/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Action = TestHttpServer::Action;

// Answers the windows from a script and records what they were shown.
class ScriptedDialogs : public CrashDialogs {
public:
    // With the defaults the user closes the first window; once sending is chosen, the details are
    // confirmed and a failed upload is not retried.
    bool mSend = false;
    bool mContinue = true;
    std::string mUserText;
    std::vector<bool> mRetries;  // answers to "Connection Failed", in order

    std::vector<std::string> mShown;
    bool mOfferedSend = false;
    std::vector<int> mResults;

    Choice ShowFatalError(const std::string& report, const std::string&, bool offerSend) override {
        mShown.push_back("fatal");
        mReport = report;
        mOfferedSend = offerSend;
        // Answers "send" even when it was not offered, so a test can check that the viewer ignores
        // such an answer.
        return mSend ? Choice::kSend : Choice::kClose;
    }
    bool AskDetails(std::string& userText) override {
        mShown.push_back("details");
        // The text is filled in even when the answer is to stop, so the viewer has to go by the
        // returned value.
        userText = mUserText;
        return mContinue;
    }
    void ShowProgress(HTTPTransfer& transfer) override {
        mShown.push_back("progress");
        // The limit comes before the wait, so a server that stays silent ends the transfer after 3
        // seconds.
        transfer.SetTimeout(3000);
        // Blocks until the transfer is over; only then is the result code final.
        transfer.WaitFor();
        mResults.push_back(transfer.GetResultCode());
    }
    bool AskRetry() override {
        mShown.push_back("retry");
        // Each answer is used once, from the front. When none are left the answer is no, which
        // ends the run.
        bool retry = !mRetries.empty() && mRetries.front();
        if (!mRetries.empty()) mRetries.erase(mRetries.begin());
        return retry;
    }
    std::string mReport;
};

class CrashReportViewerTest : public testing::Test {
protected:
    void SetUp() override {
        mFile = mFolder / "crash.txt";
        // The report names its function in mangled form, "_Z4Drawv", which the viewer should turn
        // into "Draw()".
        filetest::WriteBytes(mFile, std::string("Exception: Access Violation\r\n\r\n"
                                                "00000000000011AA _Z4Drawv+1C 0002:00000234 tessaline\r\n"));
    }
    // Parses a command line as the crash handler builds it.
    CrashReportViewer Viewer(std::vector<std::string> extra) {
        std::vector<std::string> args = {"tessaline", "--crash-report", mFile, "--crash-title",
                                         "Exception at 0002:00000234"};
        args.insert(args.end(), extra.begin(), extra.end());
        // Filled only after all arguments are in place: adding to args later could move the
        // strings and leave these pointers dangling.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        CrashReportViewer viewer;
        EXPECT_TRUE(CrashReportViewer::IsViewerCommand(int(argv.size()), argv.data()));
        EXPECT_TRUE(viewer.ParseArgs(int(argv.size()), argv.data()));
        // The report is already loaded when a test gets the viewer, so changing the file after
        // that has no effect on what is shown.
        EXPECT_TRUE(viewer.LoadReport());
        return viewer;
    }
    filetest::TempFolder mFolder;
    std::string mFile;
};

TEST_F(CrashReportViewerTest, ReportIsNamedSavedAndShown) {
    CrashReportViewer viewer = Viewer({});
    ScriptedDialogs dialogs;
    dialogs.mSend = true;  // not offered: nothing may be sent
    EXPECT_EQ(viewer.Run(dialogs), 0);
    // With neither host nor product given, the run ends after the first window.
    EXPECT_EQ(dialogs.mShown, std::vector<std::string>{"fatal"});
    EXPECT_FALSE(dialogs.mOfferedSend);
    std::string named = "Exception: Access Violation\r\n\r\n00000000000011AA Draw()+1C 0002:00000234 tessaline\r\n";
    EXPECT_EQ(dialogs.mReport, named);
    // The named text replaces the raw report on disk as well, and no temporary file is left beside
    // it.
    auto saved = filetest::ReadBytes(mFile);
    EXPECT_EQ(std::string(saved.begin(), saved.end()), named);
    EXPECT_FALSE(std::filesystem::exists(mFile + ".tmp"));
}

TEST_F(CrashReportViewerTest, WithAnApplicationTheUnnamedReportGoesToTheClipboardFirst) {
    const std::string raw = "Exception: Access Violation\r\n\r\n00000000000011AA _Z4Drawv+1C 0002:00000234 tessaline\r\n";
    for (bool app : {false, true}) {
        SCOPED_TRACE(app);
        // The round before saved the named text into the file, so the raw one is written again.
        filetest::WriteBytes(mFile, raw);
        CrashReportViewer viewer = Viewer(app ? std::vector<std::string>{"--crash-product", "Tessaline"}
                                              : std::vector<std::string>{});
        std::vector<std::string> copies;
        ScriptedDialogs dialogs;
        // Set after loading and before Run. It notes the text and also checks the order, as no
        // window may have been shown yet.
        viewer.mCopyToClipboard = [&](const std::string& text) {
            copies.push_back(text);
            EXPECT_TRUE(dialogs.mShown.empty());  // before the window
        };
        viewer.Run(dialogs);
        // Without a product nothing is copied. With one, the copy holds the raw mangled name
        // although the window shows the readable one.
        EXPECT_EQ(copies, app ? std::vector<std::string>{raw} : std::vector<std::string>{});
    }
}

TEST_F(CrashReportViewerTest, OnlyACrashReportIsWrittenBack) {
    const std::string other = mFolder / "notes.txt";
    const std::string text = "keep _Z4Drawv as it is\r\n";
    filetest::WriteBytes(other, text);
    // Kept as strings of their own because argv needs pointers to writable text.
    std::string name = "tessaline", flag = "--crash-report";
    std::string path = other;
    char* argv[] = {name.data(), flag.data(), path.data()};
    CrashReportViewer viewer;
    ASSERT_TRUE(viewer.ParseArgs(3, argv));
    ASSERT_TRUE(viewer.LoadReport());
    // The name is replaced in the loaded text, while the file, which holds no crash report, keeps
    // its bytes.
    EXPECT_EQ(viewer.mUpload.mReport, "keep Draw() as it is\r\n");
    auto saved = filetest::ReadBytes(other);
    EXPECT_EQ(std::string(saved.begin(), saved.end()), text);
}

TEST_F(CrashReportViewerTest, SendIsOfferedOnlyWithAValidEndpointAndAnApplication) {
    // A host alone or a product alone is not enough, and a line break makes the host invalid even
    // with a product. Only the last row has both in order.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"--crash-host", "127.0.0.1:9"}, false},
        {{"--crash-product", "Tessaline", "--crash-version", "v1.1"}, false},
        {{"--crash-host", "bad\r\nhost", "--crash-product", "Tessaline"}, false},
        {{"--crash-host", "127.0.0.1:9", "--crash-product", "Tessaline"}, true},
    };
    for (const auto& [args, offered] : cases) {
        CrashReportViewer viewer = Viewer(args);
        ScriptedDialogs dialogs;
        // The scripted user closes the window, so no row connects to the given host.
        viewer.Run(dialogs);
        // The row's first value is printed to tell which case failed.
        EXPECT_EQ(dialogs.mOfferedSend, offered) << args[1];
    }
}

TEST_F(CrashReportViewerTest, FailedUploadIsRetriedWithTheSameForm) {
    // One reply for each connection, in order: the 500 makes the first upload fail, the 200 lets
    // the second succeed.
    TestHttpServer server({{Action::kRespond, "HTTP/1.1 500 Oops\r\n\r\n"},
                           {Action::kRespond, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    // "--crash-field" takes two arguments, the name and the value of an extra form field.
    CrashReportViewer viewer = Viewer({"--crash-host", server.HostPort(), "--crash-product", "Tessaline",
                                       "--crash-version", "v1.1", "--crash-field", "extra", "7"});
    ScriptedDialogs dialogs;
    dialogs.mSend = true;
    dialogs.mUserText = "clicked the shop";
    dialogs.mRetries = {true};
    EXPECT_EQ(viewer.Run(dialogs), 0);
    // The details are asked for once; the retry goes straight back to the progress window with the
    // text already given.
    EXPECT_EQ(dialogs.mShown, (std::vector<std::string>{"fatal", "details", "progress", "retry", "progress"}));
    EXPECT_EQ(dialogs.mResults, (std::vector<int>{HTTPTransfer::RESULT_BAD_STATUS, HTTPTransfer::RESULT_DONE}));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const std::string& request : requests) {
        // Every part must be in both requests, which shows that the retry repeats the complete
        // form. The last part shows that the readable symbol name is sent.
        for (const char* part : {"name=\"extra\"\r\n\r\n7\r\n", "name=\"prod\"\r\n\r\nTessaline\r\n",
                                 "name=\"version\"\r\n\r\nv1.1\r\n", "name=\"usertext\"\r\n\r\nclicked the shop\r\n",
                                 "name=\"errortitle\"\r\n\r\nException at 0002:00000234\r\n",
                                 " Draw()+1C "})
            EXPECT_NE(request.find(part), std::string::npos) << part;
    }
}

TEST_F(CrashReportViewerTest, CancelAfterAFailureAndAbortInTheDetailsSendNothingMore) {
    // The only connection is dropped without a reply, which the transfer reports as a socket
    // error.
    TestHttpServer server({{Action::kDrop, ""}});
    std::vector<std::string> args = {"--crash-host", server.HostPort(), "--crash-product", "Tessaline"};
    {
        CrashReportViewer viewer = Viewer(args);
        ScriptedDialogs dialogs;
        dialogs.mSend = true;
        // Stopping at the details must keep the upload from starting.
        dialogs.mContinue = false;
        viewer.Run(dialogs);
        EXPECT_EQ(dialogs.mShown, (std::vector<std::string>{"fatal", "details"}));
    }
    CrashReportViewer viewer = Viewer(args);
    ScriptedDialogs dialogs;
    dialogs.mSend = true;
    // No retry answers were prepared, so the question after the failure is answered with no.
    viewer.Run(dialogs);
    EXPECT_EQ(dialogs.mShown, (std::vector<std::string>{"fatal", "details", "progress", "retry"}));
    EXPECT_EQ(dialogs.mResults, std::vector<int>{HTTPTransfer::RESULT_SOCKET_ERROR});
    // One request for both runs together: the first viewer sent nothing and the second did not try
    // again.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(CrashReportViewerNames, OnlyWholeMangledNamesAreDemangled) {
    // Only the name is replaced: an offset such as "+1F" and the words around it stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"_ZN4Game4StepEi+1F", "Game::Step(int)+1F"},
        {"a _Z3fooPKc b", "a foo(char const*) b"},
        {"x_Z3foov", "x_Z3foov"},           // inside another word
        {"_Znotmangled+2", "_Znotmangled+2"},  // not a valid name: kept
        {"no names here", "no names here"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CrashReportViewer::NameSymbols(in), out);
}

TEST(CrashReportViewerNames, LinkedReportIsNotRead) {
    filetest::TempFolder folder;
    filetest::WriteBytes(folder / "secret", std::string("secret"));
    // The link leads to an existing, readable file, so the refusal is due to the link and not to a
    // missing target.
    std::filesystem::create_symlink(folder / "secret", folder / "crash.txt");
    std::string text;
    EXPECT_FALSE(CrashReportViewer::ReadFile(folder / "crash.txt", 100, text));
    // The limit of 3 cuts the 6 bytes down to "sec", and reading only a part still counts as
    // success.
    EXPECT_TRUE(CrashReportViewer::ReadFile(folder / "secret", 3, text));
    EXPECT_EQ(text, "sec");
}

}  // namespace
