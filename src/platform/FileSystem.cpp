#include "platform/FileSystem.h"

#include <physfs.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace plat {
namespace {

std::mutex gFsMutex;
std::string gGameFolder;
bool gInitialised = false;
bool gFolderMounted = false;

void EnsureInit() {
    if (!gInitialised) {
        PHYSFS_init(nullptr);
        gInitialised = true;
    }
    if (!gFolderMounted) {
        std::string folder = gGameFolder.empty() ? std::filesystem::current_path().string() : gGameFolder;
        gFolderMounted = PHYSFS_mount(folder.c_str(), "/", 1) != 0;
    }
}

class PakFile : public File {
public:
    explicit PakFile(PHYSFS_File* f) : mFile(f) {}
    ~PakFile() override { PHYSFS_close(mFile); }
    size_t Read(void* buffer, size_t size) override {
        PHYSFS_sint64 n = PHYSFS_readBytes(mFile, buffer, size);
        return n < 0 ? 0 : size_t(n);
    }
    bool Seek(int64_t offset, int whence) override {
        int64_t base = whence == SEEK_CUR ? Tell() : whence == SEEK_END ? Size() : 0;
        int64_t pos = base + offset;
        if (pos < 0) return false;
        return PHYSFS_seek(mFile, PHYSFS_uint64(pos)) != 0;
    }
    int64_t Tell() const override { return PHYSFS_tell(mFile); }
    int64_t Size() const override { return PHYSFS_fileLength(mFile); }
    bool Eof() const override { return PHYSFS_eof(mFile) != 0; }

private:
    PHYSFS_File* mFile;
};

class DiskFile : public File {
public:
    explicit DiskFile(FILE* f) : mFile(f) {}
    ~DiskFile() override { std::fclose(mFile); }
    size_t Read(void* buffer, size_t size) override { return std::fread(buffer, 1, size, mFile); }
    bool Seek(int64_t offset, int whence) override { return fseeko(mFile, offset, whence) == 0; }
    int64_t Tell() const override { return ftello(mFile); }
    int64_t Size() const override {
        off_t here = ftello(mFile);
        fseeko(mFile, 0, SEEK_END);
        off_t size = ftello(mFile);
        fseeko(mFile, here, SEEK_SET);
        return size;
    }
    bool Eof() const override { return std::feof(mFile) != 0; }

private:
    FILE* mFile;
};

} // namespace

void SetGameFolder(const std::string& folder) {
    std::lock_guard lock(gFsMutex);
    if (gFolderMounted) {
        std::string old = gGameFolder.empty() ? std::filesystem::current_path().string() : gGameFolder;
        PHYSFS_unmount(old.c_str());
        gFolderMounted = false;
    }
    gGameFolder = folder.empty() ? std::string() : std::filesystem::absolute(folder).string();
}

const std::string& GetGameFolder() { return gGameFolder; }

bool MountPak(const std::string& pakPath) {
    std::lock_guard lock(gFsMutex);
    EnsureInit();
    std::error_code ec;
    std::string abs = std::filesystem::absolute(pakPath, ec).string();
    if (ec || !std::filesystem::is_regular_file(abs, ec)) return false;
    // Prepended: the archive is searched before the game folder.
    return PHYSFS_mount(abs.c_str(), "/", 0) != 0;
}

void UnmountAll() {
    std::lock_guard lock(gFsMutex);
    if (!gInitialised) return;
    PHYSFS_deinit();
    gInitialised = false;
    gFolderMounted = false;
}

std::string NormalizeGamePath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&]() -> bool {
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!flush()) return {};
        } else {
            part += c;
        }
    }
    if (!flush()) return {};
    std::string out;
    for (auto& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

std::unique_ptr<File> OpenFile(const std::string& path) {
    std::string norm = NormalizeGamePath(path);
    if (norm.empty()) return nullptr;
    std::lock_guard lock(gFsMutex);
    EnsureInit();
    PHYSFS_File* f = PHYSFS_openRead(norm.c_str());
    if (!f) return nullptr;
    return std::make_unique<PakFile>(f);
}

std::unique_ptr<File> OpenAbsolute(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return nullptr;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    return std::make_unique<DiskFile>(f);
}

bool FileExists(const std::string& path) {
    std::string norm = NormalizeGamePath(path);
    if (norm.empty()) return false;
    std::lock_guard lock(gFsMutex);
    EnsureInit();
    return PHYSFS_exists(norm.c_str()) != 0;
}

template <typename Buffer>
static bool ReadAll(const std::string& path, Buffer& out) {
    auto f = OpenFile(path);
    if (!f) return false;
    int64_t size = f->Size();
    if (size < 0) return false;
    out.resize(size_t(size));
    return size == 0 || f->Read(out.data(), out.size()) == out.size();
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) { return ReadAll(path, out); }
bool ReadWholeFile(const std::string& path, std::string& out) { return ReadAll(path, out); }

} // namespace plat
