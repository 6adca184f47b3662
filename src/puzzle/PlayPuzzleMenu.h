#pragma once
// The screen on which one puzzle is played: the garden behind the board,
// the board of the player's mode (or its tutorial form), the top bar, the
// points and cash counters, Help, Options and the two powerup buttons. It
// runs the clock, follows the overlay scripts' signals from "start" to
// "finished", arms the spade and hands over to the tally or the retry
// question. The board reaches it through its host interface.
#include "puzzle/PuzzleClock.h"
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

class PlayPuzzleMenu : public Menu, public EditListener, public ClickListener {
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

    // What the board calls.
    void AddMoney(int amount) { mCash += amount; }
    void AddPoints(int amount) { mPoints += amount; }
    void SetSpadeMeter(double fraction, bool immediate);
    void SetShuffleMeter(double fraction, bool immediate);
    void MarkSpadeUsed() { mSpadeUsed = true; }
    void ShowStartOverlay();
    void OnNoMoreMoves();
    void Finish();
    void OnSignal(int widgetId, const std::string& message);

    // The board's input test: playing, with the keyboard focus.
    bool IsPlaying() const { return mState == PUZZLE_PLAYING && mHasFocus; }
    // The powerup (0 spade, 1 shuffle) was available and not used in play.
    bool IsPowerupBonusEarned(int kind) const;
    // The board's flower colours, in order.
    std::vector<int> GetColorSet() const;

    // The tutorial script of a level number in a mode.
    static std::string TutorialScriptName(int mode, int number);
    // The garden variant behind a level: "<garden>1" for even indexes, "<garden>2" for odd.
    static std::string GardenVariantName(const std::string& garden, int level);
};

// The current puzzle screen; cleared when that screen goes.
extern PlayPuzzleMenu* gPlayPuzzleMenu;
