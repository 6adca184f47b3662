// The process that shows a crash report: the program started again by the
// crash handler with "--crash-report <file>". It names the report's mangled
// symbols, saves the named text back to the file, shows it and, when an
// endpoint is set, offers to send it.
#pragma once

#include "app/CrashUpload.h"

#include <functional>
#include <string>

class CrashDialogs;

class CrashReportViewer {
public:
    static constexpr const char* kReportArg = "--crash-report";
    static constexpr const char* kTitleArg = "--crash-title";
    static constexpr const char* kHostArg = "--crash-host";
    static constexpr const char* kProductArg = "--crash-product";
    static constexpr const char* kVersionArg = "--crash-version";
    static constexpr const char* kAttachmentArg = "--crash-attachment";
    static constexpr const char* kFieldArg = "--crash-field";
    static constexpr size_t kMaxFileSize = 16 * 1024 * 1024;
    static constexpr int kClipboardHandoffMs = 2000;

    std::string mCrashFile;
    std::string mHost;
    bool mHasApp = false;  // the crashed process had an application object
    std::string mAttachmentPath;
    CrashUpload mUpload;   // title, product, version and fields
    // The report as the crashed process wrote it, before its names were added.
    std::string mRawReport;
    // Puts a report on the desktop's clipboard (X11Clipboard by default).
    std::function<void(const std::string&)> mCopyToClipboard;

    static bool IsViewerCommand(int argc, char** argv);
    static int Main(int argc, char** argv);

    // False on an argument it does not know.
    bool ParseArgs(int argc, char** argv);
    // Reads the report, names its symbols and saves it back; false when the
    // file cannot be read.
    bool LoadReport();
    // The windows and the upload; the exit code. With an application the
    // report, without the names, goes to the clipboard first.
    int Run(CrashDialogs& dialogs);

    // Gives stack lines without a name ("address segment:offset module")
    // the function's name from the module's own symbol table; modulePath
    // turns a module's file name into its path ("" for unknown).
    static std::string NameFromSymbolTables(const std::string& text,
                                            const std::function<std::string(const std::string&)>& modulePath);
    // The path of this program or of a library loaded here, by file name.
    static std::string LoadedModulePath(const std::string& fileName);
    // Demangles every mangled C++ name in text.
    static std::string NameSymbols(const std::string& text);
    // Reads a regular file (never through a link), up to maxSize bytes.
    static bool ReadFile(const std::string& path, size_t maxSize, std::string& out);
    // Replaces path through a temporary file in the same folder.
    static bool WriteFile(const std::string& path, const std::string& data);
};
