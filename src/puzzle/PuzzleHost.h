#pragma once
// What the board needs of the puzzle screen: the money and points counters,
// the powerup meters, the overlays of the flow and the screen's state. The
// puzzle screen implements it; tests drive a board with a fake host.
#include <string>

class Image;
class PlayGrid;
struct ProfileState;

class PuzzleHost {
public:
    virtual ~PuzzleHost() = default;

    // The puzzle's counters; the board only adds (money may be negative).
    virtual void AddMoney(int amount) = 0;
    virtual void AddPoints(int amount) = 0;
    // The screen's powerup meters; immediate jumps instead of running.
    virtual void SetSpadeMeter(double fill, bool immediate) = 0;
    virtual void SetShuffleMeter(double fill, bool immediate) = 0;
    // The spade was used on this click (the screen disarms it).
    virtual void MarkSpadeUsed() = 0;
    virtual bool IsSpadeArmed() const = 0;
    // The screen is playing (state 3) and has the focus.
    virtual bool IsInputAllowed() const = 0;
    // The intro has ended: the start overlay, once per screen; its end makes
    // the screen call PlayGrid::StartPlay.
    virtual void ShowStartOverlay() = 0;
    // A mode's hint search found no move.
    virtual void OnNoMoreMoves() = 0;
    // The board is complete and at rest: the screen calls PlayGrid::PlayFinish
    // and shows its finish.
    virtual void Finish() = 0;
    // The player whose puzzle this is (garden, mode, charges, tutorials).
    virtual ProfileState* GetProfile() = 0;
    virtual void PlaySound(const std::string& name) = 0;
    // A wipe of the board picture: snapshot (ownership passes) at (x, y) in
    // the board's parent, revealed by mask from "from" to "to", placed in
    // front of the board; its end signals "signal" to the board.
    virtual void PlayBoardSnapshot(PlayGrid* board, Image* snapshot, int x, int y, Image* mask, double from,
                                   double to, const std::string& signal) = 0;
};
