#pragma once
// Helpers shared by the data-file tests: a temporary game folder and a
// capture of the parse error messages.
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/Parser.h"
#include "platform/FileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tess-data-XXXXXX").string();
        if (mkdtemp(tmpl.data())) mPath = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = mPath / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path mPath;
};

// A temporary folder that game paths resolve against while it lives.
class TempGameFolder : public TempFolder {
public:
    TempGameFolder() { plat::SetGameFolder(Path().string()); }
    ~TempGameFolder() { plat::SetGameFolder(""); }
    void WriteProperty(const std::string& file, const std::string& text) const { Write("properties/" + file, text); }
};

class ErrorCapture {
public:
    ErrorCapture() {
        SetParseErrorHandler([this](const std::string& message) { mMessages.push_back(message); });
    }
    ~ErrorCapture() { SetParseErrorHandler(nullptr); }
    const std::vector<std::string>& Messages() const { return mMessages; }

private:
    std::vector<std::string> mMessages;
};

// Empties the definition tables of game.xml.
inline void ClearGameDefinitions() {
    gGardenTypeDefs.Clear();
    gGardenDefs.Clear();
    gPlantDefs.Clear();
    gAnimalDefs.Clear();
    gDecorDefs.Clear();
    gPlayableGardens.clear();
}

// Empties the name tables the asset, constant and text readers fill (after
// the assets and fonts are freed).
inline void ClearNameTables() {
    gInts.Clear();
    gVoices.Clear();
    gDoubles.Clear();
    gColors.Clear();
    gStrings.Clear();
    gDynamicImages.Clear();
}
