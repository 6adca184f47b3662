// The name rule, the name entry over the title screen and the player
// selection's slots.
#include "FrontEndFixture.h"

#include "screens/ConfirmDeleteMenu.h"
#include "screens/EnterNameMenu.h"
#include "screens/MyTitleScreen.h"
#include "screens/NameRule.h"
#include "screens/PlayerSelectMenu.h"
#include "screens/ProfileNameWidget.h"
#include "widgets/ButtonWidget.h"
#include "widgets/EditWidget.h"

#include <sys/stat.h>

namespace {

// A letter may come anywhere, a space just after some text. The limit is checked against the text
// so far: nine letters still take a tenth, ten refuse the next. Digits, hyphens, control
// characters and the accented byte 233 are refused.
TEST(NameRule, LettersAndInnerSpacesUpToTenCharacters) {
    struct {
        std::string soFar;
        char ch;
        bool allowed;
    } cases[] = {
        {"", 'a', true},         {"", 'Z', true},        {"", ' ', false},       {"Ann", ' ', true},
        {"Ann", '1', false},     {"Ann", '-', false},    {"Ann", char(233), false}, {"Ann Bo", 'b', true},
        {"Abcdefghij", 'x', false}, {"Abcdefghi", 'x', true}, {"Ann", '\b', false},  {"Ann", '\r', false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNameCharAllowed(c.soFar, c.ch), c.allowed) << c.soFar << "+" << int(c.ch);
}

using NameEntry = FrontEndTest;

TEST_F(NameEntry, PlayWithoutAPlayerAsksForANameAndStartsTheGameOnceItIsGiven) {
    auto* title = new MyTitleScreen();
    mApp.AddDialog(title);
    // The play button is fetched only after loading is reported complete, and the test stops here
    // if it is not there, since the next line uses its id.
    title->NotifyLoadingComplete();
    ASSERT_NE(title->mPlayButton, nullptr);
    title->ButtonDepress(title->mPlayButton->mId);
    auto* entry = FindOpen<EnterNameMenu>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, entry->mEdit);

    // Enter on an empty field does nothing.
    entry->mEdit->KeyDown(13);
    EXPECT_TRUE(IsOpen(entry));
    EXPECT_TRUE(IsOpen(title));

    // Digits, a leading space and the eleventh letter are refused.
    for (char ch : std::string(" Ann1 Bo9nnyxyzw")) entry->mEdit->KeyChar(ch);
    // Of the typed text the leading space, the 1 and the 9 are dropped, which leaves Ann, a space
    // and Bonnyx. That makes ten characters, so the final y, z and w are refused.
    EXPECT_EQ(entry->mEdit->mText, "Ann Bonnyx");

    entry->mEdit->KeyDown(13);
    // One Enter does the whole step: it closes the entry and the title, stores the name in the
    // first slot and selects that slot.
    EXPECT_FALSE(IsOpen(entry));
    EXPECT_FALSE(IsOpen(title));
    EXPECT_EQ(gProfiles[0].name, "Ann Bonnyx");
    EXPECT_EQ(gSelectedProfile, 0);
    EXPECT_EQ(mApp.mPlayerName, "Ann Bonnyx");
    EXPECT_TRUE(std::filesystem::exists(GetProfilesFilePath()));
}

TEST_F(NameEntry, TheOkButtonNeedsANameAndAKnownPlayerSkipsTheEntry) {
    auto* title = new MyTitleScreen();
    mApp.AddDialog(title);
    // The entry is opened directly with the title it belongs to, so this test does not depend on
    // the play button.
    auto* entry = new EnterNameMenu(title);
    mApp.AddDialog(entry);
    entry->ButtonDepress(entry->mOkButton->mId);
    EXPECT_TRUE(IsOpen(entry));
    entry->mEdit->KeyChar('C');
    entry->ButtonDepress(entry->mOkButton->mId);
    EXPECT_FALSE(IsOpen(entry));
    EXPECT_EQ(gProfiles[0].name, "C");

    // A player known from the profiles goes straight into the game.
    auto* second = new MyTitleScreen();
    mApp.AddDialog(second);
    second->NotifyLoadingComplete();
    second->ButtonDepress(second->mPlayButton->mId);
    EXPECT_FALSE(IsOpen(second));
    EXPECT_EQ(FindOpen<EnterNameMenu>(), nullptr);
}

class PlayerSelect : public FrontEndTest {
protected:
    PlayerSelectMenu* Open() {
        auto* menu = new PlayerSelectMenu();
        ShowMenu(menu);
        return menu;
    }
    void Press(PlayerSelectMenu* menu, int slot) { menu->ButtonDepress(menu->mSlots[size_t(slot)]->mId); }
    // The characters go straight to the slot's widget and not through the focus, so tests check
    // the focus on its own.
    void Type(PlayerSelectMenu* menu, int slot, const std::string& text) {
        for (char ch : text) menu->mSlots[size_t(slot)]->KeyChar(ch);
    }
    // Both this check and ButtonsHidden want all three buttons to agree. A mixed state fails both,
    // which is why one is not written as the opposite of the other.
    static bool ButtonsShown(PlayerSelectMenu* menu) {
        return menu->mCancelButton->mVisible && menu->mDeleteButton->mVisible && menu->mPlayButton->mVisible;
    }
    static bool ButtonsHidden(PlayerSelectMenu* menu) {
        return !menu->mCancelButton->mVisible && !menu->mDeleteButton->mVisible && !menu->mPlayButton->mVisible;
    }
};

TEST_F(PlayerSelect, NamingAnEmptySlotCreatesAndSelectsThePlayer) {
    PlayerSelectMenu* menu = Open();
    EXPECT_EQ(menu->mSelected, -1);
    EXPECT_TRUE(ButtonsHidden(menu));
    EXPECT_EQ(menu->mSlots[2]->mLabel, "- empty -");

    Press(menu, 2);
    ProfileNameWidget* slot = menu->mSlots[2];
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, slot);
    EXPECT_TRUE(menu->mOkButtons[2]->mVisible);
    EXPECT_EQ(slot->mLabel, "Type a name");
    // A slot being typed into uses its pressed picture for the normal state too, so it looks held
    // down. Leaving the slot has to make the two differ again.
    EXPECT_EQ(slot->mUpImage, slot->mDownImage);

    // Backspace in the empty slot keeps the prompt.
    slot->KeyChar(8);
    EXPECT_TRUE(slot->mEmpty);
    EXPECT_EQ(slot->mLabel, "Type a name");

    Type(menu, 2, "1Bo b");
    // The 1 is refused, which leaves "Bo b". Two backspaces (8) take the b and then the space, and
    // Enter (13) accepts "Bo".
    EXPECT_EQ(slot->mLabel, "Bo b");
    slot->KeyChar(8);
    slot->KeyChar(8);
    EXPECT_EQ(slot->mLabel, "Bo");
    slot->KeyChar(13);
    EXPECT_FALSE(menu->mOkButtons[2]->mVisible);
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, menu);
    EXPECT_EQ(gProfiles[2].name, "Bo");
    EXPECT_EQ(gSelectedProfile, 2);
    EXPECT_EQ(mApp.mPlayerName, "Bo");
    EXPECT_TRUE(ButtonsShown(menu));

    // Pressing the selected slot again changes nothing.
    Press(menu, 2);
    EXPECT_EQ(menu->mSelected, 2);
    EXPECT_EQ(gProfiles[2].name, "Bo");
    EXPECT_TRUE(ButtonsShown(menu));
}

TEST_F(PlayerSelect, AnEmptySlotLeftWithoutTypingStaysEmptyAndUnselected) {
    gProfiles[4].name = "Cy";
    gProfiles[4].state.money = 77;
    SelectProfile(4);
    PlayerSelectMenu* menu = Open();
    EXPECT_EQ(menu->mSelected, 4);
    EXPECT_TRUE(ButtonsShown(menu));

    Press(menu, 6);
    EXPECT_TRUE(ButtonsHidden(menu));
    // Moving to an empty slot already deselects the old player, before a name is typed. Nothing of
    // that player may be lost, so slot 4 is pressed again below and its money compared.
    EXPECT_EQ(gSelectedProfile, -1);
    Press(menu, 4);
    ProfileNameWidget* left = menu->mSlots[6];
    EXPECT_TRUE(left->mEmpty);
    EXPECT_EQ(left->mLabel, "- empty -");
    EXPECT_NE(left->mUpImage, left->mDownImage);
    EXPECT_FALSE(menu->mOkButtons[6]->mVisible);
    EXPECT_EQ(menu->mSelected, 4);
    EXPECT_EQ(gSelectedProfile, 4);
    EXPECT_EQ(mApp.mPlayerName, "Cy");
    // Coming back to a named player keeps that player's progress.
    EXPECT_EQ(gProfiles[4].state.money, 77);
    EXPECT_TRUE(gProfiles[6].name.empty());
}

TEST_F(PlayerSelect, DeletingWipesTheSelectedPlayerAndNeverFollowsALink) {
    gProfiles[1].name = "Di";
    gProfiles[1].state.money = 500;
    SelectProfile(1);
    mApp.mPlayerName = "Di";
    // The folder path is joined to file names without a separator, so it has to end in one.
    std::string folder = GetProfileFolder(1);
    std::ofstream(folder + "wallpaper.bmp") << "x";
    // Another account's files, linked from inside the slot's folder.
    TempFolder outside;
    std::ofstream(outside.Path() + "/keep") << "y";
    // Clearing the slot's folder must remove the link itself and not go through it. If it did, the
    // file called keep would be gone at the end.
    std::filesystem::create_directory_symlink(outside.Path(), folder + "link");

    PlayerSelectMenu* menu = Open();
    // The delete button just opens the question, with the player screen still open below it. The
    // wiping happens in Confirm, so everything checked after that call is its work.
    menu->ButtonDepress(menu->mDeleteButton->mId);
    auto* confirm = FindOpen<ConfirmDeleteMenu>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->mText, "Delete Di?");
    EXPECT_TRUE(IsOpen(menu));
    confirm->Confirm();
    EXPECT_FALSE(IsOpen(confirm));

    EXPECT_TRUE(gProfiles[1].name.empty());
    EXPECT_EQ(gProfiles[1].state.money, 0);
    EXPECT_EQ(gSelectedProfile, -1);
    EXPECT_EQ(menu->mSelected, -1);
    EXPECT_EQ(mApp.mPlayerName, "");
    EXPECT_TRUE(ButtonsHidden(menu));
    EXPECT_TRUE(menu->mSlots[1]->mEmpty);
    EXPECT_EQ(menu->mSlots[1]->mLabel, "- empty -");
    EXPECT_FALSE(std::filesystem::exists(folder + "wallpaper.bmp"));
    EXPECT_TRUE(std::filesystem::exists(outside.Path() + "/keep"));
}

TEST_F(PlayerSelect, CancelAndPlayLeaveTheScreen) {
    gProfiles[0].name = "Ed";
    SelectProfile(0);
    // A player is selected beforehand because the buttons are shown just for a selected one. The
    // first round presses cancel, the second play, each on a newly opened screen.
    for (bool play : {false, true}) {
        PlayerSelectMenu* menu = Open();
        menu->ButtonDepress(play ? menu->mPlayButton->mId : menu->mCancelButton->mId);
        EXPECT_FALSE(IsOpen(menu)) << play;
    }
}

} // namespace

namespace {

using ScreensaverTitle = FrontEndTest;

TEST_F(ScreensaverTitle, ShowsTheGardenScreenOnlyForAPlayerWithThatGarden) {
    mApp.mScreensaverMode = true;
    gProfiles[0].name = "Ann";
    // The chosen garden is not among the player's gardens, so the title has nothing to go on to
    // and stays open. It makes no play button in this mode.
    gProfiles[0].state.screensaverGarden = "nowhere";
    SelectProfile(0);
    auto* title = new MyTitleScreen();
    mApp.AddDialog(title);
    title->NotifyLoadingComplete();
    EXPECT_TRUE(IsOpen(title));
    EXPECT_EQ(title->mPlayButton, nullptr);

    // Now the garden exists and is unlocked. A second title is needed because the first was told
    // about the end of loading before this change.
    gProfiles[0].state.gardens["cottage"].unlocked = true;
    gProfiles[0].state.screensaverGarden = "cottage";
    auto* second = new MyTitleScreen();
    mApp.AddDialog(second);
    second->NotifyLoadingComplete();
    EXPECT_FALSE(IsOpen(second));
    EXPECT_EQ(mApp.mOpenMenus.size(), 2u); // the first title and the garden screen
    mApp.mScreensaverMode = false;
}

} // namespace
