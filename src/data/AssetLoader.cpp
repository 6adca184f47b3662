/*
 * Keeps one process-wide default loader in an atomic pointer, without owning it.
 */
#include "data/AssetLoader.h"

#include <atomic>

namespace {
std::atomic<AssetLoader*> gAssetLoader{nullptr};
}

void SetAssetLoader(AssetLoader* loader) { gAssetLoader = loader; }
AssetLoader* GetAssetLoader() { return gAssetLoader; }
