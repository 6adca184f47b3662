/*
 * Fills the shared script table from an XML file, one element at a time, and hands scripts out by
 * name. A parse in counting mode leaves the table alone, while a filling parse takes the
 * name-table mutex for each element below the root.
 */
#include "anim/AnimationStats.h"

#include "data/AssetLoader.h"
#include "data/NameTable.h"

#include <mutex>

std::map<std::string, Script> gScripts;

AnimationStats::AnimationStats(bool countOnly, AssetLoader* loader)
    : mCountOnly(countOnly), mLoader(loader ? loader : GetAssetLoader()) {
    mResult = Load("animations.xml");
}

void AnimationStats::StartElement(const std::string& name) {
    if (name == "animations") return;
    if (mCountOnly) {
        if (name == "animation") ++mCount;
        return;
    }
    std::lock_guard lock(NameTableMutex());
    if (name == "animation") {
        const std::string& scriptName = GetAttribute("name");
        // Refilled in place, so an entry already in use keeps its address.
        Script& script = gScripts[scriptName];
        script.mName = scriptName;
        script.mSteps.clear();
        mScript = &script;
        ++mCount;
        if (mLoader) mLoader->AdvanceLoadingProgress();
        return;
    }
    // Elements before the first script have no script to join and are dropped.
    if (!mScript) return;
    ScriptStep step = mElement.mAttributes;
    step["tag"] = name;
    mScript->mSteps.push_back(std::move(step));
}

bool AnimationExists(const std::string& name) {
    std::lock_guard lock(NameTableMutex());
    return gScripts.count(name) != 0;
}

Script& FindScript(const std::string& name) {
    std::lock_guard lock(NameTableMutex());
    // An unknown name gets an empty script, which a later parse can fill in place.
    auto [it, added] = gScripts.try_emplace(name);
    if (added) it->second.mName = name;
    return it->second;
}
