#pragma once
// The per-user settings store: a tree of keys (separated by "\" or "/") holding
// named integer, text and byte values, kept in one text file and rewritten
// atomically on every change.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class SettingsStore {
public:
    // The current user's store, in $XDG_CONFIG_HOME (default ~/.config).
    static SettingsStore& User();

    explicit SettingsStore(std::string filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::string& FilePath() const;

    // Reads fail (false, value untouched) when the key or value is missing or
    // holds another type. Writes and deletes return false when the file could
    // not be written; the store then keeps what the file holds.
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
