/*
 * Maps handles to integers that their publishers own. One mutex covers each access, so Withdraw
 * cannot return while another thread is still reading.
 */
#include "anim/LiveIntegerTable.h"

LiveIntegerTable gLiveIntegers;

int LiveIntegerTable::Publish(const int* value) {
    std::lock_guard lock(mMutex);
    int handle = mNextHandle++;
    mValues[handle] = value;
    return handle;
}

void LiveIntegerTable::Withdraw(int handle) {
    std::lock_guard lock(mMutex);
    mValues.erase(handle);
}

bool LiveIntegerTable::Contains(int handle) const {
    std::lock_guard lock(mMutex);
    return mValues.count(handle) != 0;
}

int LiveIntegerTable::Read(int handle) const {
    std::lock_guard lock(mMutex);
    auto it = mValues.find(handle);
    // The number is copied out under the lock; a null pointer reads as 0 too.
    return it != mValues.end() && it->second ? *it->second : 0;
}
