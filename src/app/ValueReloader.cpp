/*
 * Detects edited data files by comparing a hash of their present bytes with the one stored when
 * they were last read. Reload runs a file's reader only after a difference and a passed syntax
 * check, then stores the new hash through Remember. The stored hashes are shared between threads,
 * so every access to the map holds Lock().
 */
#include "app/ValueReloader.h"

#include "data/Constants.h"
#include "data/MyLocalization.h"
#include "data/Parser.h"
#include "platform/FileSystem.h"

namespace {

// 64-bit FNV-1a of the file's bytes.
uint64_t Hash(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

} // namespace

std::vector<ValueReloader::Tunable> ValueReloader::GameFiles() {
    return {{"constants.xml", [] { Constants(); }}, {"localization.xml", [] { MyLocalization(); }}};
}

std::mutex& ValueReloader::Lock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, uint64_t>& ValueReloader::Remembered() {
    static std::map<std::string, uint64_t> remembered;
    return remembered;
}

bool ValueReloader::Fingerprint(const std::string& file, uint64_t& out) {
    std::string bytes;
    if (!plat::ReadWholeFile("properties/" + file, bytes)) return false;
    out = Hash(bytes);
    return true;
}

// An unreadable file loses its entry, so the next Reload that can read it treats it as changed.
void ValueReloader::Remember(const std::string& file) {
    uint64_t print = 0;
    bool read = Fingerprint(file, print);
    std::lock_guard lock(Lock());
    if (read)
        Remembered()[file] = print;
    else
        Remembered().erase(file);
}

void ValueReloader::Forget() {
    std::lock_guard lock(Lock());
    Remembered().clear();
}

bool ValueReloader::Reload(const std::vector<Tunable>& files, std::vector<std::string>* reloaded) {
    bool ok = true;
    for (const Tunable& t : files) {
        uint64_t now = 0;
        if (!Fingerprint(t.file, now)) {
            ok = false;
            continue;
        }
        {
            // The guard ends with this block because Remember takes the same non-recursive mutex
            // further down.
            std::lock_guard lock(Lock());
            auto found = Remembered().find(t.file);
            if (found != Remembered().end() && found->second == now) continue;
        }
        std::string bytes;
        plat::ReadWholeFile("properties/" + t.file, bytes);
        // The checking pass handles nothing: a syntax error leaves the
        // tables as they are.
        Parser check;
        if (check.LoadFromMemory(bytes, "properties/" + t.file) != ParseResult::Read) {
            ok = false;
            continue;
        }
        t.read();
        // Reached only after a passed check; a file that failed keeps its old hash and is tried
        // again on the next Reload.
        Remember(t.file);
        if (reloaded) reloaded->push_back(t.file);
    }
    return ok;
}
