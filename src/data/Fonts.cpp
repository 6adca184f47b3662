/*
 * Reads font elements in one of two modes: counting them, or creating each font through the
 * AssetLoader, styling it and storing it by name in gFonts. Replaced fonts go to a retired list,
 * because code may still hold them, and FreeAllFonts deletes both sets.
 */
#include "data/Fonts.h"

#include "data/AssetLoader.h"
#include "data/NameTables.h"

#include <algorithm>
#include <vector>

namespace {
// Fonts whose name a later font took; deleted with all the others.
std::vector<Font*> gRetiredFonts;
}

Fonts::Fonts(bool countOnly, AssetLoader* loader)
    : mCountOnly(countOnly), mLoader(loader ? loader : GetAssetLoader()) {
    Load("fonts.xml");
}

void Fonts::StartElement(const std::string& name) {
    if (mCountOnly) {
        if (name == "font") ++mCount;
        return;
    }
    if (name == "font" && mLoader) {
        const std::string& path = GetAttribute("path");
        // A non-empty path selects a bitmap font; otherwise the system font attributes are used.
        Font* font = !path.empty()
                         ? mLoader->CreateImageFont("fonts/" + path)
                         : mLoader->CreateSysFont(GetAttribute("face"), GetIntAttribute("size"),
                                                  GetBoolAttribute("bold"), GetBoolAttribute("italics"),
                                                  GetBoolAttribute("underline"), GetBoolAttribute("shadow"));
        if (font) {
            // Styling comes before the duplicate below, so the copy is made from the finished
            // font.
            mLoader->SetFontStyle(font, GetIntAttribute("line-spacing-offset"),
                                  Color(GetIntAttribute("red", 255), GetIntAttribute("green", 255),
                                        GetIntAttribute("blue", 255), GetIntAttribute("alpha", 255)));
        }
        std::lock_guard lock(NameTableMutex());
        Font* previous = nullptr;
        if (gFonts.Exchange(GetAttribute("name"), font, previous) && previous && previous != font)
            gRetiredFonts.push_back(previous);
        // Only the first font that loads is duplicated as the default. Being an independent copy,
        // it survives a later replacement of that font's name.
        if (font && !gFonts.Get("")) gFonts.Set("", mLoader->DuplicateFont(font));
    }
    // Every start element, the root too, is one step of the loading bar.
    if (mLoader) mLoader->AdvanceLoadingProgress();
}

void FreeAllFonts(AssetLoader* loader) {
    loader = loader ? loader : GetAssetLoader();
    std::vector<Font*> fonts;
    {
        // The pointers are collected under the lock and deleted after it is released.
        std::lock_guard lock(NameTableMutex());
        for (auto& [name, font] : gFonts.TakeAll())
            if (font) fonts.push_back(font);
        fonts.insert(fonts.end(), gRetiredFonts.begin(), gRetiredFonts.end());
        gRetiredFonts.clear();
    }
    if (!loader) return;
    // Sorting puts equal pointers side by side for std::unique, so no font is deleted twice.
    std::sort(fonts.begin(), fonts.end());
    fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
    for (Font* font : fonts) loader->DeleteFont(font);
}
