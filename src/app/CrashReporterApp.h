// What the crash reporter asks of the application object. The handler runs
// in a crashed process and calls nothing here but OnFatalException; the
// reporter takes a copy
// of these answers whenever CrashReporter::RefreshAppInfo runs (the
// application calls it after setting gCrashReporterApp, then about once a
// second from its main thread, and again after clearing the pointer).
#pragma once

#include <map>
#include <string>

class CrashReporterApp {
public:
    // The first thing the crash handler does, on the crashed thread inside
    // the signal handler: only async-signal-safe work (lock-free stores).
    virtual void OnFatalException() {}
    // The application's own lines of a report, each ending "\r\n".
    virtual std::string GetCrashInfoText() = 0;
    // Product name and version sent with an upload ("prod", "version").
    virtual std::string GetCrashProductName() = 0;
    virtual std::string GetCrashVersion() = 0;
    // A file to attach to an upload; empty for none.
    virtual std::string GetCrashAttachmentName() { return {}; }
    // Extra form fields of an upload, by name.
    virtual void AddCrashReportFields(std::map<std::string, std::string>& fields) { (void)fields; }

protected:
    ~CrashReporterApp() = default;
};

// The application object as the crash reporter sees it; null until one exists.
extern CrashReporterApp* gCrashReporterApp;
