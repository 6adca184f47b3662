/*
 * Spends the space on the thresholds in turn: with 10, 20 and 30, a space of 35 pays 10 and 20,
 * and the remaining 5 stops at silver.
 */
#include "garden/TrophyLevel.h"

TrophyLevel GetTrophyLevel(const int thresholds[3], int space) {
    int level = 0;
    long long rest = space;
    for (int i = 0; i < 3; ++i) {
        if (rest < thresholds[i]) break;
        ++level;
        rest -= thresholds[i];
    }
    return TrophyLevel(level);
}
