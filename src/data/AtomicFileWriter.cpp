/*
 * Writes the bytes to a temporary file beside the target, flushes and closes it, then renames it
 * over the target. Each step runs only if the ones before it succeeded, and all failures after
 * creation meet in one place that removes the temporary file and reports the first error.
 */
#include "data/AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

std::atomic<AtomicFileWriter::WriteFunction> gWrite{nullptr};

// Reads errno, so callers must set or restore it before calling.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

void AtomicFileWriter::SetWriteFunctionForTesting(WriteFunction function) { gWrite = function; }

// For "save/a.dat" this gives "save/.a.dat.tmp"; Write adds six characters that mkstemp replaces
// in place.
std::string AtomicFileWriter::TemporaryPrefix(const std::string& path) {
    std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + ".tmp")).string();
}

bool AtomicFileWriter::Write(const std::string& path, const std::string& bytes, std::string* error) {
    std::string temporary = TemporaryPrefix(path) + "XXXXXX";
    // mkstemp creates the file exclusively (never through a planted link), mode 0600.
    int fd = mkstemp(temporary.data());
    if (fd < 0) return Fail(error, "cannot create " + temporary);

    WriteFunction write = gWrite.load();
    if (!write) write = [](int f, const void* data, size_t size) { return ::write(f, data, size); };
    const char* data = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    std::string failure;
    while (left > 0) {
        // A write may take only part of the data: of 10 bytes it may accept 4, and the loop goes
        // on with the other 6.
        ssize_t n = write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so one is supplied for the message.
            if (n == 0) errno = ENOSPC;
            ok = false;
            failure = "cannot write " + temporary;
            break;
        }
        data += n;
        left -= size_t(n);
    }
    // Without this flush a crash could leave the new name pointing at data that never reached the
    // disk.
    if (ok && fsync(fd) != 0) {
        ok = false;
        failure = "cannot flush " + temporary;
    }
    // close and unlink can overwrite errno, so the value of the first failure is kept.
    int savedErrno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = "cannot close " + temporary;
        savedErrno = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = "cannot rename " + temporary + " to " + path;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        errno = savedErrno;
        return Fail(error, failure);
    }
    // The rename itself reaches the disk with the folder.
    std::string folder = std::filesystem::path(path).parent_path().string();
    int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}
