#pragma once
// The screen on which one puzzle is played: the garden behind the board,
// the board of the player's mode (or its tutorial form), the top bar, the
// points and cash counters, Help, Options and the two powerup buttons. It
// runs the clock, follows the overlay scripts' signals from "start" to
// "finished", arms the spade and hands over to the tally or the retry
// question. The board reaches it through its host interface.
#include "puzzle/PuzzleClock.h"
#include "puzzle/PuzzleHost.h"
#include "widgets/ClickListener.h"
#include "widgets/EditListener.h"
#include "widgets/Menu.h"

#include <string>
#include <vector>

class ButtonWidget;
class Hud;
class Image;
class NumericalTextWidget;
class OverlayAnimation;
class PlayGrid;
class PowerupButton;
struct PUZZLE;

// 0 built, 1 start overlay shown, 3 playing, 4 over (2 is never used).
enum PuzzleScreenState { PUZZLE_BUILT = 0, PUZZLE_START_SHOWN = 1, PUZZLE_PLAYING = 3, PUZZLE_OVER = 4 };

class PlayPuzzleMenu : public Menu, public EditListener, public ClickListener, public PuzzleHost {
public:
    int mPoints = 0;
    int mCash = 0;
    // The time left, the floor, the warnings and the played updates.
    PuzzleClock mClock;
    Hud* mHud = nullptr;
    NumericalTextWidget* mPointsText = nullptr;
    NumericalTextWidget* mCashText = nullptr;
    PowerupButton* mSpadeButton = nullptr;
    PowerupButton* mShuffleButton = nullptr;
    ButtonWidget* mOptionsButton = nullptr;
    ButtonWidget* mHelpButton = nullptr;
    int mMode = 1;
    int mLevel = 0;
    bool mTimed = false;
    OverlayAnimation* mWarningOverlay = nullptr;
    Image* mSpadeCursor = nullptr;
    bool mSpadeArmedThisClick = false;
    bool mSpadeArmed = false;
    bool mSpadeUsed = false;
    PlayGrid* mGrid = nullptr;
    int mState = PUZZLE_BUILT;
    // The tally was made: the puzzle is credited once.
    bool mScored = false;

    PlayPuzzleMenu();
    ~PlayPuzzleMenu() override;

    void UpdateActive() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g) override;
    void KeyChar(char ch) override;
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    using Menu::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void AnimationSignal(int widgetId, const std::string& message) override;
    void BeforeMouseDown(int clickCount) override;
    void AfterMouseDown(int clickCount) override;

    // PuzzleHost: what the board calls.
    void AddMoney(int amount) override { mCash += amount; }
    void AddPoints(int amount) override { mPoints += amount; }
    void SetSpadeMeter(double fraction, bool immediate) override;
    void SetShuffleMeter(double fraction, bool immediate) override;
    void MarkSpadeUsed() override { mSpadeUsed = true; }
    bool IsSpadeArmed() const override { return mSpadeArmed; }
    // Playing, with the keyboard focus.
    bool IsInputAllowed() const override { return mState == PUZZLE_PLAYING && mHasFocus; }
    void ShowStartOverlay() override;
    void OnNoMoreMoves() override;
    // Once: a second call (or one after time-up) is ignored.
    void Finish() override;
    ProfileState* GetProfile() override;
    void PlaySound(const std::string& name) override;
    void PlayBoardSnapshot(PlayGrid* board, Image* snapshot, int x, int y, Image* mask, double from, double to,
                           const std::string& signal) override;

    void OnSignal(int widgetId, const std::string& message);
    // The powerup (0 spade, 1 shuffle) was available and not used in play.
    bool IsPowerupBonusEarned(int kind) const;
    // The board's flower colours, in order.
    std::vector<int> GetColorSet() const;

    // The tutorial script of a level number in a mode.
    static std::string TutorialScriptName(int mode, int number);
    // The garden variant behind a level: "<garden>1" for even indexes, "<garden>2" for odd.
    static std::string GardenVariantName(const std::string& garden, int level);
    // A tutorial board is due: the level's script exists and is unseen, or
    // the tile tutorial is unseen.
    static bool WantsTutorialBoard(const ProfileState& profile, const std::string& scriptName);

private:
    void AddBoard(const PUZZLE& puzzle);
    void AddGarden(const std::string& garden);
};

// The current puzzle screen; cleared when that screen goes.
extern PlayPuzzleMenu* gPlayPuzzleMenu;
