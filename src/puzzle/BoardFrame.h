#pragma once
// Composes a mode board's frame picture from the mode's piece images into
// PlayGrid::mBorderImage: Box Mode from "border0_side", "border0_inner" and
// "border0_outer", 3-Match from the six "border1_" pieces. Called by the
// modes' AddedToManager before the board's own set-up.
class PlayGrid;

class BoardFrame {
public:
    static void Compose(PlayGrid& board);
};
