#pragma once
// What a suspended script waits for. Game classes use values from 6 up.
enum WaitState {
    WAIT_NONE = 0,
    WAIT_FRAMES = 1,
    WAIT_WIDGETS = 2,
    WAIT_WIDGET = 3,
    WAIT_ANIMATIONS = 4,
    WAIT_CLICK = 5,
};
