/*
 * Finds the user's folders by trying an environment variable first and then fallbacks, and creates
 * or deletes folder trees. An empty string means not found throughout the lookups, and each
 * fallback tests for it so that a tail is never joined to a missing home folder. The data folder
 * is separate: a value the program sets, guarded by its own mutex. Deletion works through folder
 * descriptors rather than full paths, so that links are not followed on the way down.
 */
#include "platform/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace plat {
namespace {

// Unset, empty and relative values all give an empty result. Trailing slashes go, so "/a//"
// becomes "/a", but "/" stays.
std::string AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || v[0] != '/') return std::string();
    std::string s(v);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value of NAME="..." in user-dirs.dirs: "$HOME" at the start is the
// home folder, backslash escapes one character; only absolute results count.
std::string UserDirsEntry(const std::string& file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        // The two extra characters are the equals sign and the opening quote, so a line with
        // spaces around "=" does not match.
        if (line.compare(i, name.size() + 2, name + "=\"") != 0) continue;
        std::string value;
        bool closed = false;
        for (size_t j = i + name.size() + 2; j < line.size(); ++j) {
            if (line[j] == '\\' && j + 1 < line.size()) value += line[++j];
            else if (line[j] == '"') { closed = true; break; }
            else value += line[j];
        }
        if (!closed) continue;
        // The character after "$HOME" must be "/" or the end, so "$HOMEX/a" is not expanded; it is
        // then dropped for not being absolute.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            std::string home = HomeFolder();
            value = home.empty() ? std::string() : home + value.substr(5);
        }
        // A later valid line replaces an earlier one, while an unusable line leaves it in place.
        if (!value.empty() && value[0] == '/') found = value;
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found;
}

std::mutex gDataFolderMutex;
std::string gDataFolder;

bool IsDotName(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

// Empties the folder open at fd (which it closes), never following links.
bool EmptyFolder(int fd) {
    // On success the stream owns fd and closedir closes it; on failure it must be closed by hand.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    bool ok = true;
    while (dirent* e = readdir(dir)) {
        if (IsDotName(e->d_name)) continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW matters even after the type test, as the entry could have been replaced
            // by a link in between. The recursive call closes sub. A failure is noted and the
            // remaining entries are still deleted.
            int sub = openat(dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !EmptyFolder(sub) || unlinkat(dirfd(dir), e->d_name, AT_REMOVEDIR) != 0) ok = false;
        } else if (unlinkat(dirfd(dir), e->d_name, 0) != 0) {
            ok = false;
        }
    }
    closedir(dir);
    return ok;
}

} // namespace

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    struct passwd pw, *result = nullptr;
    char buffer[4096];
    // pw_dir points into the local buffer, so it is copied into the returned string before the
    // buffer goes away.
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return std::string();
}

namespace {

// A folder below the home folder; empty (never "/" + tail) without a home.
std::string UnderHome(const char* tail) {
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + tail;
}

} // namespace

std::string ConfigFolder() {
    std::string v = AbsoluteEnv("XDG_CONFIG_HOME");
    return v.empty() ? UnderHome("/.config") : v;
}

std::string DataHomeFolder() {
    std::string v = AbsoluteEnv("XDG_DATA_HOME");
    return v.empty() ? UnderHome("/.local/share") : v;
}

std::string DesktopFolder() {
    std::string v = AbsoluteEnv("XDG_DESKTOP_DIR");
    if (!v.empty()) return v;
    std::string config = ConfigFolder();
    if (!config.empty()) v = UserDirsEntry(config + "/user-dirs.dirs", "XDG_DESKTOP_DIR");
    if (!v.empty()) return v;
    std::string fallback = UnderHome("/Desktop");
    // Only this last guess is tested for existence; a configured folder is returned as it is.
    return !fallback.empty() && IsFolder(fallback) ? fallback : std::string();
}

std::string RuntimeFolder() {
    std::string v = AbsoluteEnv("XDG_RUNTIME_DIR");
    if (!v.empty()) return v;
    std::string folder = "/tmp/tessaline-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    struct stat st;
    // An existing folder passes mkdir through EEXIST, so its type, owner and mode are checked
    // here. Mode 0750 is refused, since 0750 & 077 is 050.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0)
        return std::string();
    return folder;
}

void SetDataFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(gDataFolderMutex);
    gDataFolder = folder;
    if (!gDataFolder.empty() && gDataFolder.back() != '/') gDataFolder += '/';
}

std::string GetDataFolder() {
    std::lock_guard<std::mutex> lock(gDataFolderMutex);
    return gDataFolder;
}

bool MakeDirectories(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    // Starts at 1 so that a leading "/" is not created by itself. "/a//b" makes "/a", skips "/a/"
    // and then makes "/a//b".
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        if (part.back() == '/') continue;
        if (mkdir(part.c_str(), mode_t(mode)) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported for a plain file, so the result is checked once more.
    return IsFolder(path);
}

bool DeleteFolderTree(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty() || p == "/") return false;
    size_t slash = p.find_last_of('/');
    std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    if (last == "." || last == "..") return false;
    // O_NOFOLLOW concerns just the last path component, and a trailing slash would have the link
    // resolved; that is why slashes were stripped first.
    int fd = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = EmptyFolder(fd);
    return rmdir(p.c_str()) == 0 && ok;
}

} // namespace plat
