#pragma once
// The plain-text log on the player's desktop, switched on by the constant
// "logging". Each line is appended on its own, so the file keeps every line
// written before a crash.
#include <atomic>
#include <ctime>
#include <string>

extern std::atomic<bool> gLogEnabled;
// The desktop folder, "/", the product name and ".log"; empty while off.
extern std::string gLogPath;

// Switches the log on when gInts["logging"] is not 0 and a desktop folder
// exists (never elsewhere), naming the file after the product.
void OpenLog(const std::string& productName);
void CloseLog();
// Appends text and "\r\n"; stamped lines start "[MM/DD/YY HH:MM:SS] ".
// A file that cannot be opened loses the line.
void WriteLog(const std::string& text, bool stamped);
// The line WriteLog appends, stamped with the given local time.
std::string FormatLogLine(const std::string& text, bool stamped, const std::tm& localTime);
