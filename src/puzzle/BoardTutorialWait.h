#pragma once
// What a tutorial board's script waits for (the animator's wait state; the
// runtime keeps 0 to 5, the tally 6).
enum BoardTutorialWait {
    BOARD_WAIT_MATCH = 7, // "match-hint": the hinted move
    BOARD_WAIT_CLICK_TILE = 8, // "click-tile": a double click on the step's cell
    BOARD_WAIT_SPADE = 9, // "use-spade": the spade digs
    BOARD_WAIT_SHUFFLE = 10, // "use-shuffle": the shuffle is used
    BOARD_WAIT_SWAP = 11, // "swap-tiles": any swap examined (3-Match)
};
