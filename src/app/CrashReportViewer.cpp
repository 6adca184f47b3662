/*
 * Turns a raw crash report into readable text and leads the user through sending it. Main parses
 * the arguments, loads the report and then runs the dialogs; the order matters because Run uses
 * what the first two steps left in mUpload, mHost and mRawReport. The text goes first through the
 * modules' symbol tables, which can insert mangled names, and then through the demangler, which
 * makes them readable. The file helpers work on raw descriptors, so they can refuse links and
 * flush data before a rename.
 */
#include "app/CrashReportViewer.h"

#include "app/CrashDialogs.h"
#include "app/ElfSymbols.h"
#include "app/HTTPTransfer.h"
#include "app/SdlCrashDialogs.h"
#include "platform/X11Clipboard.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <fcntl.h>
#include <link.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The length test comes first, so a line too short for the field gives false and is not read past
// its end.
bool IsHex(const std::string& text, size_t start, size_t count) {
    if (start + count > text.size()) return false;
    for (size_t i = start; i < start + count; ++i)
        if (!isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Upper case without leading zeros: 52 gives "34". A 64-bit value needs at most 16 digits and the
// terminator, so 24 bytes suffice.
std::string Hex(uint64_t value) {
    char text[24];
    snprintf(text, sizeof(text), "%llX", static_cast<unsigned long long>(value));
    return text;
}

const char* FileName(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// NameSymbols uses this set to find both ends of a name. '.' belongs to it because compilers
// append suffixes such as ".part.0" to symbols.
bool IsSymbolChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '$';
}

}  // namespace

bool CrashReportViewer::IsViewerCommand(int argc, char** argv) {
    return argc >= 3 && strcmp(argv[1], kReportArg) == 0;
}

int CrashReportViewer::Main(int argc, char** argv) {
    CrashReportViewer viewer;
    // LoadReport needs the paths ParseArgs stores, so it runs second; if either fails, the exit
    // code is 1 and no window opens.
    if (!viewer.ParseArgs(argc, argv) || !viewer.LoadReport()) return 1;
    viewer.mCopyToClipboard = [](const std::string& text) { plat::SetClipboardTextX11(text); };
    SdlCrashDialogs dialogs;
    int code = viewer.Run(dialogs);
    // The clipboard's copy outlives the viewer where a clipboard manager runs.
    plat::FinishClipboardOffer(kClipboardHandoffMs);
    return code;
}

bool CrashReportViewer::ParseArgs(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop does not
        // read the value as an option. It fails when the option comes last.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == kReportArg) {
            ok = value(mCrashFile);
        } else if (arg == kTitleArg) {
            ok = value(mUpload.mTitle);
        } else if (arg == kHostArg) {
            ok = value(mHost);
        } else if (arg == kProductArg) {
            ok = value(mUpload.mProductName);
            mHasApp = true;
        } else if (arg == kVersionArg) {
            ok = value(mUpload.mVersion);
        } else if (arg == kAttachmentArg) {
            ok = value(mAttachmentPath);
        } else if (arg == kFieldArg && i + 2 < argc) {
            // A field takes two arguments, name and value; with fewer left, the option falls to
            // the last branch and parsing fails. A repeated name keeps its later value.
            mUpload.mFields[argv[i + 1]] = argv[i + 2];
            i += 2;
        } else {
            ok = false;
        }
        if (!ok) return false;
    }
    return !mCrashFile.empty();
}

bool CrashReportViewer::LoadReport() {
    std::string& raw = mRawReport;
    if (!ReadFile(mCrashFile, kMaxFileSize, raw)) return false;
    // The symbol tables must come before demangling, since the names they insert may be mangled
    // themselves. raw stays unchanged for the clipboard and for the comparison below.
    mUpload.mReport = NameSymbols(NameFromSymbolTables(raw, LoadedModulePath));
    // Only a crash report is ever written back.
    if (mUpload.mReport != raw && strcmp(FileName(mCrashFile.c_str()), "crash.txt") == 0)
        WriteFile(mCrashFile, mUpload.mReport);
    if (!mAttachmentPath.empty()) {
        mUpload.mHasAttachment = true;
        // An unreadable attachment does not stop the report: it stays marked as present, with
        // empty content.
        if (!ReadFile(mAttachmentPath, kMaxFileSize, mUpload.mAttachment)) mUpload.mAttachment.clear();
    }
    return true;
}

int CrashReportViewer::Run(CrashDialogs& dialogs) {
    if (mHasApp && mCopyToClipboard) mCopyToClipboard(mRawReport);
    bool offerSend = mHasApp && CrashUpload::IsValidHost(mHost);
    // The second test ends the run even if the dialogs answer kSend when sending was not offered.
    if (dialogs.ShowFatalError(mUpload.mReport, mCrashFile, offerSend) != CrashDialogs::Choice::kSend || !offerSend)
        return 0;
    std::string userText;
    if (!dialogs.AskDetails(userText)) return 0;
    mUpload.mUserText = userText.substr(0, CrashUpload::kMaxUserText);
    HTTPTransfer transfer;
    // Each pass posts the same report again. The loop ends when the transfer is done or aborted,
    // or when the user declines a retry; the transfer is reset before the next post.
    for (;;) {
        mUpload.PostCrashReport(transfer, mHost);
        dialogs.ShowProgress(transfer);
        int result = transfer.GetResultCode();
        if (result == HTTPTransfer::RESULT_DONE || result == HTTPTransfer::RESULT_ABORTED) return 0;
        transfer.Reset();
        if (!dialogs.AskRetry()) return 0;
    }
}

std::string CrashReportViewer::LoadedModulePath(const std::string& fileName) {
    char self[4096];
    // readlink writes no terminator, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n > 0) {
        self[n] = '\0';
        if (fileName == FileName(self)) return self;
    }
    struct Search {
        const std::string* name;
        std::string path;
    } search{&fileName, {}};
    // The main program is checked above because the loader usually lists it with an empty name,
    // which the callback skips. Returning 1 stops the walk at the first match; without one the
    // path stays empty.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && info->dlpi_name[0] && *s->name == FileName(info->dlpi_name)) {
                s->path = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &search);
    return search.path;
}

// Works line by line and copies whatever does not fit the pattern unchanged. With a symbol
// starting at 200, "0000000000401234 0001:00000234 game" gets "name+34 " inserted before "0001".
std::string CrashReportViewer::NameFromSymbolTables(
    const std::string& text, const std::function<std::string(const std::string&)>& modulePath) {
    std::map<std::string, ElfSymbols> tables;
    std::string out;
    bool firstFrame = true;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        start = end;
        // A stack line without a name: "address segment:offset module".
        bool frame = IsHex(line, 0, 16) && line.size() > 16 && line[16] == ' ';
        // The first line that begins with an address counts as the first frame even if it already
        // has a name, so the frames after it are still treated as return addresses.
        bool first = frame && firstFrame;
        if (frame) firstFrame = false;
        // The offset starts at column 22, after the 16-digit address, a space, the 4-digit segment
        // and the colon; this space ends it.
        size_t space = line.find(' ', 22);
        if (!frame || !IsHex(line, 17, 4) || line.size() < 31 || line[21] != ':' || space == std::string::npos ||
            !IsHex(line, 22, space - 22)) {
            out += line;
            continue;
        }
        std::string module = line.substr(space + 1);
        while (!module.empty() && (module.back() == '\n' || module.back() == '\r')) module.pop_back();
        uint32_t segment = static_cast<uint32_t>(strtoul(line.substr(17, 4).c_str(), nullptr, 16));
        uint64_t offset = strtoull(line.substr(22, space - 22).c_str(), nullptr, 16);
        // Frames after the first hold return addresses: name the call.
        uint64_t lookup = first || offset == 0 ? offset : offset - 1;
        auto found = tables.find(module);
        if (found == tables.end()) {
            // The table is stored before loading, so a module that cannot be found or loaded is
            // not tried again for each of its frames.
            found = tables.emplace(module, ElfSymbols()).first;
            std::string path = modulePath(module);
            if (!path.empty()) found->second.Load(path);
        }
        uint64_t displacement = 0;
        if (const std::string* name = found->second.Find(segment, lookup, displacement))
            line.insert(17, *name + "+" + Hex(displacement + (offset - lookup)) + " ");
        out += line;
    }
    return out;
}

std::string CrashReportViewer::NameSymbols(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // A name must not begin inside a longer word: "_Z" in "my_Z3foov" is left alone.
        bool start = text.compare(i, 2, "_Z") == 0 && (i == 0 || !IsSymbolChar(text[i - 1]));
        if (!start) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsSymbolChar(text[end])) ++end;
        std::string mangled = text.substr(i, end - i);
        int status = 0;
        char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
        out += status == 0 && name ? name : mangled;
        // __cxa_demangle allocates its result with malloc, so the caller frees it; on failure the
        // pointer is null, which free accepts, and the mangled text is kept.
        free(name);
        i = end;
    }
    return out;
}

bool CrashReportViewer::ReadFile(const std::string& path, size_t maxSize, std::string& out) {
    out.clear();
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The type
    // is then checked on the open descriptor, so it concerns the very file that is read.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    char buffer[8192];
    bool ok = true;
    while (out.size() < maxSize) {
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    // The last 8192-byte block can pass the limit, so the excess is cut. A longer file is
    // shortened and still counts as read.
    if (out.size() > maxSize) out.resize(maxSize);
    close(fd);
    return ok;
}

bool CrashReportViewer::WriteFile(const std::string& path, const std::string& data) {
    std::string temp = path + ".tmp";
    // A temporary file left by an earlier run would make the O_EXCL open fail, so it is removed
    // first.
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a system crash could leave the new
    // name on an incomplete file.
    bool ok = done == data.size() && fsync(fd) == 0;
    // close stands first so that the descriptor is released even when writing failed.
    ok = close(fd) == 0 && ok;
    // rename replaces the old file in one step; on any earlier failure the old report stays as it
    // was and only the temporary file is removed.
    if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}
