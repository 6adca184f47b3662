#pragma once
// What a waiting step of the shop tutorial waits for (the runtime's wait
// state is then 6, kTutorialWaitState).
enum TutorialWait {
    TUTORIAL_WAIT_POPUP_OK = 0,
    TUTORIAL_WAIT_POPUP_READY = 1,
    TUTORIAL_WAIT_POPUP_CLOSING = 2,
    TUTORIAL_WAIT_BUTTON = 3,
    TUTORIAL_WAIT_TOOLBAR = 4,
    TUTORIAL_WAIT_PLANT = 6,
    TUTORIAL_WAIT_ANIMAL = 7,
    TUTORIAL_WAIT_DECOR = 8,
    TUTORIAL_WAIT_SWITCH = 9,
    TUTORIAL_WAIT_CLICK = 10,
};

constexpr int kTutorialWaitState = 6;
