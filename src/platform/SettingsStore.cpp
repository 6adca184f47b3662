/*
 * Keeps integers, texts and byte strings under backslash-separated keys in memory and mirrors them
 * in one text file. The file is loaded when the store is constructed, and reads are answered from
 * the tree alone. A change is made on a copy of the tree, written out as a complete file and
 * swapped in only if that succeeds, so memory never runs ahead of the disk. Lookups go by
 * lower-case key and name, while the spelling first used is kept for the file. A mutex guards the
 * tree, and the file is not read again, so edits made to it meanwhile are replaced by the next
 * change.
 */
#include "platform/SettingsStore.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/StringUtil.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace plat {
namespace {

// The first and last lines of the file. Parse demands both exactly, which is how a file that lost
// its tail is recognised; changing either makes existing files count as damaged.
const char kHeader[] = "SettingsStore 1";
const char kEnd[] = "End";
// 16 MiB. A file of just this size is still read; one byte more fails with EFBIG, and Load treats
// it as damaged.
constexpr size_t kMaxFileSize = 16u << 20;

// Only the member that type selects carries data. The readers compare the type first and do not
// convert.
struct Value {
    enum class Type { Integer, Text, Bytes };
    std::string name;
    Type type = Type::Integer;
    int integer = 0;
    std::string text;
    std::vector<uint8_t> bytes;
};

struct Key {
    std::string path; // components joined by "\", as first written
    std::map<std::string, Value> values; // by lower-case name
};

using Tree = std::map<std::string, Key>; // by lower-case path

const char kHexDigits[] = "0123456789ABCDEF";

// Replaces control characters, bytes above 0x7E, "%" and the characters in special by "%" and two
// hex digits. A newline becomes %0A and the UTF-8 bytes C3 A9 become %C3%A9, so a value always
// stays on one line. Unescape reverses it.
std::string Escape(const std::string& s, const char* special) {
    std::string out;
    for (unsigned char c : s) {
        // strchr also finds the terminating zero, but a zero byte has already been caught by the
        // first test.
        if (c < 0x20 || c > 0x7E || c == '%' || std::strchr(special, c)) {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// Beyond what text needs, names escape the characters that Parse splits lines and paths at.
std::string EscapeName(const std::string& s) { return Escape(s, "=[]\\/"); }
std::string EscapeText(const std::string& s) { return Escape(s, ""); }

// Takes both cases, as Escape writes upper-case digits and Serialize writes bytes in lower case.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Two characters must follow the "%". In "a%4" the sign is at 1 and 1 + 2 equals the size
        // 3, so it is refused.
        if (i + 2 >= s.size()) return false;
        int hi = Hex(s[i + 1]), lo = Hex(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Splits a key path at "\" and "/", dropping empty parts. False when no part is left.
bool SplitKey(const std::string& key, std::vector<std::string>& parts) {
    parts.clear();
    size_t start = 0;
    // For "\Video//Mode\" the parts are "Video" and "Mode". The last round sets start past the
    // size, which ends the loop.
    while (start <= key.size()) {
        size_t end = key.find_first_of("\\/", start);
        if (end == std::string::npos) end = key.size();
        if (end > start) parts.push_back(key.substr(start, end - start));
        start = end + 1;
    }
    return !parts.empty();
}

// Gives a key one form however it was written: in lower case, "Video/Mode" and "\video\mode\" name
// the same entry.
std::string JoinKey(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
    return out;
}

std::string Serialize(const Tree& tree) {
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [lower, key] : tree) {
        std::vector<std::string> parts;
        // Split again so that the separators stay plain; escaping the joined path would turn each
        // "\" into %5C.
        SplitKey(key.path, parts);
        out += '[';
        for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + EscapeName(parts[i]);
        out += "]\n";
        // A key without values still gets its bracketed line above, so it survives a save and a
        // load.
        for (const auto& [lowerName, v] : key.values) {
            out += EscapeName(v.name) + "=";
            switch (v.type) {
            case Value::Type::Integer: out += "int:" + std::to_string(v.integer); break;
            case Value::Type::Text: out += "text:" + EscapeText(v.text); break;
            case Value::Type::Bytes:
                out += "bytes:";
                for (uint8_t b : v.bytes) {
                    out += "0123456789abcdef"[b >> 4];
                    out += "0123456789abcdef"[b & 15];
                }
                break;
            }
            out += '\n';
        }
    }
    out += std::string(kEnd) + "\n";
    return out;
}

// Parses the file's text; on failure says why in `error`.
bool Parse(const std::string& text, Tree& tree, std::string& error) {
    tree.clear();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Serialize ends each line with a newline, so text without one at the end has been cut
        // short.
        if (end == std::string::npos) {
            error = "the last line is cut off";
            return false;
        }
        std::string line = text.substr(start, end - start);
        // Lets a file with CRLF line ends through.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    // An empty file has no lines and fails here, so it counts as damaged, unlike a missing one.
    if (lines.empty() || lines[0] != kHeader) {
        error = "it does not start with \"" + std::string(kHeader) + "\"";
        return false;
    }
    if (lines.size() < 2 || lines.back() != kEnd) {
        error = "it does not end with \"" + std::string(kEnd) + "\" (cut off?)";
        return false;
    }
    // Points into the tree. Inserting into a std::map does not move its elements, so the pointer
    // stays valid as keys are added.
    Key* current = nullptr;
    for (size_t n = 1; n + 1 < lines.size(); ++n) {
        const std::string& line = lines[n];
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(n + 1) + ": " + why;
            return false;
        };
        if (line.empty()) continue;
        if (line[0] == '[') {
            // The shortest key line has three characters, such as "[a]".
            if (line.back() != ']' || line.size() < 3) return fail("bad key line");
            std::vector<std::string> parts;
            std::string inner = line.substr(1, line.size() - 2);
            size_t s = 0;
            while (s <= inner.size()) {
                size_t e = inner.find('\\', s);
                if (e == std::string::npos) e = inner.size();
                std::string part;
                // The line is split before it is unescaped. A separator that appears only through
                // %5C or %2F is refused, because joining the parts would turn it into a further
                // level. Empty parts are refused as well.
                if (e == s || !Unescape(inner.substr(s, e - s), part) || part.find_first_of("\\/") != std::string::npos)
                    return fail("bad key name");
                parts.push_back(part);
                s = e + 1;
            }
            std::string path = JoinKey(parts);
            // A key that appears twice, in whatever case, goes on filling the first entry and
            // keeps the first spelling.
            Key& key = tree[StringToLower(path)];
            if (key.path.empty()) key.path = path;
            current = &key;
            continue;
        }
        // The first "=" is the divider, since Serialize escapes those in names. Later ones belong
        // to the data.
        size_t eq = line.find('=');
        if (!current) return fail("a value before any key");
        if (eq == std::string::npos) return fail("no \"=\"");
        Value v;
        if (!Unescape(line.substr(0, eq), v.name)) return fail("bad value name");
        std::string data = line.substr(eq + 1);
        if (data.compare(0, 4, "int:") == 0) {
            v.type = Value::Type::Integer;
            // The search for "x" keeps out hexadecimal forms such as 0x10, whatever StringToInt
            // would make of them.
            if (data.find_first_of("xX", 4) != std::string::npos || !StringToInt(data.substr(4), v.integer))
                return fail("bad integer");
        } else if (data.compare(0, 5, "text:") == 0) {
            v.type = Value::Type::Text;
            if (!Unescape(data.substr(5), v.text)) return fail("bad text");
        } else if (data.compare(0, 6, "bytes:") == 0) {
            v.type = Value::Type::Bytes;
            std::string hex = data.substr(6);
            // Two digits make one byte: "0aff" gives 10 and 255. No digits at all is a valid empty
            // value.
            if (hex.size() % 2) return fail("bad bytes");
            for (size_t i = 0; i < hex.size(); i += 2) {
                int hi = Hex(hex[i]), lo = Hex(hex[i + 1]);
                if (hi < 0 || lo < 0) return fail("bad bytes");
                v.bytes.push_back(uint8_t(hi * 16 + lo));
            }
        } else {
            return fail("unknown value type");
        }
        // A later line for the same name wins. The move takes place inside the assignment, after
        // the index is worked out, so v.name is still intact when it is read.
        current->values[StringToLower(v.name)] = std::move(v);
    }
    return true;
}

// Reads the whole file. 1: read, 0: no file, -1: error (errno set).
int ReadFile(const std::string& path, std::string& out) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a missing file is a fresh start. A file that exists but cannot be opened is an error,
    // which makes Load try to move it aside.
    if (fd < 0) return errno == ENOENT ? 0 : -1;
    out.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may change errno, which Load turns into its message.
            int e = errno;
            close(fd);
            errno = e;
            return -1;
        }
        if (n == 0) break;
        out.append(buffer, size_t(n));
        if (out.size() > kMaxFileSize) {
            close(fd);
            errno = EFBIG;
            return -1;
        }
    }
    close(fd);
    return 1;
}

// Renames a damaged file to a free "<path>.damaged[.N]" name.
bool MoveAside(const std::string& path, std::string& aside) {
    // Tries ".damaged", then ".damaged.1" up to ".damaged.99". RENAME_NOREPLACE checks and renames
    // in one step, so an earlier damaged file is not overwritten. Only a taken name leads to the
    // next try; errno is left for Load to report.
    for (int i = 0; i < 100; ++i) {
        aside = path + ".damaged" + (i ? "." + std::to_string(i) : "");
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

} // namespace

// Commit and Find take no lock themselves and expect the caller to hold the mutex, whereas Write
// takes it. Load runs before the store is in anyone's hands.
struct SettingsStore::Impl {
    std::mutex mutex;
    std::string path;
    Tree tree;
    // False when a damaged file could not be moved aside: writing would overwrite it.
    bool writable = true;

    void Load();
    bool Commit(Tree& next);
    const Value* Find(const std::string& key, const std::string& name) const;

    // Sets one value, keeping the case its name was first written with.
    template <typename Fill>
    bool Write(const std::string& key, const std::string& name, Fill fill) {
        std::vector<std::string> parts;
        if (!SplitKey(key, parts)) return false;
        std::lock_guard<std::mutex> lock(mutex);
        // A full copy, so that a failed Commit leaves the tree, and with it all later reads, as
        // they were.
        Tree next = tree;
        std::string joined = JoinKey(parts);
        Key& k = next[StringToLower(joined)];
        if (k.path.empty()) k.path = joined;
        Value& v = k.values[StringToLower(name)];
        Value fresh;
        // Writing "volume" after "Volume" changes the data but keeps "Volume". Starting from a
        // fresh Value also drops data of a former type.
        fresh.name = v.name.empty() ? name : v.name;
        fill(fresh);
        v = std::move(fresh);
        return Commit(next);
    }
};

void SettingsStore::Impl::Load() {
    std::string text;
    int r = ReadFile(path, text);
    // An empty path ends up here too, since opening it fails with ENOENT.
    if (r == 0) return;
    std::string error;
    if (r < 0) error = std::string("it cannot be read: ") + std::strerror(errno);
    else if (Parse(text, tree, error)) return;
    // Parse may have stored keys before it met the bad line; a half-read tree is not kept.
    tree.clear();
    std::string aside;
    if (MoveAside(path, aside)) {
        std::fprintf(stderr, "Settings file '%s' is damaged (%s); it was kept as '%s' and the settings start empty.\n",
                     path.c_str(), error.c_str(), aside.c_str());
    } else {
        writable = false;
        std::fprintf(stderr,
                     "Settings file '%s' is damaged (%s) and could not be moved aside (%s); the settings start "
                     "empty and will not be saved.\n",
                     path.c_str(), error.c_str(), std::strerror(errno));
    }
}

// Saves next and makes it the current tree. After success next holds the old tree, and after
// failure nothing has been swapped.
bool SettingsStore::Impl::Commit(Tree& next) {
    if (!writable) return false;
    size_t slash = path.find_last_of('/');
    // A file directly under "/" needs no folder made, hence slash > 0. A folder that is still
    // missing shows up as a failed write below.
    if (slash != std::string::npos && slash > 0) MakeDirectories(path.substr(0, slash));
    if (!WriteFileAtomically(path, Serialize(next), 0600)) return false;
    tree.swap(next);
    return true;
}

// The pointer leads into the tree, so it may be used only while the lock is held. The readers copy
// the value out before they let go.
const Value* SettingsStore::Impl::Find(const std::string& key, const std::string& name) const {
    std::vector<std::string> parts;
    if (!SplitKey(key, parts)) return nullptr;
    auto k = tree.find(StringToLower(JoinKey(parts)));
    if (k == tree.end()) return nullptr;
    auto v = k->second.values.find(StringToLower(name));
    return v == k->second.values.end() ? nullptr : &v->second;
}

SettingsStore& SettingsStore::User() {
    // Without a config folder the path stays empty and every write fails.
    static SettingsStore* user = new SettingsStore([] {
        std::string config = ConfigFolder();
        return config.empty() ? std::string() : config + "/Tevrin/Tessaline/settings";
    }());
    // Never deleted, so the store can still be used while static objects are destroyed at exit.
    return *user;
}

SettingsStore::SettingsStore(std::string filePath) : mImpl(new Impl) {
    mImpl->path = std::move(filePath);
    mImpl->Load();
}

SettingsStore::~SettingsStore() { delete mImpl; }

// Needs no lock, because the path does not change after construction.
const std::string& SettingsStore::FilePath() const { return mImpl->path; }

bool SettingsStore::ReadInteger(const std::string& key, const std::string& name, int& value) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    const Value* v = mImpl->Find(key, name);
    // A missing value and one of another type look the same to the caller. The output is left
    // untouched, so it can hold a default beforehand.
    if (!v || v->type != Value::Type::Integer) return false;
    value = v->integer;
    return true;
}

bool SettingsStore::ReadString(const std::string& key, const std::string& name, std::string& value) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    const Value* v = mImpl->Find(key, name);
    if (!v || v->type != Value::Type::Text) return false;
    value = v->text;
    return true;
}

bool SettingsStore::ReadBytes(const std::string& key, const std::string& name, std::vector<uint8_t>& value) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    const Value* v = mImpl->Find(key, name);
    if (!v || v->type != Value::Type::Bytes) return false;
    value = v->bytes;
    return true;
}

bool SettingsStore::WriteInteger(const std::string& key, const std::string& name, int value) {
    // Write calls this with the lock held, on a new Value that already has its name.
    return mImpl->Write(key, name, [&](Value& v) {
        v.type = Value::Type::Integer;
        v.integer = value;
    });
}

bool SettingsStore::WriteString(const std::string& key, const std::string& name, const std::string& value) {
    return mImpl->Write(key, name, [&](Value& v) {
        v.type = Value::Type::Text;
        v.text = value;
    });
}

bool SettingsStore::WriteBytes(const std::string& key, const std::string& name, const std::vector<uint8_t>& value) {
    return mImpl->Write(key, name, [&](Value& v) {
        v.type = Value::Type::Bytes;
        v.bytes = value;
    });
}

bool SettingsStore::DeleteValue(const std::string& key, const std::string& name) {
    std::vector<std::string> parts;
    if (!SplitKey(key, parts)) return false;
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    Tree next = mImpl->tree;
    auto k = next.find(StringToLower(JoinKey(parts)));
    // Nothing to delete gives false without touching the file. A key whose last value goes stays
    // in the tree.
    if (k == next.end() || k->second.values.erase(StringToLower(name)) == 0) return false;
    return mImpl->Commit(next);
}

bool SettingsStore::DeleteKey(const std::string& key) {
    std::vector<std::string> parts;
    if (!SplitKey(key, parts)) return false;
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    Tree next = mImpl->tree;
    std::string lower = StringToLower(JoinKey(parts));
    bool found = false;
    for (auto it = next.begin(); it != next.end();) {
        // The backslash is part of the comparison: deleting "video" takes "video\mode" along but
        // leaves "video2". The whole map is searched because names such as "video-old" sort
        // between "video" and its subkeys.
        if (it->first == lower || it->first.compare(0, lower.size() + 1, lower + "\\") == 0) {
            it = next.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    // Saved once after all matches are gone, and not at all when there were none.
    return found && mImpl->Commit(next);
}

} // namespace plat
