#pragma once
// The developer's profiler: while a run is open, named sections of the main
// loop (updates, drawing, presentation) add up their calls and time on the
// process clock; the report lists each section's share of the run. Any
// thread may time sections; one run at a time.
#include <cstdint>
#include <string>

namespace plat {

class Profiler {
public:
    static bool IsActive();
    // Opens a run, forgetting the last one.
    static void Begin();
    // Closes the run; its report stays readable until the next Begin.
    static void End();
    static std::string GetReport();

    // Adds one call of a section (a name that lives as long as the program).
    static void Add(const char* section, uint64_t microseconds);
};

// Times its own life as one call of a section while a run is open.
class ProfileScope {
public:
    explicit ProfileScope(const char* section);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    const char* mSection;
    uint64_t mStart = 0;
    bool mTiming = false;
};

} // namespace plat
