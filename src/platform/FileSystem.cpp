/*
 * Looks game files up through PhysFS, with archives searched ahead of the game folder, and hands
 * them out as File objects. PhysFS starts and the folder is mounted lazily, by the first mount,
 * open or existence test, and again after the folder was changed or everything was unmounted.
 * Mounting an archive also records the CRC and size of its entries, which OpenFile later compares
 * with the data it reads. One mutex covers the PhysFS set-up and these records, while an atomic
 * count of open handles keeps UnmountAll from shutting PhysFS down under them. OpenAbsolute takes
 * no part in this and uses stdio.
 */
#include "platform/FileSystem.h"

#include <physfs.h>
#include <zlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace plat {
namespace {

// Guards the PhysFS state and the fields below.
std::mutex gFsMutex;
std::string gGameFolder;    // as set; empty = the working folder
std::string gMountedFolder; // the folder mounted now ("." follows the working folder); empty = none
bool gInitialised = false;
// Files open through PhysFS; PhysFS must not be shut down under them.
std::atomic<int> gOpenPakFiles{0};

// What the central directory of a mounted pak says of each file entry.
struct PakEntry {
    uint32_t crc = 0;
    uint64_t size = 0;
};
// By the archive's path as mounted, then by entry name.
std::map<std::string, std::map<std::string, PakEntry>> gPakEntries;

// Built byte by byte, so neither alignment nor the host's byte order matters: 50 4b 01 02 reads as
// 0x02014b50.
uint32_t Le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }

// Reads the CRC and size of every file entry from a zip's central
// directory. False when it cannot be found or read (PhysFS has checked the
// archive by then; such a pak's entries are not checked).
bool ReadPakEntries(const std::string& path, std::map<std::string, PakEntry>& entries) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    // A failed open or seek leaves the stream in error, which the next test catches along with
    // files too short for an end record.
    const int64_t size = in.tellg();
    if (!in || size < 22) return false;
    // The end record lies within the last 22 + 65535 bytes (its comment).
    const int64_t tail = std::min<int64_t>(size, 22 + 65535);
    std::vector<unsigned char> end(static_cast<size_t>(tail));
    in.seekg(size - tail);
    if (!in.read(reinterpret_cast<char*>(end.data()), tail)) return false;
    // The record's fixed part is 22 bytes, so the search starts at the last place it can fit and
    // moves backwards. An archive without a comment matches at the first try.
    int64_t at = tail - 22;
    while (at >= 0 && Le32(&end[size_t(at)]) != 0x06054b50) --at;
    if (at < 0) return false;
    const unsigned char* eocd = &end[size_t(at)];
    const uint32_t count = Le16(eocd + 10), dirSize = Le32(eocd + 12), dirOffset = Le32(eocd + 16);
    // Added in 64 bits so that the sum cannot wrap. The test also bounds the allocation below by
    // the size of the file.
    if (uint64_t(dirOffset) + dirSize > uint64_t(size)) return false; // zip64 or damaged
    std::vector<unsigned char> dir(dirSize);
    in.seekg(dirOffset);
    if (!in.read(reinterpret_cast<char*>(dir.data()), dirSize)) return false;
    size_t pos = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // A record is 46 fixed bytes followed by name, extra field and comment. With a 10-byte
        // name and nothing else, the next one starts at pos + 56. Both the fixed part and the full
        // length are checked against the buffer before the name is read.
        if (pos + 46 > dir.size() || Le32(&dir[pos]) != 0x02014b50) return false;
        const unsigned char* e = &dir[pos];
        const size_t nameLength = Le16(e + 28), next = pos + 46 + nameLength + Le16(e + 30) + Le16(e + 32);
        if (next > dir.size()) return false;
        std::string name(reinterpret_cast<const char*>(e + 46), nameLength);
        // Folder entries end in "/" and hold no data to check. Offset 24 is the uncompressed size,
        // which is what reading through PhysFS delivers.
        if (!name.empty() && name.back() != '/') entries[name] = PakEntry{Le32(e + 16), Le32(e + 24)};
        pos = next;
    }
    return true;
}

// Reads an entry once through and compares it with its directory record.
bool EntryIsWhole(PHYSFS_File* f, const PakEntry& entry) {
    uLong crc = crc32(0, nullptr, 0);
    uint64_t total = 0;
    unsigned char buffer[65536];
    for (;;) {
        PHYSFS_sint64 n = PHYSFS_readBytes(f, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        crc = crc32(crc, buffer, uInt(n));
        total += uint64_t(n);
    }
    // The final seek puts the handle back at the start, since the caller hands this same handle
    // out; if it fails, the entry counts as unusable.
    return PHYSFS_eof(f) && total == entry.size && uint32_t(crc) == entry.crc && PHYSFS_seek(f, 0) != 0;
}

// The caller holds gFsMutex, as gGameFolder is read here. Unlike GetGameFolder, this names the
// working folder outright instead of returning an empty string.
std::string ResolvedGameFolder() {
    std::error_code ec;
    if (!gGameFolder.empty()) return gGameFolder;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string(".") : cwd.string();
}

// The caller must hold gFsMutex. A game folder that cannot be mounted is not an error: archives
// still work, and because gMountedFolder stays empty the mount is tried again on the next call.
bool EnsureInit() {
    if (!gInitialised) {
        if (!PHYSFS_init(nullptr)) return false;
        // The game folder is the game's own installation: links in it are
        // followed like any other file.
        PHYSFS_permitSymbolicLinks(1);
        gInitialised = true;
    }
    if (gMountedFolder.empty()) {
        std::string folder = gGameFolder.empty() ? std::string(".") : gGameFolder;
        // Appended: paks mounted before or after stay ahead of the folder.
        if (PHYSFS_mount(folder.c_str(), "/", 1)) gMountedFolder = folder;
    }
    return true;
}

// Owns the PhysFS handle and counts itself in gOpenPakFiles for as long as it lives, whether the
// file came from an archive or from the game folder.
class PakFile : public File {
public:
    explicit PakFile(PHYSFS_File* f) : mFile(f) { ++gOpenPakFiles; }
    ~PakFile() override {
        // Closed before the count drops, so that UnmountAll never sees zero while the handle is
        // still open.
        PHYSFS_close(mFile);
        --gOpenPakFiles;
    }
    size_t Read(void* buffer, size_t size) override {
        if (size == 0) return 0;
        PHYSFS_sint64 n = PHYSFS_readBytes(mFile, buffer, size);
        return n < 0 ? 0 : size_t(n);
    }
    bool Seek(int64_t offset, int whence) override {
        // An unknown size or position is -1 and is refused by the base test, as is an unknown
        // whence. In a 100-byte file, SEEK_END with -10 goes to 90, while +1 would give 101 and is
        // refused.
        int64_t base = whence == SEEK_CUR ? Tell() : whence == SEEK_END ? Size() : 0;
        if (base < 0 || (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)) return false;
        int64_t pos = base + offset;
        if (pos < 0 || pos > Size()) return false;
        return PHYSFS_seek(mFile, PHYSFS_uint64(pos)) != 0;
    }
    int64_t Tell() const override { return PHYSFS_tell(mFile); }
    int64_t Size() const override { return PHYSFS_fileLength(mFile); }
    bool Eof() const override { return PHYSFS_eof(mFile) != 0; }
    PHYSFS_File* Handle() const { return mFile; }

private:
    PHYSFS_File* mFile;
};

// Takes over the FILE and closes it. It is not counted in gOpenPakFiles, because PhysFS has no
// part in it.
class DiskFile : public File {
public:
    explicit DiskFile(FILE* f) : mFile(f) {}
    ~DiskFile() override { std::fclose(mFile); }
    size_t Read(void* buffer, size_t size) override { return std::fread(buffer, 1, size, mFile); }
    bool Seek(int64_t offset, int whence) override {
        int64_t base = whence == SEEK_CUR ? Tell() : whence == SEEK_END ? Size() : 0;
        if (base < 0 || (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)) return false;
        int64_t pos = base + offset;
        if (pos < 0 || pos > Size()) return false;
        return fseeko(mFile, off_t(pos), SEEK_SET) == 0;
    }
    int64_t Tell() const override { return ftello(mFile); }
    int64_t Size() const override {
        struct stat st;
        return fstat(fileno(mFile), &st) == 0 ? int64_t(st.st_size) : -1;
    }
    bool Eof() const override {
        int64_t pos = Tell();
        // Compares positions instead of using feof, which turns true only after a read has run
        // past the end. A failing Tell or Size also counts as the end, so loops on Eof stop.
        return pos < 0 || pos >= Size();
    }

private:
    FILE* mFile;
};

} // namespace

bool SetGameFolder(const std::string& folder) {
    std::error_code ec;
    // Made absolute now, so a later change of the working folder does not move it. An empty name
    // stays empty and keeps following the working folder.
    std::string resolved = folder.empty() ? std::string() : std::filesystem::absolute(folder, ec).string();
    if (ec) return false;
    std::lock_guard lock(gFsMutex);
    if (!gMountedFolder.empty()) {
        // Unmounted before gGameFolder is assigned, so a refusal leaves the old folder both set
        // and mounted. The new one is mounted by the next EnsureInit.
        if (!PHYSFS_unmount(gMountedFolder.c_str())) return false;
        gMountedFolder.clear();
    }
    gGameFolder = resolved;
    return true;
}

std::string GetGameFolder() {
    std::lock_guard lock(gFsMutex);
    return gGameFolder;
}

bool MountPak(const std::string& pakPath) {
    std::lock_guard lock(gFsMutex);
    if (!EnsureInit()) return false;
    std::filesystem::path path(pakPath);
    if (path.is_relative()) path = std::filesystem::path(ResolvedGameFolder()) / path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    // Prepended: the archive is searched before the game folder.
    if (!PHYSFS_mount(path.string().c_str(), "/", 0)) return false;
    std::map<std::string, PakEntry> entries;
    // The key must be the very string given to PHYSFS_mount, because OpenFile looks it up with
    // what PHYSFS_getRealDir returns.
    if (ReadPakEntries(path.string(), entries)) gPakEntries[path.string()] = std::move(entries);
    return true;
}

bool UnmountAll() {
    std::lock_guard lock(gFsMutex);
    if (!gInitialised) return true;
    if (gOpenPakFiles > 0) return false;
    if (!PHYSFS_deinit()) return false;
    gInitialised = false;
    gPakEntries.clear();
    // Makes the next EnsureInit mount the folder again. gGameFolder itself is kept, so the chosen
    // folder outlives the unmount.
    gMountedFolder.clear();
    return true;
}

// Splits at either separator and lets ".." take back the part before it: "/a\./b/../c" becomes
// "a/c", while "a/../../b" is refused. A path that names the root itself, such as "/" or ".", also
// gives an empty result, so callers treat empty as no file.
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
    // The last part has no separator after it and is still pending here.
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
    std::unique_ptr<PakFile> file;
    std::string archive;
    PakEntry entry;
    bool check = false;
    {
        std::lock_guard lock(gFsMutex);
        if (!EnsureInit()) return nullptr;
        PHYSFS_Stat st;
        if (!PHYSFS_stat(norm.c_str(), &st) || st.filetype == PHYSFS_FILETYPE_DIRECTORY) return nullptr;
        PHYSFS_File* f = PHYSFS_openRead(norm.c_str());
        if (!f) return nullptr;
        // Wrapped while the lock is held, so the open count has risen before UnmountAll can look
        // at it.
        file = std::make_unique<PakFile>(f);
        // Tells which mounted source supplies the name. For the game folder there is no record in
        // gPakEntries, so its files are opened without the check.
        const char* realDir = PHYSFS_getRealDir(norm.c_str());
        auto pak = realDir ? gPakEntries.find(realDir) : gPakEntries.end();
        if (pak != gPakEntries.end()) {
            archive = pak->first;
            auto it = pak->second.find(norm);
            if (it != pak->second.end()) entry = it->second, check = true;
        }
    }
    // An entry of a pak is read once through and checked against its CRC,
    // stored or compressed alike; a damaged one is reported and never used.
    if (check && !EntryIsWhole(file->Handle(), entry)) {
        std::fprintf(stderr, "%s: the entry %s is damaged (its CRC or size does not match)\n", archive.c_str(),
                     norm.c_str());
        return nullptr;
    }
    return file;
}

std::unique_ptr<File> OpenAbsolute(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    struct stat st;
    // fopen can succeed on a folder in read mode, so the type is checked on the open handle.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return std::make_unique<DiskFile>(f);
}

bool FileExists(const std::string& path) {
    std::string norm = NormalizeGamePath(path);
    if (norm.empty()) return false;
    std::lock_guard lock(gFsMutex);
    if (!EnsureInit()) return false;
    PHYSFS_Stat st;
    return PHYSFS_stat(norm.c_str(), &st) && st.filetype != PHYSFS_FILETYPE_DIRECTORY;
}

bool ReadWholeFile(File& file, std::vector<uint8_t>& out) {
    out.clear();
    int64_t size = file.Size();
    // The limit is tested before the buffer is sized, so an oversized file costs no memory.
    if (size < 0 || size > kMaxWholeFileSize || !file.Seek(0, SEEK_SET)) return false;
    out.resize(size_t(size));
    size_t done = 0;
    while (done < out.size()) {
        // Read may deliver less than asked for, hence the loop. A zero before the buffer is full
        // means an error or a file that shrank, and the partial data is dropped.
        size_t n = file.Read(out.data() + done, out.size() - done);
        if (n == 0) break;
        done += n;
    }
    if (done != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    auto f = OpenFile(path);
    return f && ReadWholeFile(*f, out);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    bool ok = ReadWholeFile(path, bytes);
    // On failure bytes is empty, so out is emptied too.
    out.assign(bytes.begin(), bytes.end());
    return ok;
}


} // namespace plat
