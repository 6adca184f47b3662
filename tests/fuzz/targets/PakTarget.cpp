// main.pak: mounted ahead of an empty game folder; every entry it lists is
// opened and read whole, and seeking stays within each file.
#include "fuzz/FuzzTarget.h"

#include "platform/FileSystem.h"

#include <physfs.h>

#include <cstdio>
#include <functional>

namespace {

// Entries of a folder of the mounted archive, depth first, up to a count.
void Walk(const std::string& folder, int depth, int& budget, const std::function<void(const std::string&)>& visit) {
    // The list ends with a null pointer and belongs to PhysFS until it is given back to
    // PHYSFS_freeList.
    char** names = PHYSFS_enumerateFiles(folder.c_str());
    if (!names) return;
    // The budget is shared by reference with the nested calls, so it bounds the whole archive and
    // not each folder. Folders and entries whose stat fails use it up too, since continue still
    // runs the decrement. It can drop to -1 after a nested call has spent it, hence the test for
    // more than 0.
    for (char** n = names; *n && budget > 0; ++n, --budget) {
        // The root is the empty string, so its entries get no leading slash: "a", then "a/b".
        std::string path = folder.empty() ? *n : folder + "/" + *n;
        PHYSFS_Stat st;
        if (!PHYSFS_stat(path.c_str(), &st)) continue;
        if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) {
            // The root is depth 0, so folders are entered down to depth 8 and those found there
            // are skipped.
            if (depth < 8) Walk(path, depth + 1, budget, visit);
        } else {
            visit(path);
        }
    }
    PHYSFS_freeList(names);
}

} // namespace

TESS_FUZZ_TARGET(pak) {
    static const std::string empty = [] {
        std::string folder = FuzzScratchFolder() + "/pak-game";
        FuzzWriteFile(folder + "/.keep", nullptr, 0);
        return folder;
    }();
    FuzzCheck(plat::UnmountAll(), "nothing is open between runs");
    plat::SetGameFolder(empty);
    std::string pak = FuzzScratchFolder() + "/fuzz.pak";
    FuzzWriteFile(pak, data, size);
    if (plat::MountPak(pak)) {
        int budget = 256;
        Walk("", 0, budget, [](const std::string& path) {
            std::vector<uint8_t> bytes;
            plat::ReadWholeFile(path, bytes);
            if (auto file = plat::OpenFile(path)) {
                int64_t length = file->Size();
                uint8_t buffer[256];
                file->Read(buffer, sizeof buffer);
                FuzzCheck(!file->Seek(length + 1, SEEK_SET), "no seek past the end");
                // A length of 7 seeks to 3. A refused seek is accepted here, but a successful one
                // must land exactly.
                if (file->Seek(length / 2, SEEK_SET)) FuzzCheck(file->Tell() == length / 2, "a seek lands where asked");
                file->Read(buffer, sizeof buffer);
            }
        });
    }
    FuzzCheck(plat::UnmountAll(), "the pak unmounts");
    // Puts back the folder that the other targets read from.
    plat::SetGameFolder(FuzzGameFolder());
}
