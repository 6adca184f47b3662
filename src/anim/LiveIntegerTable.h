#pragma once
// Live game integers that scripts may show, published under small numbered
// handles. A script variable holds the handle's text, never an address; an
// unknown or withdrawn handle reads as 0.
#include <map>
#include <mutex>

class LiveIntegerTable {
public:
    // Publishes the integer; the handle is never 0 and never reused.
    int Publish(const int* value);
    // The publisher withdraws its integer before it goes away.
    void Withdraw(int handle);
    bool Contains(int handle) const;
    int Read(int handle) const;

private:
    mutable std::mutex mMutex;
    std::map<int, const int*> mValues;
    int mNextHandle = 1;
};

extern LiveIntegerTable gLiveIntegers;
