/*
 * Ties a uniquely named directory to an object's lifetime: the constructor creates it and the
 * destructor removes it. If creation fails the path stays empty, and nothing is removed.
 */
#pragma once
// A fresh folder under $TMPDIR for one test, deleted with its contents after.
#include <cstdlib>
#include <filesystem>
#include <string>

class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tess-plat-XXXXXX";
        char* made = mkdtemp(pattern.data());
        mPath = made ? made : "";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
    }
    // A copy would hold the same path, and the first destructor to run would delete the folder
    // under the other object.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};
