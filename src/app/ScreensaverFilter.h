#pragma once
// The screensaver host: while the program runs as a screensaver, every
// message of the main window passes AppBase::FilterScreensaverMessage first
// (ScreensaverFilter.cpp), which ends the program on real input and keeps
// input away from the game, and keeps the desktop from switching windows or
// starting its own screensaver over it; errors go to "ScrError.txt" in the
// data folder.

// Process-wide state of the filter.
extern bool gSaverStarted;     // the main window's creation was seen
extern bool gSaverEnding;      // the close is posted: every message passes on
extern int gSaverMouseX;       // last mouse position seen
extern int gSaverMouseY;
extern int gSaverMouseMoves;   // changed mouse positions seen
extern bool gScrErrorFirstWrite;  // the next error starts "ScrError.txt" anew

// Changed mouse positions the saver lets pass before it ends.
constexpr int kSaverMovesAllowed = 3;
