/*
 * Gives each test a folder of its own that disappears with the object, and helpers that write and
 * read whole files as raw bytes.
 */
#pragma once
// Temporary folders and small file helpers for the file and image tests.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace filetest {

// Owns the folder: the constructor creates it under a unique name and the destructor deletes it
// with all its contents. If creation fails the path stays empty.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tess-files.XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a zero
        // byte.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) mPath = buf.data();
    }
    ~TempFolder() {
        // With an error code remove_all reports failure without throwing, which would end the
        // program in a destructor.
        std::error_code ec;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
    }
    // A copy would delete the same folder while the first object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

inline void WriteBytes(const std::string& path, const void* data, size_t size) {
    // Missing parents are created first, because opening a file for output does not create them.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}
inline void WriteBytes(const std::string& path, const std::string& data) {
    WriteBytes(path, data.data(), data.size());
}
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& data) {
    WriteBytes(path, data.data(), data.size());
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace filetest
