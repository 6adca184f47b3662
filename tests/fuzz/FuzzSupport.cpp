/*
 * Gives the fuzz targets a private place on disk, a check that turns a broken property into a
 * crash, and a reset of the global game state between inputs. The game folder lies inside the
 * scratch folder, so the one exit handler removes both. Each folder is a function-local static,
 * made on the first call and reused after it.
 */
#include "fuzz/FuzzTarget.h"

#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/PuzzleStats.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

void FuzzCheck(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // Unlike assert, this still ends the run when NDEBUG is defined.
    std::abort();
}

const std::string& FuzzScratchFolder() {
    // Never destroyed: the exit handler that removes the folder runs after
    // the static objects are gone.
    static const std::string* folder = [] {
        std::string tmpl = (fs::temp_directory_path() / "tess-fuzz-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so tmpl holds the real folder name only after
        // this call.
        if (!mkdtemp(tmpl.data())) std::abort();
        auto* path = new std::string(tmpl);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(FuzzScratchFolder(), ec);
        });
        return path;
    }();
    return *folder;
}

const std::string& FuzzGameFolder() {
    static const std::string folder = [] {
        std::string game = FuzzScratchFolder() + "/game";
        fs::create_directories(game + "/properties");
        plat::SetGameFolder(game);
        return game;
    }();
    return folder;
}

void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    FuzzCheck(bool(out), "the scratch file was written");
}

void FuzzClearGameTables() {
    gInts.Clear();
    gVoices.Clear();
    gDoubles.Clear();
    gColors.Clear();
    gStrings.Clear();
    gDynamicImages.Clear();
    gGardenTypeDefs.Clear();
    gGardenDefs.Clear();
    gPlantDefs.Clear();
    gAnimalDefs.Clear();
    gDecorDefs.Clear();
    gPlayableGardens.clear();
    for (auto& list : gPuzzles) list.clear();
    // gScripts is emptied under the name table lock.
    std::lock_guard lock(NameTableMutex());
    gScripts.clear();
}
