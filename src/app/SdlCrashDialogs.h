// The crash report viewer's windows as SDL message boxes; without a display
// the report goes to stderr and nothing is asked.
#pragma once

#include "app/CrashDialogs.h"

class SdlCrashDialogs : public CrashDialogs {
public:
    Choice ShowFatalError(const std::string& report, const std::string& crashFile, bool offerSend) override;
    bool AskDetails(std::string& userText) override;
    void ShowProgress(HTTPTransfer& transfer) override;
    bool AskRetry() override;

    // The report as shown in a box: LF line ends, at most maxLines lines.
    static std::string BoxText(const std::string& report, size_t maxLines);

private:
    static bool HasDisplay();
};
