// The windows of the crash report viewer.
#pragma once

#include <string>

class HTTPTransfer;

class CrashDialogs {
public:
    enum class Choice { kClose, kSend };

    virtual ~CrashDialogs() = default;
    // "Fatal Error!" with the report; "Send Report" only when offerSend.
    virtual Choice ShowFatalError(const std::string& report, const std::string& crashFile, bool offerSend) = 0;
    // "Error Details": true with the user's text on "Continue", false on "Abort".
    virtual bool AskDetails(std::string& userText) = 0;
    // "Submitting Report" while the transfer runs; returns when it is over.
    virtual void ShowProgress(HTTPTransfer& transfer) = 0;
    // "Connection Failed": true for Retry, false for Cancel.
    virtual bool AskRetry() = 0;
};
