#pragma once
// The game's file layer: files come from main.pak (a zip) when it is mounted,
// otherwise from the game folder. "/" and "\" both separate; a leading "/" is
// relative to the game folder. Absolute paths are opened with plain file I/O
// through OpenAbsolute.
//
// Thread safety: any thread may open files; one File object is used by one
// thread at a time. Names are case-sensitive.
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
    // whence: SEEK_SET, SEEK_CUR or SEEK_END. A position before the start or
    // past the end is refused (false, position unchanged).
    virtual bool Seek(int64_t offset, int whence) = 0;
    virtual int64_t Tell() const = 0;
    virtual int64_t Size() const = 0;
    // True once the position is at the end.
    virtual bool Eof() const = 0;
};

// Sets the folder that game-relative paths resolve against (default, and for
// an empty name: the working folder, whichever it is at each open). False,
// and nothing changed, while files of the old folder are still open.
bool SetGameFolder(const std::string& folder);
// The folder set by SetGameFolder, or empty for the working folder.
std::string GetGameFolder();

// Mounts a pak archive ahead of the game folder; a relative path is taken in
// the game folder. False if it is missing or not a readable archive.
bool MountPak(const std::string& pakPath);
// Unmounts every pak and the game folder. False, and nothing changed, while
// files opened through the layer are still open.
bool UnmountAll();

// Turns a game path into the layer's form: "\" becomes "/", leading "/" and
// "./" are dropped, and "." and ".." parts that would climb out are refused
// (empty result).
std::string NormalizeGamePath(const std::string& path);

// Opens a game-relative file (pak first, then the folder). Null on failure
// and for folders. A pak entry is read through once on opening and checked
// against the CRC and size of its directory record, stored and compressed
// entries alike; a damaged one is reported on stderr and gives null.
std::unique_ptr<File> OpenFile(const std::string& path);
// Opens a file by absolute (or working-folder relative) path, bypassing the pak.
std::unique_ptr<File> OpenAbsolute(const std::string& path);

// True when a game-relative path names a file (not a folder) in the pak or
// the game folder.
bool FileExists(const std::string& path);

// Largest file ReadWholeFile accepts.
constexpr int64_t kMaxWholeFileSize = 512LL << 20;

// Reads a whole game-relative file. False if it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
bool ReadWholeFile(const std::string& path, std::string& out);
// Reads an open file from its start to its end.
bool ReadWholeFile(File& file, std::vector<uint8_t>& out);


} // namespace plat
