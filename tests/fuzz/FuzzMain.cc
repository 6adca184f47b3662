// The libFuzzer entry of one fuzz program: TESS_FUZZ_NAME names the target
// it runs. (Named .cc so that the test program of this folder leaves it out.)
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

const FuzzTarget* gTarget = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const FuzzTarget& target : FuzzTargets())
        if (std::strcmp(target.name, TESS_FUZZ_NAME) == 0) gTarget = &target;
    if (!gTarget) {
        std::fprintf(stderr, "no fuzz target named %s\n", TESS_FUZZ_NAME);
        std::exit(2);
    }
    // Nothing a run does may touch a real user's files.
    const std::string home = FuzzScratchFolder() + "/home";
    for (const char* sub : {"", "/config", "/data", "/cache", "/runtime"})
        std::filesystem::create_directories(home + sub);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FuzzGameFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gTarget->run(data, size);
    return 0;
}
