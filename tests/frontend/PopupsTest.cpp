// Options, credits, help paging, the garden chooser and the Box Mode notice.
#include "GardenScreenFixture.h"

#include "anim/AnimationWidget.h"
#include "screens/BoxmodeDisabledMenu.h"
#include "screens/CreditsMenu.h"
#include "screens/HelpMenu.h"
#include "screens/NewTrophyMenu.h"
#include "screens/OptionsMenu.h"
#include "screens/SelectGardenMenu.h"
#include "screens/UnlockedGardenMenu.h"
#include "garden/ToolbarButton.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/NoticeMenu.h"
#include "widgets/Slider.h"

#include <fstream>
#include <iterator>

namespace {

using Options = FrontEndTest;

// The dialog must show the stored values as soon as it exists, so the settings are put in place
// before it is built. The test then drives its handlers directly, writes the settings, blanks the
// volumes in memory and reads them back.
TEST_F(Options, ControlsStartFromTheSettingsAndAreKeptAcrossARestart) {
    mApp.mMusicVolume = 0.4;
    mApp.mSfxVolume = 0.6;
    mApp.mWindowed = true;
    mApp.SetCustomCursorsEnabled(false);
    auto* options = new OptionsMenu(false);
    mApp.AddDialog(options);
    EXPECT_DOUBLE_EQ(options->mMusicSlider->mValue, 0.4);
    EXPECT_DOUBLE_EQ(options->mSoundSlider->mValue, 0.6);
    EXPECT_FALSE(options->mFullScreenCheckbox->IsChecked());
    EXPECT_FALSE(options->mCursorsCheckbox->IsChecked());
    // From the garden: one centred button.
    EXPECT_EQ(options->mMainMenuButton, nullptr);
    // Both centres are computed with whole-number halves and compared with each other, so the
    // check holds whatever the widths of the dialog and the button are.
    EXPECT_EQ(options->mCloseButton->mX + options->mCloseButton->mWidth / 2, options->mWidth / 2);

    // The handler tells the two sliders apart by the id it is given. A volume takes effect at
    // once, unlike the cursor box below, which waits for the dialog to close.
    options->SliderValueChanged(options->mMusicSlider->mId, 0.25);
    options->SliderValueChanged(options->mSoundSlider->mId, 0.75);
    EXPECT_DOUBLE_EQ(mApp.GetMusicVolume(), 0.25);
    EXPECT_DOUBLE_EQ(mApp.GetSfxVolume(), 0.75);
    // The cursor box only changes the box until the dialog is left.
    options->mCursorsCheckbox->SetChecked(true, true);
    EXPECT_FALSE(mApp.mCustomCursorsEnabled);
    // Leaving through the close button is the step that carries the cursor box over to the
    // application.
    options->ButtonDepress(options->mCloseButton->mId);
    EXPECT_TRUE(mApp.mCustomCursorsEnabled);
    EXPECT_FALSE(IsOpen(options));

    mApp.WriteSettings();
    int music = 0, sound = 0, cursors = 0;
    // The store is read directly under root plus key, past the application, to see what was really
    // written there.
    const std::string key = mApp.mRegistryRoot + mApp.mRegistryKey;
    // The reads are asserted, so a missing value ends the test here instead of leaving the
    // starting 0 to be compared.
    ASSERT_TRUE(mApp.mStore->ReadInteger(key, "MusicVolume", music));
    ASSERT_TRUE(mApp.mStore->ReadInteger(key, "SfxVolume", sound));
    ASSERT_TRUE(mApp.mStore->ReadInteger(key, "CustomCursors", cursors));
    // Volumes are stored as whole percentages: 0.25 becomes 25 on writing and 0.25 again on
    // reading.
    EXPECT_EQ(music, 25);
    EXPECT_EQ(sound, 75);
    EXPECT_EQ(cursors, 1);
    // The next start reads them back.
    mApp.mMusicVolume = mApp.mSfxVolume = 0;
    // Both volumes were just zeroed, so the values compared below can only come from the store.
    mApp.ReadSettings();
    EXPECT_DOUBLE_EQ(mApp.mMusicVolume, 0.25);
    EXPECT_DOUBLE_EQ(mApp.mSfxVolume, 0.75);
}

// The constructor argument decides about the main menu button: true gives the dialog one, while
// false in the test above leaves the pointer null.
TEST_F(Options, FromThePuzzleTwoButtonsAndFullScreenOnlyKeepsTheBoxChecked) {
    mApp.mWindowed = false;
    mApp.mForceFullScreen = true;
    auto* options = new OptionsMenu(true);
    mApp.AddDialog(options);
    ASSERT_NE(options->mMainMenuButton, nullptr);
    // Centres are compared instead of left edges, so buttons of different widths would still have
    // to stand 200 pixels apart, with the main menu button on the right.
    int close = options->mCloseButton->mX + options->mCloseButton->mWidth / 2;
    int main = options->mMainMenuButton->mX + options->mMainMenuButton->mWidth / 2;
    EXPECT_EQ(main - close, 200);
    EXPECT_TRUE(options->mFullScreenCheckbox->IsChecked());
    // The dialog undoes this change within the call: the box is checked again right afterwards,
    // and a notice is open to tell the player.
    options->mFullScreenCheckbox->SetChecked(false, true);
    EXPECT_TRUE(options->mFullScreenCheckbox->IsChecked());
    EXPECT_NE(FindOpen<NoticeMenu>(), nullptr);
}

using Credits = FrontEndTest;

// Both buttons in the script are back buttons, but the menu remembers the later one in
// mBackButton. Pressing the earlier one must leave the credits open.
TEST_F(Credits, TheScriptGetsTimeAndVersionAndOnlyItsLastBackButtonActs) {
    LoadScripts(R"(<animation name="credits">
        <back-button x="100" y="500" text="Back"/>
        <back-button x="400" y="500" text="Back"/>
        <persist/>
      </animation>)");
    gProfiles[0].name = "Ann";
    gProfiles[0].state.playTime.hours = 3;
    gProfiles[0].state.playTime.minutes = 7;
    // The profile is filled and selected before the menu is built, because the variables are
    // expected to be ready before the dialog is even added.
    SelectProfile(0);
    mApp.mVersion = "v1.1";
    auto* credits = new CreditsMenu();
    EXPECT_EQ(credits->GetVariable("time"), "3 h 7 min");
    EXPECT_EQ(credits->GetVariable("version"), "v1.1");
    mApp.AddDialog(credits);
    ASSERT_NE(credits->mBackButton, nullptr);
    // The x in the script is the button's centre: the second button was placed at 400, and that is
    // where its middle has to be.
    EXPECT_EQ(credits->mBackButton->mX + credits->mBackButton->mWidth / 2, 400);
    int first = -1;
    // This looks for the other button's id. The -1 stays if there is no such button, and the
    // assertion below then stops the test before a meaningless press.
    for (Widget* w : credits->mWidgets)
        if (auto* b = dynamic_cast<ButtonWidget*>(w); b && b != credits->mBackButton) first = b->mId;
    ASSERT_NE(first, -1);
    credits->ButtonDepress(first);
    EXPECT_TRUE(IsOpen(credits));
    credits->ButtonDepress(credits->mBackButton->mId);
    EXPECT_FALSE(IsOpen(credits));
}

// Holds a small two-page help script. The entry script makes a layer called page, waits for the
// popup to arrive and loads the first page. Each page clears that layer before filling it, so
// turning a page takes the old page's widgets away.
class Help : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadScripts(R"(
          <animation name="help_test">
            <add id="page" image="" x="0" y="0"/>
            <wait-for-popup/>
            <define reached="1"/>
            <load animation="help_test_1"/>
          </animation>
          <animation name="help_test_1">
            <clear-layer id="page"/>
            <set-layer id="page"/>
            <define shown="1"/>
            <add-button id="next" type="Button" text="help_next" x="300" y="250" launch="help_test_2"/>
            <do action="nothing"/>
            <persist/>
          </animation>
          <animation name="help_test_2">
            <clear-layer id="page"/>
            <set-layer id="page"/>
            <define shown="2"/>
            <add-button id="close" type="Button" text="help_close" x="300" y="250" action="close"/>
            <persist/>
          </animation>)");
    }
    // Uses find so that asking for a missing button does not add an empty entry to the map. The
    // result points into the menu's own map, so look it up again after a page change.
    ScriptButton* Button(HelpMenu* help, const std::string& id) {
        auto it = help->mButtonsById.find(id);
        return it == help->mButtonsById.end() ? nullptr : &it->second;
    }
};

// Follows the script through its variables: reached is set only behind the wait, and shown holds
// the number of the page that ran last.
TEST_F(Help, TheFirstPageWaitsForTheSlideAndButtonsPageAndClose) {
    auto* help = new HelpMenu("help_test");
    ShowMenu(help);
    EXPECT_FALSE(help->mArrived);
    EXPECT_EQ(help->GetVariable("reached"), "");
    // The loop stops after 400 updates, so a menu that never arrives fails the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 400 && !help->mArrived; ++i) Update();
    ASSERT_TRUE(help->mArrived);
    EXPECT_EQ(help->GetVariable("reached"), "1");
    EXPECT_EQ(help->GetVariable("shown"), "1");
    EXPECT_TRUE(IsOpen(help)); // "do" with another word than close does nothing
    ScriptButton* next = Button(help, "next");
    ASSERT_NE(next, nullptr);
    // The press runs the next page's script within the call, so shown is already 2 without another
    // update.
    help->ButtonPress(next->widget->mId);
    EXPECT_EQ(help->GetVariable("shown"), "2");
    EXPECT_EQ(Button(help, "next"), nullptr); // the old page's button left the maps
    // A fresh lookup is needed: next pointed at an entry that went with the first page.
    ScriptButton* close = Button(help, "close");
    ASSERT_NE(close, nullptr);
    help->ButtonPress(close->widget->mId);
    EXPECT_FALSE(IsOpen(help));
}

// Both pages define a next button with the same id, text, place, launch and hover. When the mouse
// rests on the old one, the menu must keep that widget and drop the new one.
TEST_F(Help, AHoveredNextButtonRecreatedInPlaceIsKept) {
    LoadScripts(R"(
      <animation name="twin_help">
        <add id="layer" image="" x="0" y="0"/>
        <load animation="twin_help_1"/>
      </animation>
      <animation name="twin_help_1">
        <clear-layer id="layer"/>
        <set-layer id="layer"/>
        <add-button id="next" type="Button" text="help_next" x="300" y="250" launch="twin_help_2" hover="twin_hover"/>
        <persist/>
      </animation>
      <animation name="twin_help_2">
        <clear-layer id="layer"/>
        <set-layer id="layer"/>
        <define shown="2"/>
        <add-button id="next" type="Button" text="help_next" x="300" y="250" launch="twin_help_2" hover="twin_hover"/>
        <persist/>
      </animation>
      <animation name="twin_hover">
        <pause time="1"/>
      </animation>)");
    auto* help = new HelpMenu("twin_help");
    // Without a slide there is no arrival to wait for, and this script has no wait either, so the
    // button exists right after ShowMenu.
    help->mSlideSpeed = 0;
    ShowMenu(help);
    ScriptButton* next = Button(help, "next");
    ASSERT_NE(next, nullptr);
    // The widget pointer is kept apart from the map entry, because the page change may rewrite the
    // entry and the test asks whether the widget is still the same.
    ToolbarButton* widget = next->widget;
    widget->mIsOver = true; // the mouse rests on it
    help->ButtonPress(widget->mId);
    EXPECT_EQ(help->GetVariable("shown"), "2");
    ASSERT_NE(Button(help, "next"), nullptr);
    EXPECT_EQ(Button(help, "next")->widget, widget);
    EXPECT_EQ(help->mButtonsByWidgetId.size(), 1u); // the new twin went
    EXPECT_EQ(widget->mParent, help->mButtonsById["next"].widget->mParent);
}

// If the menu has already arrived, the script has to run past its wait. Waiting for a second
// arrival would leave reached empty.
TEST_F(Help, WaitForPopupAfterTheSlideGoesStraightOn) {
    auto* help = new HelpMenu("help_test");
    help->mArrived = true;
    help->mSlideSpeed = 0; // no slide: it rests at once
    ShowMenu(help);
    help->EnableMouse();
    EXPECT_EQ(help->GetVariable("reached"), "1");
}

using Chooser = GardenScreenTest;

// Four gardens are made and the first two are unlocked, so index 2 is the first locked one.
TEST_F(Chooser, UnlockedGardensChooseLockedOnesArePadlockedAndTheSparkleShowsOnce) {
    TestScreen* screen = MakeScreen(4, 2);
    // The flag has to be set before the chooser is built. The chooser makes one animation for it,
    // clears the flag and saves the profiles.
    gProfiles[0].state.gardens["g1"].recentlyUnlocked = true;
    auto* chooser = new SelectGardenMenu(screen);
    ShowMenu(chooser);
    ASSERT_EQ(chooser->mButtons.size(), 4u);
    EXPECT_EQ(chooser->mSelected, 0);
    EXPECT_TRUE(chooser->mButtons[0]->mDisabled); // the garden shown
    EXPECT_FALSE(chooser->mButtons[1]->mDisabled);
    EXPECT_TRUE(chooser->mButtons[2]->mDisabled); // locked
    EXPECT_EQ(chooser->mUnlockedAnimations.size(), 1u);
    EXPECT_FALSE(gProfiles[0].state.gardens["g1"].recentlyUnlocked);
    // The temporary stream lives until the end of the full expression, so its buffer is still
    // valid while the iterators read the file.
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(std::ifstream(GetProfilesFilePath()).rdbuf()), {}).find("g1"),
              std::string::npos);

    // Choosing moves the disabled state along: the garden being shown cannot be chosen again, and
    // the one shown before becomes available.
    chooser->ButtonPress(chooser->mButtons[1]->mId);
    EXPECT_EQ(screen->mCurrentIndex, 1);
    EXPECT_EQ(gProfiles[0].state.garden, "g1");
    EXPECT_FALSE(chooser->mButtons[0]->mDisabled);
    EXPECT_TRUE(chooser->mButtons[1]->mDisabled);
    // Locked and disabled buttons choose nothing.
    chooser->ButtonPress(chooser->mButtons[2]->mId);
    EXPECT_EQ(screen->mCurrentIndex, 1);

    ASSERT_NE(chooser->mDarkening, nullptr);
    chooser->ButtonDepress(chooser->mBackButton->mId);
    EXPECT_FALSE(IsOpen(chooser));

    // A second chooser on the same screen finds the flag already cleared, so it has nothing to
    // animate.
    auto* again = new SelectGardenMenu(screen);
    ShowMenu(again);
    EXPECT_TRUE(again->mUnlockedAnimations.empty());
}

// The images are locals whose addresses are handed to gImages, so the chooser must be closed and
// the entries reset before the test returns.
TEST_F(Chooser, EveryGardenHasASpotOfItsOwnInsideThePictureAndEachCanBeChosen) {
    Image popup, picture;
    popup.Create(640, 510);
    picture.Create(187, 144);
    gImages.Set("ChooseGarden", &popup);
    const int count = SelectGardenMenu::kSpotCount;
    for (int i = 0; i < count; ++i) gImages.Set("g" + std::to_string(i) + "Up", &picture);
    TestScreen* screen = MakeScreen(count, count);
    auto* chooser = new SelectGardenMenu(screen);
    ShowMenu(chooser);
    ASSERT_EQ(chooser->mButtons.size(), size_t(count));
    // The first three where the picture was drawn for them: top middle, bottom left, bottom right.
    const int kFirstThree[3][2] = {{320 - 3, 19}, {320 - 209, 251}, {320 + 202, 251}};
    for (int i = 0; i < 3; ++i) {
        // 187 / 2 is 93 in whole numbers, so the expected centre of 317 for the first button means
        // a left edge of 224.
        EXPECT_EQ(chooser->mButtons[size_t(i)]->mX + 187 / 2, kFirstThree[i][0]) << i;
        EXPECT_EQ(chooser->mButtons[size_t(i)]->mY, kFirstThree[i][1]) << i;
    }
    for (int i = 0; i < count; ++i) {
        const ButtonWidget* a = chooser->mButtons[size_t(i)];
        EXPECT_GE(a->mX, 0) << i;
        EXPECT_GE(a->mY, 0) << i;
        EXPECT_LE(a->mX + a->mWidth, popup.GetWidth()) << i;
        EXPECT_LE(a->mY + a->mHeight, popup.GetHeight()) << i;
        // Starting at i + 1 compares each pair once and never a button with itself.
        for (int j = i + 1; j < count; ++j) {
            const ButtonWidget* b = chooser->mButtons[size_t(j)];
            // Two rectangles are apart if one ends before the other begins, either across or down.
            // Using <= lets neighbours touch: a button from 18 to 205 is apart from one starting
            // at 205.
            bool apart = a->mX + a->mWidth <= b->mX || b->mX + b->mWidth <= a->mX || a->mY + a->mHeight <= b->mY ||
                         b->mY + b->mHeight <= a->mY;
            EXPECT_TRUE(apart) << "gardens " << i << " and " << j << " overlap";
        }
    }
    // Garden 0 is the one shown at first and its button is disabled. Going backwards leaves it for
    // last, when another garden is shown and it can be chosen.
    for (int i = count - 1; i >= 0; --i) {
        chooser->ButtonPress(chooser->mButtons[size_t(i)]->mId);
        EXPECT_EQ(screen->mCurrentIndex, i);
        EXPECT_EQ(gProfiles[0].state.garden, "g" + std::to_string(i));
    }
    chooser->Close();
    // The updates run between closing the chooser and taking the pictures away, while the images
    // it was drawn from still exist.
    Update(2);
    gImages.Set("ChooseGarden", nullptr);
    for (int i = 0; i < count; ++i) gImages.Set("g" + std::to_string(i) + "Up", nullptr);
}

TEST_F(Chooser, TheNoticesOpenTheChooser) {
    TestScreen* screen = MakeScreen(2, 2);
    // The title's key is built from the garden, the trophy number and a suffix: g0, 2 and title.
    gStrings.Set("g0_2_title", "Silver!");
    auto* trophy = new NewTrophyMenu("g0", 2, screen);
    EXPECT_EQ(trophy->mTitle, "Silver!");
    ShowMenu(trophy);
    trophy->Confirm();
    EXPECT_FALSE(IsOpen(trophy));
    SelectGardenMenu* chooser = FindOpen<SelectGardenMenu>();
    ASSERT_NE(chooser, nullptr);
    // This chooser is closed first, or the last check would find it instead of the one opened by
    // the second notice.
    chooser->Close();
    auto* unlocked = new UnlockedGardenMenu("g0", screen);
    ShowMenu(unlocked);
    unlocked->Dismiss();
    EXPECT_FALSE(IsOpen(unlocked));
    EXPECT_NE(FindOpen<SelectGardenMenu>(), nullptr);
}

using BoxModeNotice = FrontEndTest;

TEST_F(BoxModeNotice, TheAnimationIsCentredByTheTileSizeAndBackClosesAtOnce) {
    // The size is set before the menu is built, since the place is derived from it. With tiles of
    // 60 the animation starts 90 pixels, one and a half tiles, left of the middle.
    gInts.Set("tile-size", 60);
    auto* notice = new BoxmodeDisabledMenu();
    ShowMenu(notice);
    AnimationWidget* animation = nullptr;
    for (Widget* w : notice->mWidgets)
        if (auto* a = dynamic_cast<AnimationWidget*>(w)) animation = a;
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->mX, notice->mWidth / 2 - 90);
    EXPECT_EQ(animation->mY, 170);
    EXPECT_EQ(notice->mTitle, "");
    notice->ButtonDepress(notice->mBackButton->mId);
    EXPECT_FALSE(IsOpen(notice));
}

} // namespace
