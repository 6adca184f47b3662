#pragma once
// The flag words over and under the base modal widget, carried down one walk.
#include "widgets/FlagsMod.h"

// The flag bits that switch the walks and the hit test per subtree.
enum WidgetFlags {
    WIDGETFLAGS_UPDATE = 0x01,
    WIDGETFLAGS_MARK_DIRTY = 0x02,
    WIDGETFLAGS_DRAW = 0x04,
    WIDGETFLAGS_CLIP = 0x08,
    WIDGETFLAGS_ALLOW_MOUSE = 0x10,
    WIDGETFLAGS_ALLOW_FOCUS = 0x20,
    WIDGETFLAGS_BATCH_DRAW = 0x40,
    WIDGETFLAGS_CACHED_BLIT = 0x80,
};

struct ModalFlags {
    int mOverFlags = 0;
    int mUnderFlags = 0;
    bool mIsOver = false;

    int GetFlags() const { return mIsOver ? mOverFlags : mUnderFlags; }
    void ModFlags(const FlagsMod& mod) {
        mOverFlags = mod.Apply(mOverFlags);
        mUnderFlags = mod.Apply(mUnderFlags);
    }
};
