/*
 * Builds a decor's look from the pieces defined for its level and swaps one look for the next on
 * an upgrade. The pieces are separate widgets found again by numbered ids, so creating and fading
 * them must use the same numbering. The free functions at the end decide whether a purchase is
 * allowed, from the garden's bought decor and the current profile's money.
 */
#include "garden/Decor.h"

#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/ProfileManager.h"
#include "garden/Garden.h"

#include <string>

namespace {
int CurrentMoney() {
    const ProfileState* profile = GetCurrentProfile();
    return profile ? profile->money : 0;
}

// Ids count from 1: the piece at index 0 is "object1".
std::string PieceId(size_t n) { return "object" + std::to_string(n); }
} // namespace

Decor::Decor(const std::string& name, int level)
    : GardenItem(gDecorDefs.At(name).mCost), mDef(&gDecorDefs.At(name)), mLevel(level) {
    SetVisible(false);
}

void Decor::AddedToManager(WidgetManager* manager) {
    GardenItem::AddedToManager(manager);
    if (mGarden) SetCurrentLayer(mGarden);
    CreatePieces(1.0);
    if (mLevel > 0) {
        BeginMove();
        EndMove();
    }
}

void Decor::CreatePieces(double opacity) {
    // A level outside the defined states, such as -1, simply has no pieces.
    if (mLevel < 0 || mLevel >= static_cast<int>(mDef->mStates.size())) return;
    const std::vector<PlacedImage>& pieces = mDef->mStates[mLevel];
    for (size_t i = 0; i < pieces.size(); ++i) {
        const PlacedImage& piece = pieces[i];
        auto* widget = new DynamicWidget(piece.mX, piece.mY, piece.mImage, opacity);
        widget->mFlagsMod.mAddFlags |= WIDGETFLAGS_CACHED_BLIT;
        widget->mZOrder = piece.mZ;
        RegisterWidget(PieceId(i + 1), widget);
    }
}

void Decor::NotifyAdded() {
    GardenItem::NotifyAdded();
    if (mGarden) mGarden->AddDecorSpace(mDef->mSize);
}

void Decor::NotifyRemoved() {
    // Takes back exactly what NotifyAdded counted, so the garden's total stays balanced.
    if (mGarden) mGarden->AddDecorSpace(-mDef->mSize);
}

bool Decor::Upgrade() {
    // No look defined for the next level: nothing to buy.
    if (mLevel + 1 >= static_cast<int>(mDef->mStates.size())) return false;
    // Animals are told while mLevel is still the old one, so HasBoughtDecor does not yet report
    // this purchase to them.
    if (mGarden) mGarden->NotifyAnimals(mDef);
    // The old pieces must be looked up and faded before CreatePieces runs, because the new pieces
    // are registered under the same ids.
    if (mLevel >= 0) {
        const size_t count = mDef->mStates[mLevel].size();
        for (size_t n = 1; n <= count; ++n)
            if (DynamicWidget* piece = FindScriptWidget(PieceId(n))) piece->FadeTo(0, 0.01, true);
    }
    ++mLevel;
    // The new pieces start fully transparent and are then faded in.
    CreatePieces(0);
    const size_t count = mDef->mStates[mLevel].size();
    for (size_t n = 1; n <= count; ++n)
        if (DynamicWidget* piece = FindScriptWidget(PieceId(n))) piece->FadeTo(1, 0.01, false);
    BeginMove();
    EndMove();
    const std::string upgrade = mDef->mName + "_upgrade";
    if (AnimationExists(upgrade)) {
        auto* animation = new AnimationWidget(upgrade, 0, 0);
        if (mGarden) animation->SetCurrentLayer(mGarden);
        RegisterWidget("upgrade", animation);
    }
    PlayNextScriptByName("introduce_decor");
    return true;
}

void Decor::PlayOwnScript() { PlayNextScriptByName(mDef->mName); }

std::vector<std::string> Decor::GetPurchaseProblems(Garden* garden, bool ignoreCost) {
    // A decor that already sits in a widget manager is not checked against the money.
    return GetDecorPurchaseProblems(mDef, garden, ignoreCost || mWidgetManager != nullptr);
}

DecorPurchaseCheck CheckDecorPurchase(const DecorDef* def, Garden* garden) {
    DecorPurchaseCheck check;
    check.notYetBought = !(garden && garden->HasBoughtDecor(def->mName));
    // Without a profile the money counts as 0, so only a decor costing nothing is affordable.
    check.canAfford = CurrentMoney() >= def->mCost;
    return check;
}

std::vector<std::string> GetDecorPurchaseProblems(const DecorDef* def, Garden* garden, bool ignoreCost) {
    const DecorPurchaseCheck check = CheckDecorPurchase(def, garden);
    // Reported before the cost and not lifted by ignoreCost; at most one problem is returned.
    if (!check.notYetBought) return {"duplicate_decor"};
    if (!check.canAfford && !ignoreCost) return {"cannot_afford_decor"};
    return {};
}
