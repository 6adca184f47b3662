/*
 * Numbers the cursor kinds from 0 without gaps.
 */
#pragma once
// The cursor kinds the application shows.
enum CursorType {
    CURSOR_POINTER = 0,
    CURSOR_HAND = 1,
    CURSOR_DRAGGING = 2,
    CURSOR_TEXT = 3,
    CURSOR_CIRCLE_SLASH = 4,
    CURSOR_SIZEALL = 5,
    CURSOR_SIZENESW = 6,
    CURSOR_SIZENS = 7,
    CURSOR_SIZENWSE = 8,
    CURSOR_SIZEWE = 9,
    CURSOR_WAIT = 10,
    CURSOR_NONE = 11,
    CURSOR_CUSTOM = 12,
    // One past the last kind, 12, so adding a kind means raising it.
    NUM_CURSORS = 13,
};
