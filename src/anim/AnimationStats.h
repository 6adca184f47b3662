#pragma once
// Reads properties/animations.xml into gScripts: every "animation" element
// is a script, every other element a step of the script being filled.
#include "anim/Script.h"
#include "data/Parser.h"

#include <map>
#include <string>

class AssetLoader;

// Every script by name. Guarded by NameTableMutex().
extern std::map<std::string, Script> gScripts;

class AnimationStats : public Parser {
public:
    // countOnly: only count the "animation" elements; otherwise fill
    // gScripts, one loading step per script.
    explicit AnimationStats(bool countOnly, AssetLoader* loader = nullptr);

    void StartElement(const std::string& name) override;

    int GetCount() const { return mCount; }
    ParseResult GetResult() const { return mResult; }

private:
    bool mCountOnly;
    AssetLoader* mLoader;
    int mCount = 0;
    Script* mScript = nullptr;
    ParseResult mResult = ParseResult::Missing;
};

// gScripts has an entry of that name (nothing inserted).
bool AnimationExists(const std::string& name);
// gScripts[name], inserting an empty script for an unknown name.
Script& FindScript(const std::string& name);
