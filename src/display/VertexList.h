/*
 * Vertices go into the inline array until the 101st PushBack, which moves them to a heap block of
 * 200. mData points at whichever store is in use, and comparing it with mInline tells whether
 * there is a block to delete. Clear resets only the count, so a grown list keeps its block for
 * reuse.
 */
#pragma once
// A growable vertex list with room for 100 vertices inside the object.
#include <cstring>

#include "display/DisplayVertex.h"

class VertexList {
public:
    VertexList() = default;
    VertexList(const VertexList& other) {
        Reserve(other.mCount);
        std::memcpy(mData, other.mData, sizeof(DisplayVertex) * other.mCount);
        mCount = other.mCount;
    }
    VertexList& operator=(const VertexList&) = delete;
    ~VertexList() {
        if (mData != mInline) delete[] mData;
    }

    void Reserve(int n) {
        // Capacity never shrinks; growing past this test invalidates earlier pointers from Data().
        if (mCapacity >= n) return;
        DisplayVertex* fresh = new DisplayVertex[n];
        std::memcpy(fresh, mData, sizeof(DisplayVertex) * mCount);
        if (mData != mInline) delete[] mData;
        mData = fresh;
        mCapacity = n;
    }
    void PushBack(const DisplayVertex& v) {
        if (mCount == mCapacity) Reserve(2 * mCapacity);
        mData[mCount++] = v;
    }
    void Clear() { mCount = 0; }
    int Size() const { return mCount; }
    bool OnHeap() const { return mData != mInline; }
    DisplayVertex* Data() { return mData; }
    const DisplayVertex* Data() const { return mData; }
    DisplayVertex& operator[](int k) { return mData[k]; }
    const DisplayVertex& operator[](int k) const { return mData[k]; }

private:
    DisplayVertex mInline[100];
    DisplayVertex* mData = mInline;
    int mCount = 0;
    int mCapacity = 100;
};
