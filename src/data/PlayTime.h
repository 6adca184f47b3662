#pragma once
#include <string>

// Time played, advanced by one centisecond per update.
struct PlayTime {
    bool started = false; // never set; written as 0
    int hours = 0;
    int minutes = 0; // 0 to 59
    int centiseconds = 0; // 0 to 5999, within the current minute

    // started="%d" hours="%d" minutes="%d" centiseconds="%d"
    std::string FormatAttributes() const;
};
