#pragma once
// The fuzz targets: each reader of outside input fed one byte string per
// run. A target registers itself under a name with TESS_FUZZ_TARGET; the
// libFuzzer programs (FuzzMain.cc, one target each) and the corpus replay
// test (FuzzReplayTest.cpp, every target) look them up here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using FuzzFunction = void (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;
    FuzzFunction run;
};

inline std::vector<FuzzTarget>& FuzzTargets() {
    static std::vector<FuzzTarget> targets;
    return targets;
}

struct FuzzRegistration {
    FuzzRegistration(const char* name, FuzzFunction run) { FuzzTargets().push_back({name, run}); }
};

#define TESS_FUZZ_TARGET(name)                                                   \
    static void FuzzRun_##name(const uint8_t* data, size_t size);                \
    static const FuzzRegistration gFuzzRegistration_##name(#name, FuzzRun_##name); \
    static void FuzzRun_##name(const uint8_t* data, size_t size)

// A property a target checks on every input; a broken one ends the run as a
// crash, with the reason on stderr.
void FuzzCheck(bool ok, const char* what);

// A private scratch folder for this process (made on first use, removed at
// exit), and a game folder inside it that game paths resolve against.
const std::string& FuzzScratchFolder();
const std::string& FuzzGameFolder();
// Writes bytes to a file, replacing it; folders on the way are made.
void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size);
// Empties the name tables, definitions and scripts the data readers fill.
void FuzzClearGameTables();
