/*
 * Writes the bytes to a new temporary file beside the target, flushes it and renames it into
 * place. Each step after creation is skipped once a failure is noted, so the first error is the
 * one reported and a single exit removes the temporary file.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat {
namespace {

std::atomic<AtomicWriteFunction> gWrite{nullptr};

std::string FolderOf(const std::string& path) {
    // "a.dat" gives ".", "/a.dat" gives "/" and "save/a.dat" gives "save".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

} // namespace

void SetAtomicWriteFunctionForTesting(AtomicWriteFunction function) { gWrite = function; }

// "save/a.dat" gives "save/.a.dat.tmp". Staying in the target's folder matters because rename
// cannot cross file systems.
std::string AtomicTemporaryPrefix(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return FolderOf(path) + "/." + name + ".tmp";
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode, std::string* error) {
    auto fail = [&](const std::string& what, int err) {
        if (error) *error = what + ": " + std::strerror(err);
        return false;
    };
    size_t slash = path.find_last_of('/');
    if ((slash == std::string::npos ? path : path.substr(slash + 1)).empty())
        return fail("no file name in " + path, EINVAL);

    std::string pattern = AtomicTemporaryPrefix(path) + "XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    // mkostemp overwrites the six X's in place, hence the writable, null-terminated copy.
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create " + pattern, errno);

    AtomicWriteFunction write = gWrite.load();
    if (!write) write = [](int f, const void* d, size_t n) { return ::write(f, d, n); };
    std::string failure;
    int err = 0;
    // mkostemp creates the file for its owner alone; fchmod sets the wanted bits regardless of the
    // umask.
    if (fchmod(fd, mode) != 0) {
        failure = "cannot set the mode of " + path;
        err = errno;
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    // A write may take fewer bytes than asked: if 4 of 10 are taken, the next pass offers the
    // remaining 6.
    while (failure.empty() && left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = "cannot write " + path;
            err = n == 0 ? ENOSPC : errno;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    // Flushed before the rename, or a crash could leave the target's name on incomplete data.
    if (failure.empty() && fsync(fd) != 0) {
        failure = "cannot flush " + path;
        err = errno;
    }
    if (close(fd) != 0 && failure.empty()) {
        failure = "cannot close " + path;
        err = errno;
    }
    if (failure.empty() && std::rename(temp.data(), path.c_str()) != 0) {
        failure = "cannot rename into " + path;
        err = errno;
    }
    if (!failure.empty()) {
        unlink(temp.data());
        return fail(failure, err);
    }
    // The rename itself reaches the disk with the folder.
    int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The result is ignored here, since the target has already been replaced.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}


} // namespace plat
