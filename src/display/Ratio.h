#pragma once
// A fraction of two ints, reduced by their greatest common divisor.
#include <numeric>

struct Ratio {
    int mNumerator = 0;
    int mDenominator = 1;

    Ratio() = default;
    Ratio(int numerator, int denominator) { Set(numerator, denominator); }
    void Set(int numerator, int denominator) {
        int g = std::gcd(numerator, denominator);
        if (g == 0) g = 1;
        mNumerator = numerator / g;
        mDenominator = denominator / g;
    }
    friend bool operator==(const Ratio& a, const Ratio& b) {
        return a.mNumerator == b.mNumerator && a.mDenominator == b.mDenominator;
    }
};
