#pragma once
// Trophy levels of a garden kind and the step rule that turns a space total
// into a level: bronze needs t0, silver t0 + t1, gold t0 + t1 + t2.
enum TrophyLevel : int { noTrophy = 0, bronze = 1, silver = 2, gold = 3 };

TrophyLevel GetTrophyLevel(const int thresholds[3], int space);
