#pragma once
// The per-user settings store: a tree of keys (separated by "\" or "/") holding
// named integer, text and byte values, kept in one text file and rewritten
// atomically on every change.
//
// Key parts and value names compare without regard to ASCII case and keep the
// spelling they were first written with; empty key parts are dropped, and a
// key with no part is refused. The file (mode 0600) reads:
//   SettingsStore 1
//   [SOFTWARE\Tevrin\Tessaline]
//   MusicVolume=int:85
//   RuntimeError=text:Present: D3DERR_DEVICELOST
//   Blob=bytes:00ff
//   End
// Names escape "%", "=", "[", "]", "\", "/", control and non-ASCII bytes as
// %XX; texts escape "%", control and non-ASCII bytes. A file that cannot be
// read or parsed (a missing "End" means it was cut off) is reported on stderr
// and renamed to "<file>.damaged" (or ".damaged.N"), and the store starts
// empty; if it cannot be moved aside, nothing is written over it.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class SettingsStore {
public:
    // The current user's store: $XDG_CONFIG_HOME/Tevrin/Tessaline/settings
    // (default ~/.config/...). Never destroyed.
    static SettingsStore& User();

    explicit SettingsStore(std::string filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::string& FilePath() const;

    // Reads fail (false, value untouched) when the key or value is missing or
    // holds another type. Writes and deletes return false when the file could
    // not be written; the store then keeps what the file holds. Deleting what
    // does not exist returns false and writes nothing. All calls are safe from
    // several threads.
    bool ReadInteger(const std::string& key, const std::string& name, int& value);
    bool ReadString(const std::string& key, const std::string& name, std::string& value);
    bool ReadBytes(const std::string& key, const std::string& name, std::vector<uint8_t>& value);
    bool WriteInteger(const std::string& key, const std::string& name, int value);
    bool WriteString(const std::string& key, const std::string& name, const std::string& value);
    bool WriteBytes(const std::string& key, const std::string& name, const std::vector<uint8_t>& value);
    bool DeleteValue(const std::string& key, const std::string& name);
    // Deletes a key with its values and sub-keys.
    bool DeleteKey(const std::string& key);

private:
    struct Impl;
    Impl* mImpl;
};

} // namespace plat
