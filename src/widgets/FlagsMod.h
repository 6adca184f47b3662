#pragma once
// Changes to a widget flag word for a container and its subtree.
struct FlagsMod {
    int mAddFlags = 0;
    int mRemoveFlags = 0;

    FlagsMod() = default;
    FlagsMod(int add, int remove) : mAddFlags(add), mRemoveFlags(remove) {}
    int Apply(int flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
};
