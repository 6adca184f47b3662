/*
 * Gives a screen test a small game world of its own: a temporary folder, one profile, two gardens
 * with goods to buy, and a count of file writes. The constructor empties the global tables before
 * filling them, and the destructor undoes it all, so tests do not see each other's state. Tests
 * then load scripts, add screens to the manager and drive them with Update and Click. Widgets put
 * off for deletion wait in the application's list until DeleteDeferred is called.
 */
#include "ScreensFixture.h"

#include "widgets/Widget.h"

#include <unistd.h>

namespace {

// CountingWrite is a plain function with no fixture at hand, so it reaches the current fixture's
// counter through this pointer. Null means that nothing is counted.
int* gSaveCounter = nullptr;

// Counts the atomic writes of profiles.xml (the only file these tests write).
ssize_t CountingWrite(int fd, const void* data, size_t size) {
    // Counted once per call, however many partial writes the loop below needs.
    if (gSaveCounter) ++*gSaveCounter;
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, static_cast<const char*>(data) + done, size - done);
        if (n <= 0) return n;
        done += size_t(n);
    }
    return ssize_t(done);
}

void ClearTables() {
    {
        // The lock covers the script table alone and is released before the other tables are
        // cleared.
        std::lock_guard lock(NameTableMutex());
        gScripts.clear();
    }
    gGardenTypeDefs.Clear();
    gGardenDefs.Clear();
    gPlantDefs.Clear();
    gAnimalDefs.Clear();
    gDecorDefs.Clear();
    gPlayableGardens.clear();
    gImages.Clear();
    gInts.Clear();
    gDoubles.Clear();
    gStrings.Clear();
}

} // namespace

void ScreensTestApp::DeleteDeferred() {
    while (!mDeferred.empty()) {
        // The list is swapped out before deleting, because a widget's destructor may defer further
        // widgets. Those land in the emptied list and are taken by the next round.
        std::vector<Widget*> widgets;
        widgets.swap(mDeferred);
        for (Widget* widget : widgets) delete widget;
    }
}

ScreensTest::ScreensTest() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tess-screens-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string holds the real folder name
    // only after the call.
    if (mkdtemp(tmpl.data())) mFolder = tmpl;
    plat::SetGameFolder(mFolder.string());
    // A fixed seed makes the random choices repeat from run to run.
    plat::SharedRandom().Seed(4321);
    ClearTables();
    SetProfileHost(&mProfileHost);
    SetProfilesFolder((mFolder / "profiles").string());
    gProfiles.assign(kProfileSlots, Profile());
    gSelectedProfile = -1;
    { ProfileManager read; } // no file yet: the profiles count as read
    // Created before the counting function is installed, so a save made here does not appear in
    // Saves().
    CreateProfile("Ada");
    gSaveCounter = &mSaves;
    plat::SetAtomicWriteFunctionForTesting(CountingWrite);
    SetToolbarActionHandler(&mActions);

    gInts.Set("trash-distance", 40);
    gInts.Set("starting-cash", 300);
    gDoubles.Set("meter-opacity", 0.5);
    gDoubles.Set("meter-amplitude", 0.25);
    gDoubles.Set("meter-speed", 20);
    gStrings.Set("money_template_integer", "$%d");
    gStrings.Set("money_template_decimal", "$%.2f");
    gStrings.Set("item_price", "costs %s");
    gStrings.Set("notice_prefix", "* ");

    GardenTypeDef& type = gGardenTypeDefs.At("meadow");
    type.mName = "meadow";
    type.mCloseRect = {0, 800, 400, 600};
    type.mFarRect = {200, 600, 200, 300};
    type.mCloseScale = 1.0;
    type.mFarScale = 0.5;
    type.mLeft = 0;
    type.mRight = 800;
    for (const char* name : {"green", "blue"}) {
        GardenDef& garden = gGardenDefs.At(name);
        garden.mName = name;
        // The type is assigned by value, so its fields have to be complete before this loop.
        garden.mType = type;
        for (int i = 0; i < 3; ++i) {
            garden.mPlantThresholds[i] = 10;
            garden.mAnimalThresholds[i] = 5;
            garden.mDecorThresholds[i] = 5;
        }
        gPlayableGardens.push_back(name);
    }
    // Prices rise by 50 along the list, from 50 for rose to 250 for fern.
    int cost = 50;
    for (const char* name : {"rose", "tulip", "daisy", "lily", "fern"}) {
        DefinePlant("green", name, 5, cost);
        cost += 50;
    }
    DefinePlant("blue", "iris", 5, 50);
    DefineAnimal("green", "cat", 200, 5, 2);
    DefineDecor("green", "bench", 5, 100);
}

ScreensTest::~ScreensTest() {
    // Screens go first, while the tables, images and handlers they may use still exist.
    mManager.RemoveAllWidgets(true, false);
    mApp.DeleteDeferred();
    SetToolbarActionHandler(nullptr);
    plat::SetAtomicWriteFunctionForTesting(nullptr);
    gSaveCounter = nullptr;
    SetProfileHost(nullptr);
    SetProfilesFolder("");
    gProfiles.assign(kProfileSlots, Profile());
    gSelectedProfile = -1;
    ClearTables();
    // Deleted after ClearTables, so gImages never holds a pointer to a freed image.
    for (Image* image : mImages) delete image;
    plat::SetGameFolder("");
    std::error_code ec;
    // The error code form does not throw, which matters in a destructor.
    std::filesystem::remove_all(mFolder, ec);
}

Image* ScreensTest::MakeImage(const std::string& name, int w, int h, int cols) {
    auto* image = new Image(nullptr);
    image->Create(w, h);
    image->mCelCols = cols;
    // mImages owns the image, and the table merely borrows it under its name.
    mImages.push_back(image);
    gImages.Set(name, image);
    return image;
}

void ScreensTest::DefinePlant(const std::string& garden, const std::string& name, int size, int cost) {
    PlantDef& def = gPlantDefs.At(name);
    def.mName = name;
    def.mImage = MakeImage(name, 40, 60);
    def.mBase = {10, 30, 50, 60};
    def.mSize = size;
    def.mCost = cost;
    def.mScale = true;
    gGardenDefs.At(garden).mPlants.push_back(name);
}

void ScreensTest::DefineAnimal(const std::string& garden, const std::string& name, int cost, int size, int limit) {
    AnimalDef& def = gAnimalDefs.At(name);
    def.mName = name;
    def.mPrefix = name;
    def.mParts = {"body"};
    def.mCost = cost;
    def.mSize = size;
    def.mLimit = limit;
    def.mScale = 1.0;
    def.mX = 100;
    def.mY = 450;
    def.mZ = 450;
    // The image name joins the prefix and the part, as in "cat_body".
    MakeImage(name + "_body", 30, 20);
    gGardenDefs.At(garden).mAnimals.push_back(name);
}

void ScreensTest::DefineDecor(const std::string& garden, const std::string& name, int size, int cost) {
    DecorDef& def = gDecorDefs.At(name);
    def.mName = name;
    def.mSize = size;
    def.mCost = cost;
    // State 0 stays without pictures, and state 1 gets a single one.
    def.mStates.resize(2);
    def.mStates[1].push_back({MakeImage(name + "_new", 30, 30), 10, 10, 400});
    gGardenDefs.At(garden).mDecor.push_back(name);
}

void ScreensTest::LoadScripts(const std::string& body) {
    std::filesystem::create_directories(mFolder / "properties");
    std::ofstream(mFolder / "properties" / "animations.xml", std::ios::binary)
        << "<animations>" << body << "</animations>";
    AnimationStats stats(false);
    // A failed assertion leaves only this function, so a calling constructor carries on.
    ASSERT_EQ(stats.GetResult(), ParseResult::Read);
}

void ScreensTest::Update(int n) {
    for (int i = 0; i < n; ++i) {
        mManager.UpdateFrame();
        mManager.UpdateFrameF(1.0f);
        // Run after each frame, so a widget removed in one frame is gone before the next.
        mApp.DeleteDeferred();
    }
}

void ScreensTest::Click(int x, int y) {
    mManager.MouseMove(x, y);
    mManager.MouseDown(x, y, 1);
    mManager.MouseUp(x, y, 1);
}
