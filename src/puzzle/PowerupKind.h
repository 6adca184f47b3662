#pragma once
// The two powerups, the index of their meters on the board.
enum PowerupKind {
    Spade = 0,
    Shuffle = 1,
};
