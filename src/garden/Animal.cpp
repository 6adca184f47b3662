/*
 * Builds an animal from its definition as hidden, centred part pictures with the first one shown,
 * and leaves the rest to scripts. Entering and leaving the garden add and subtract the same size,
 * which keeps the space total balanced. The purchase checks at the end also work from a bare
 * definition, so they can run before an animal is made.
 */
#include "garden/Animal.h"

#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "display/Image.h"
#include "garden/Garden.h"

namespace {
int CurrentMoney() {
    const ProfileState* profile = GetCurrentProfile();
    return profile ? profile->money : 0;
}
} // namespace

Animal::Animal(const std::string& name) : GardenItem(gAnimalDefs.At(name).mCost), mDef(&gAnimalDefs.At(name)) {
    mSelf = new DynamicWidget(0, 0, nullptr, 1.0);
    mSelf->mClip = false;
    RegisterWidget("self", mSelf);
    SetCurrentLayer(mSelf);
    mZOrder = mDef->mZ;
    for (const std::string& part : mDef->mParts) {
        Image* image = gImages.Get(mDef->mPrefix + "_" + part);
        const int w = image ? image->GetCelWidth() : 0;
        const int h = image ? image->GetCelHeight() : 0;
        // Half the cel size is taken off so that the parts share one centre: a 40 x 30 cel sits at
        // (-20, -15).
        auto* widget = new DynamicWidget(-w / 2, -h / 2, image, 1.0);
        if (mDef->mFlip) widget->Flip(false);
        widget->SetVisible(false);
        RegisterWidget(part, widget);
        mParts.push_back(widget);
    }
    // A definition without parts (an unknown name) stands with an empty
    // body and shows nothing.
    if (!mParts.empty()) {
        SetStringVariable("object", mDef->mParts.front());
        mObject = mParts.front();
        mObject->SetVisible(true);
    }
    const int objectWidth = mObject ? mObject->mWidth : 0;
    const int objectHeight = mObject ? mObject->mHeight : 0;
    // Adding the half size back puts the first part's top left corner at the definition's
    // position: with mX 100 and a width of 40 the body is at 120 and the picture starts at 100.
    Move(objectWidth / 2 + mDef->mX, objectHeight / 2 + mDef->mY);
}

void Animal::AddedToManager(WidgetManager* manager) {
    GardenItem::AddedToManager(manager);
    BeginMove();
    EndMove();
}

void Animal::NotifyAdded() {
    GardenItem::NotifyAdded();
    if (mGarden) mGarden->AddAnimalSpace(mDef->mSize);
}

void Animal::NotifyRemoved() {
    if (mGarden) mGarden->AddAnimalSpace(-mDef->mSize);
}

void Animal::UpdateDuplicates() {
    // The count includes this animal, so 3 of a kind give 2 duplicates; without a garden the
    // result is 0.
    SetIntVariable("duplicates", (mGarden ? mGarden->CountAnimals(mDef->mName) : 1) - 1);
    StartScriptByName(mDef->mName);
}

void Animal::Introduce() {
    SetIntVariable("introduced", 1);
    const std::string own = "introduce_" + mDef->mName;
    if (AnimationExists(own)) PlayNextScriptByName(own);
    else PlayNextScriptByName("introduce_animal");
}

void Animal::StartSelling() {
    mSelling = true;
    for (DynamicWidget* part : mParts) part->FadeTo(0, 0.02, true);
    // Out of the saved garden before the sale's refund is booked.
    if (mGarden) mGarden->OnItemRemoved(this);
    StartScriptByName("sell_animal");
}

std::vector<std::string> Animal::GetPurchaseProblems(Garden* garden, bool ignoreCost) {
    // An animal that already has a manager is not held to its price again, but the limit still
    // applies.
    return GetAnimalPurchaseProblems(mDef, garden, ignoreCost || mWidgetManager != nullptr);
}

bool Animal::HandleCustomTag(std::string& tag) {
    // With an "id" the tag is not meant for the animal itself and is left untouched. A handled tag
    // is emptied, and the return value is false either way.
    if (tag == "set-z" && !HasAttribute("id")) {
        mZOrder = GetIntAttribute("value");
        if (mParent) mParent->SortChildrenByZOrder();
        tag.clear();
    }
    return false;
}

AnimalPurchaseCheck CheckAnimalPurchase(const AnimalDef* def, Garden* garden) {
    AnimalPurchaseCheck check;
    // With a limit of 2, one animal in the garden allows another and two do not. No garden counts
    // as none owned, and no profile as no money.
    check.belowLimit = (garden ? garden->CountAnimals(def->mName) : 0) < def->mLimit;
    check.canAfford = CurrentMoney() >= def->mCost;
    return check;
}

std::vector<std::string> GetAnimalPurchaseProblems(const AnimalDef* def, Garden* garden, bool ignoreCost) {
    const AnimalPurchaseCheck check = CheckAnimalPurchase(def, garden);
    // At most one problem is returned, the limit before the price.
    if (!check.belowLimit) return {"duplicate_animal"};
    if (!check.canAfford && !ignoreCost) return {"cannot_afford_animal"};
    return {};
}
