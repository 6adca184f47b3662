#pragma once
// Money and trophy bookings of the shop as gardens, items and actions see
// them. The main screen's goal tracker saves each change and checks the
// trophies; this plain interface does nothing (screensaver, static gardens).
class GoalTrackerInterface {
public:
    virtual ~GoalTrackerInterface() = default;
    // After a completed purchase.
    virtual void Update() {}
    // Adds to the player's money (negative to pay).
    virtual void AddMoney(int amount) { (void)amount; }
};
