// The crash report viewer's windows, each a CrashWindow; without a display
// the report goes to stderr and nothing is asked.
#pragma once

#include "app/CrashDialogs.h"

class SdlCrashDialogs : public CrashDialogs {
public:
    Choice ShowFatalError(const std::string& report, const std::string& crashFile, bool offerSend) override;
    bool AskDetails(std::string& userText) override;
    void ShowProgress(HTTPTransfer& transfer) override;
    bool AskRetry() override;

    // The progress text after a number of seconds.
    static std::string PleaseWaitText(int seconds);
};
