#pragma once
// Lookups of the mode-dependent constants and pictures: the name is the
// stem followed by the GameMode digit ("max-rock1", "ground0"). The board,
// its cells and tiles read them through here.
class Image;

class ModeNames {
public:
    // gInts[stem + digit].
    static int Int(const char* stem, int mode);
    // gImages[stem + digit].
    static Image* Picture(const char* stem, int mode);
    // gImages[stem + digit + "_transition"]: a ground step's sprite.
    static Image* StepPicture(const char* stem, int mode);
    // A level constant gates a feature: on from that 1-based level.
    static bool LevelReached(int level, const char* stem, int mode) { return level + 1 >= Int(stem, mode); }
};
