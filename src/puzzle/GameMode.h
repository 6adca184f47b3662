#pragma once
// The two puzzle modes. The digit of a mode is the suffix of every
// mode-dependent constant, image and script name ("ground%d").
enum GameMode {
    BoxMode = 0,
    ThreeMatch = 1,
};
