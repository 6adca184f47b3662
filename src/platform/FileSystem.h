#pragma once
// The game's file layer: files come from main.pak (a zip) when it is mounted,
// otherwise from the game folder. "/" and "\" both separate; a leading "/" is
// relative to the game folder. Absolute paths are opened with plain file I/O
// through OpenAbsolute.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class File {
public:
    virtual ~File() = default;
    // Reads up to size bytes; returns the count read (0 at the end or on error).
    virtual size_t Read(void* buffer, size_t size) = 0;
    // whence: SEEK_SET, SEEK_CUR or SEEK_END.
    virtual bool Seek(int64_t offset, int whence) = 0;
    virtual int64_t Tell() const = 0;
    virtual int64_t Size() const = 0;
    virtual bool Eof() const = 0;
};

// Sets the folder that game-relative paths resolve against (default: the
// current working folder).
void SetGameFolder(const std::string& folder);
const std::string& GetGameFolder();

// Mounts a pak archive ahead of the game folder. False if it is missing or
// not an archive.
bool MountPak(const std::string& pakPath);
void UnmountAll();

// Turns a game path into the layer's form: "\" becomes "/", leading "/" and
// "./" are dropped, and "." and ".." parts that would climb out are refused
// (empty result).
std::string NormalizeGamePath(const std::string& path);

// Opens a game-relative file (pak first, then the folder). Null on failure.
std::unique_ptr<File> OpenFile(const std::string& path);
// Opens a file by absolute (or working-folder relative) path, bypassing the pak.
std::unique_ptr<File> OpenAbsolute(const std::string& path);

bool FileExists(const std::string& path);
// Reads a whole game-relative file. False if it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
bool ReadWholeFile(const std::string& path, std::string& out);

} // namespace plat
