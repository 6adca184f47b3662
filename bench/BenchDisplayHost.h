#pragma once
// The headless display the drawing benchmarks draw on (800 x 600, software
// device, images read through the tests' sheet loader).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/display/SheetLoader.h"
#include "display/AppImages.h"
#include "display/D3DInterface.h"
#include "display/DisplayHost.h"

class BenchHost : public DisplayHost, public SheetLoader {
public:
    AppImages images;
    std::unique_ptr<D3DInterface> display;

    BenchHost() {
        gDisplayHost = this;
        display = std::make_unique<D3DInterface>(this);
        display->mCreateSystem = [] { return plat::GfxSystem::Create(false); };
        display->Init(nullptr, true);
        SetAssetLoader(this);
    }
    D3DInterface* GetDisplay() override { return display.get(); }
    AppImages* GetAppImages() override { return &images; }
    int GetAppWidth() const override { return 800; }
    int GetAppHeight() const override { return 600; }

};

inline BenchHost& Host() {
    static BenchHost host;
    return host;
}

// The baked game folder: TESS_GAME_DIR, else build/game beside build/bench.
inline std::string GameFolder() {
    if (const char* dir = std::getenv("TESS_GAME_DIR")) return dir;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game").string();
}
