#include "app/LogFile.h"

#include "data/NameTables.h"
#include "platform/Folders.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

std::atomic<bool> gLogEnabled{false};
std::string gLogPath;

namespace {
// Guards gLogPath: the loading thread opens the log while the main thread
// may write to it.
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

void CloseLog() { gLogEnabled = false; }

void OpenLog(const std::string& productName) {
    CloseLog();
    if (gInts.Get("logging") == 0) return;
    std::string desktop = plat::DesktopFolder();
    // Without a desktop the log stays off rather than landing in the root
    // or the working folder.
    if (desktop.empty() || desktop[0] != '/') return;
    std::lock_guard<std::mutex> lock(LogMutex());
    gLogPath = desktop + "/" + productName + ".log";
    gLogEnabled = true;
}

std::string FormatLogLine(const std::string& text, bool stamped, const std::tm& localTime) {
    std::string line = text + "\r\n";
    if (!stamped) return line;
    char date[16], clock[16];
    std::strftime(date, sizeof date, "%m/%d/%y", &localTime);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &localTime);
    return std::string("[") + date + " " + clock + "] " + line;
}

void WriteLog(const std::string& text, bool stamped) {
    if (!gLogEnabled) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string line = FormatLogLine(text, stamped, local);
    std::string path;
    {
        std::lock_guard<std::mutex> lock(LogMutex());
        path = gLogPath;
    }
    if (path.empty()) return;
    // One write per line keeps lines whole when two threads append.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}
