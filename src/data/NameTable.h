#pragma once
// A process-wide table from name to value. A lookup of a missing name adds
// it with the table's default and returns that. Every table shares one
// mutex, because the loading thread fills them while the main thread reads.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <utility>

// The lock of all name tables (and of the script table). Recursive, so a
// callback run under it may look names up.
std::recursive_mutex& NameTableMutex();

template <class T>
class NameTable {
public:
    explicit NameTable(T missing = T()) : mMissing(std::move(missing)) {}
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    // The inserting lookup.
    T Get(const std::string& name) {
        std::lock_guard lock(NameTableMutex());
        return mMap.try_emplace(name, mMissing).first->second;
    }
    // The inserting lookup by reference, for tables filled once before they
    // are read (the entry never moves; its content is not guarded).
    T& At(const std::string& name) {
        std::lock_guard lock(NameTableMutex());
        return mMap.try_emplace(name, mMissing).first->second;
    }
    // A fresh record replaces any entry of that name.
    T& Replace(const std::string& name, T value) {
        std::lock_guard lock(NameTableMutex());
        T& entry = mMap[name];
        entry = std::move(value);
        return entry;
    }
    void Set(const std::string& name, T value) {
        std::lock_guard lock(NameTableMutex());
        mMap[name] = std::move(value);
    }
    // Sets the value and returns the one it replaced, if there was one.
    bool Exchange(const std::string& name, T value, T& previous) {
        std::lock_guard lock(NameTableMutex());
        auto [it, added] = mMap.try_emplace(name, std::move(value));
        if (added) return false;
        previous = std::exchange(it->second, std::move(value));
        return true;
    }
    // Looks up without inserting.
    bool Find(const std::string& name, T& value) const {
        std::lock_guard lock(NameTableMutex());
        auto it = mMap.find(name);
        if (it == mMap.end()) return false;
        value = it->second;
        return true;
    }
    bool Contains(const std::string& name) const {
        std::lock_guard lock(NameTableMutex());
        return mMap.count(name) != 0;
    }
    bool Erase(const std::string& name) {
        std::lock_guard lock(NameTableMutex());
        return mMap.erase(name) != 0;
    }
    // Empties the table and hands back what it held.
    std::map<std::string, T> TakeAll() {
        std::lock_guard lock(NameTableMutex());
        return std::exchange(mMap, {});
    }
    // A copy of the entries, in name order.
    std::map<std::string, T> Snapshot() const {
        std::lock_guard lock(NameTableMutex());
        return mMap;
    }
    size_t Size() const {
        std::lock_guard lock(NameTableMutex());
        return mMap.size();
    }
    void Clear() {
        std::lock_guard lock(NameTableMutex());
        mMap.clear();
    }
    const T& Missing() const { return mMissing; }

private:
    std::map<std::string, T> mMap;
    const T mMissing;
};
