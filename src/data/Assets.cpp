/*
 * Reads the asset list in two steps: StartElement turns XML items into a list or a count, then
 * LoadListed loads the list through the AssetLoader and files the results by name in the global
 * name tables. Two passes share the code: the counting pass loads the intro and persistent groups
 * and counts the game group, the other pass loads the game group. Tables, retired lists and music
 * ids are shared state changed under the name-table lock, while the file loading itself runs
 * outside it. FreeIntroAssets releases one group early; FreeAllAssets empties everything.
 */
#include "data/Assets.h"

#include "data/AssetLoader.h"
#include "data/NameTables.h"
#include "platform/HeapUse.h"

#include <algorithm>
#include <vector>

namespace {

// Assets whose name was taken again by a later item: possibly still in use,
// so they live until everything is freed. Guarded by the name-table lock.
std::vector<Image*> gRetiredImages;
// Holds only ids above 0, since 0 and -1 name no loaded sound.
std::vector<int> gRetiredSounds;
// Music ids in the order given; ids are never reused, even for a repeated name.
int gNextMusicId = 0;
// Lists successful loads only. A repeated name hides the older id in gMusic, but the id stays
// here, so FreeAllAssets can still unload that track.
std::vector<int> gLoadedMusic;

// An explicitly passed loader wins over the global one; the result can still be null, which
// callers check.
AssetLoader* Resolve(AssetLoader* loader) { return loader ? loader : GetAssetLoader(); }

void StoreImage(const std::string& name, Image* image) {
    Image* previous = nullptr;
    std::lock_guard lock(NameTableMutex());
    // The same pointer must not be retired while the table still holds it: FreeIntroAssets could
    // delete it through its name and FreeAllAssets would then delete it again from the retired
    // list.
    if (gImages.Exchange(name, image, previous) && previous && previous != image) gRetiredImages.push_back(previous);
}

void StoreSound(const std::string& name, int id) {
    int previous = 0;
    std::lock_guard lock(NameTableMutex());
    if (gSounds.Exchange(name, id, previous) && previous > 0 && previous != id) gRetiredSounds.push_back(previous);
}

// A name is freed with the intro group only while an intro item holds it; a
// later item of another group under that name keeps it.
void MarkIntroName(std::vector<std::string>& names, const std::string& name, bool intro) {
    std::lock_guard lock(NameTableMutex());
    auto it = std::find(names.begin(), names.end(), name);
    if (intro && it == names.end()) names.push_back(name);
    else if (!intro && it != names.end()) names.erase(it);
}

// Failed loads are stored as -1 and fail the range test; other ids count only if LoadMusic
// succeeded for them.
bool IsLoadedMusic(int id) {
    std::lock_guard lock(NameTableMutex());
    return id >= 0 && std::find(gLoadedMusic.begin(), gLoadedMusic.end(), id) != gLoadedMusic.end();
}

} // namespace

Assets::Assets(bool countOnly, AssetLoader* loader) : mCountOnly(countOnly), mLoader(Resolve(loader)) {
    // The parse has to finish first, because it fills mListed and, in the counting pass, mCount.
    Load("assets.xml");
    LoadListed();
}

void Assets::StartElement(const std::string& name) {
    if (name == "assets") return;
    if (name == "intro" || name == "persistent" || name == "game") {
        mGroup = name == "intro" ? 0 : name == "persistent" ? 1 : 2;
        return;
    }

    const std::string itemName = GetAttribute("name");
    // The folder and the name make up the file path: path "images/ui" with name "logo" gives
    // "images/ui/logo".
    const std::string path = GetAttribute("path") + "/" + itemName;
    ImageRequest request;
    if (name == "image") {
        request.mPath = path;
        // A cel count of 0 would divide by zero wherever cels are measured.
        request.mCelColumns = std::max(1, GetIntAttribute("cols", 1));
        request.mCelRows = std::max(1, GetIntAttribute("rows", 1));
        request.mPremultiply = GetBoolAttributeOr("premultiply", true);
        const std::string& format = GetAttribute("format");
        if (format == "A8R8G8B8")
            request.mTextureFlags |= TextureFlagKeep8888;
        else if (format == "A4R4G4B4")
            request.mTextureFlags |= TextureFlagAllow4444;
        if (GetBoolAttribute("minsubdivide"))
            request.mTextureFlags |= TextureFlagMinSubdivide;
        else if (GetBoolAttribute("use64x64"))
            request.mTextureFlags |= TextureFlagUse64x64;
        else if (GetBoolAttribute("use128x128"))
            request.mTextureFlags |= TextureFlagUse128x128;

        // Dynamic images are not loaded here. The loading pass keeps their request by name for
        // later, and both passes return before the counting below, so they add no loading step.
        if (path.find("/dynamic/") != std::string::npos) {
            if (!mCountOnly) gDynamicImages.Set(itemName, request);
            return;
        }
    }

    // The counting pass counts group 2 and lists groups 0 and 1; the loading pass lists group 2
    // and skips the others. Counting and listing take the same items, so mCount matches the number
    // of AdvanceLoadingProgress calls a full loading pass makes in LoadListed.
    if (mCountOnly && mGroup == 2)
        ++mCount;
    else if (mCountOnly || mGroup == 2)
        mListed.push_back({name, itemName, path, request, mGroup});
}

void Assets::LoadListed() {
    // The image and sound files are read ahead on other threads while the
    // items are made here, in the file's order.
    std::vector<std::string> images, sounds;
    // These paths must keep the order of mListed, since the loader expects to be asked for them in
    // the order announced.
    for (const ListedItem& item : mListed) {
        if (item.mKind == "image") images.push_back(item.mRequest.mPath);
        if (item.mKind == "sound" || item.mKind == "soundloop") sounds.push_back(item.mPath);
    }
    if (mLoader && !images.empty()) mLoader->ReadImagesAhead(images);
    if (mLoader && !sounds.empty()) mLoader->ReadSoundsAhead(sounds);
    const int group = mGroup;
    for (const ListedItem& item : mListed) {
        // Stopping leaves the remaining items unloaded, but the code after the loop still runs, so
        // EndReadAhead can drop files read for them.
        if (ReadingStopped()) break;
        // LoadItem takes the group from mGroup to decide on the intro lists, so each item's own
        // group is put back for its load.
        mGroup = item.mGroup;
        LoadItem(item.mKind, item.mName, item.mPath, item.mRequest);
        if (!mCountOnly && mLoader) mLoader->AdvanceLoadingProgress();
    }
    mGroup = group;
    mListed.clear();
    if (mLoader && (!images.empty() || !sounds.empty())) mLoader->EndReadAhead();
}

void Assets::LoadItem(const std::string& kind, const std::string& name, const std::string& path,
                      const ImageRequest& request) {
    if (kind == "image") {
        // A failed load stores null under the name, which GetOrLoadImage treats as not loaded.
        StoreImage(name, LoadRequestedImage(request, mLoader));
        MarkIntroName(gIntroImages, name, mGroup == 0);
    } else if (kind == "sound" || kind == "soundloop") {
        int id = mLoader ? mLoader->GetFreeSoundId() : -1;
        // Id 0 stands for "no sound"; a loader must never hand it out.
        if (id <= 0 || !mLoader->LoadSoundAt(id, path)) id = -1;
        StoreSound(name, id);
        MarkIntroName(gIntroSounds, name, mGroup == 0);
    } else if (kind == "music") {
        int id = 0;
        {
            // The id is reserved under the lock and the slow load runs without it. A failed load
            // uses up its id too: if the first track fails, its name maps to -1 and the next track
            // gets id 1.
            std::lock_guard lock(NameTableMutex());
            id = gNextMusicId++;
        }
        bool loaded = mLoader && mLoader->LoadMusic(id, path + ".ogg");
        std::lock_guard lock(NameTableMutex());
        if (loaded) gLoadedMusic.push_back(id);
        gMusic.Set(name, loaded ? id : -1);
    }
}

Image* LoadRequestedImage(const ImageRequest& request, AssetLoader* loader) {
    loader = Resolve(loader);
    if (!loader) return nullptr;
    Image* image = loader->LoadImage(request.mPath, true, request.mPremultiply);
    if (image)
        loader->SetImageLayout(image, std::max(1, request.mCelColumns), std::max(1, request.mCelRows),
                               request.mTextureFlags);
    return image;
}

Image* GetOrLoadImage(const std::string& name, const std::string& path, AssetLoader* loader) {
    Image* image = gImages.Get(name);
    if (image) return image;
    ImageRequest request;
    request.mPath = path;
    Image* loaded = LoadRequestedImage(request, loader);
    // The lock was not held during the load, so another thread may have filled the name by now;
    // the second lookup decides which image wins.
    std::lock_guard lock(NameTableMutex());
    image = gImages.Get(name);
    if (image) {
        // Stored meanwhile under the same name: keep that one.
        if (loaded) gRetiredImages.push_back(loaded);
        return image;
    }
    // After a failed load this stores null, so the next call for the name tries the file again.
    gImages.Set(name, loaded);
    return loaded;
}

void FreeIntroAssets(AssetLoader* loader) {
    loader = Resolve(loader);
    for (const std::string& name : gIntroImages) {
        Image* image = nullptr;
        // The name may have left the table since it was listed; then there is nothing to delete
        // under it.
        if (!gImages.Find(name, image)) continue;
        if (image && loader) loader->DeleteImage(image);
        // Erasing the name keeps later lookups from finding the deleted image. Images retired
        // earlier are not touched here and wait for FreeAllAssets.
        gImages.Erase(name);
    }
    gIntroImages.clear();
    for (const std::string& name : gIntroSounds) {
        int id = 0;
        if (!gSounds.Find(name, id)) continue;
        if (id > 0 && loader) loader->ReleaseSound(id);
        gSounds.Erase(name);
    }
    gIntroSounds.clear();
    plat::ReturnFreeHeapMemory();
}

void FreeAllAssets(AssetLoader* loader) {
    loader = Resolve(loader);
    std::vector<Image*> images;
    std::vector<int> sounds;
    std::vector<int> music;
    {
        // Everything is moved out of the shared tables under one lock, and the loader is called
        // only after it is released.
        std::lock_guard lock(NameTableMutex());
        for (auto& [name, image] : gImages.TakeAll())
            if (image) images.push_back(image);
        for (auto& [name, id] : gSounds.TakeAll())
            if (id > 0) sounds.push_back(id);
        gMusic.Clear();
        images.insert(images.end(), gRetiredImages.begin(), gRetiredImages.end());
        sounds.insert(sounds.end(), gRetiredSounds.begin(), gRetiredSounds.end());
        music = std::exchange(gLoadedMusic, {});
        gRetiredImages.clear();
        gRetiredSounds.clear();
        // Numbering restarts because every loaded track is handed to UnloadMusic below.
        gNextMusicId = 0;
        gIntroImages.clear();
        gIntroSounds.clear();
    }
    if (!loader) return;
    // One image may stand under several names; delete it once.
    std::sort(images.begin(), images.end());
    images.erase(std::unique(images.begin(), images.end()), images.end());
    for (Image* image : images) loader->DeleteImage(image);
    // std::unique drops only neighbouring duplicates, so the ids are sorted first: 5, 3, 5 becomes
    // 3, 5, 5 and then 3, 5.
    std::sort(sounds.begin(), sounds.end());
    sounds.erase(std::unique(sounds.begin(), sounds.end()), sounds.end());
    for (int id : sounds) loader->ReleaseSound(id);
    for (int id : music) loader->UnloadMusic(id);
}

int PickRandomMusic(const std::string& text, AssetLoader* loader) {
    loader = Resolve(loader);
    if (!loader) return -1;
    std::vector<int> ids;
    // Names that only a lookup added (or whose load failed) are no music.
    for (const auto& [name, id] : gMusic.Snapshot())
        if (name.find(text) != std::string::npos && IsLoadedMusic(id) && !loader->IsMusicPlaying(id))
            ids.push_back(id);
    if (ids.empty()) return -1;
    int index = loader->RandomInt(int(ids.size()));
    // The clamp keeps the index valid whatever the loader returns. With ids 4 and 7, an index of 1
    // picks 7 and an index of 2 is pulled back to 1.
    return ids[size_t(std::clamp(index, 0, int(ids.size()) - 1))];
}
