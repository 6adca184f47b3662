// The settings file: read; when it was read, a value written to it reads
// back from a fresh store and the rewritten file is read again as sound.
#include "fuzz/FuzzTarget.h"

#include "platform/SettingsStore.h"

#include <filesystem>

namespace fs = std::filesystem;

TESS_FUZZ_TARGET(settings) {
    const std::string folder = FuzzScratchFolder() + "/settings/";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const std::string path = folder + "settings";
    FuzzWriteFile(path, data, size);

    bool sound = false;
    {
        plat::SettingsStore store(path);
        sound = fs::exists(path);
        if (sound) {
            int n = 0;
            std::string text;
            store.ReadInteger("SOFTWARE\\Tevrin\\Tessaline", "MusicVolume", n);
            store.ReadString("SOFTWARE\\Tevrin\\Tessaline", "RuntimeError", text);
            FuzzCheck(store.WriteInteger("Fuzz\\Key", "Probe", 12345), "a read file takes a new value");
        }
    }
    if (!sound) return;
    plat::SettingsStore again(path);
    FuzzCheck(fs::exists(path), "a rewritten settings file reads as sound");
    int n = 0;
    FuzzCheck(again.ReadInteger("fuzz/key", "probe", n) && n == 12345, "a written value reads back");
}
