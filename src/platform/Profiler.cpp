/*
 * Adds up calls and time per named section in one process-wide Run. Begin clears and opens it,
 * ProfileScope objects time themselves and report through Add, and End fixes the span that
 * GetReport measures shares against. The lock guards the times and the section table; active is
 * atomic, so scopes can check it without locking.
 */
#include "platform/Profiler.h"

#include "platform/Clock.h"
#include "platform/TextFormat.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace plat {
namespace {

struct Section {
    uint64_t calls = 0;
    uint64_t micros = 0;
};

struct Run {
    std::mutex lock;
    std::atomic<bool> active{false};
    uint64_t start = 0;
    uint64_t end = 0;
    std::map<std::string, Section> sections;
};

Run& TheRun() {
    static Run run;
    return run;
}

} // namespace

bool Profiler::IsActive() { return TheRun().active.load(); }

void Profiler::Begin() {
    Run& run = TheRun();
    std::lock_guard lock(run.lock);
    run.sections.clear();
    run.start = run.end = CurrentClock().Microseconds();
    run.active = true;
}

void Profiler::End() {
    Run& run = TheRun();
    std::lock_guard lock(run.lock);
    if (!run.active) return;
    run.active = false;
    run.end = CurrentClock().Microseconds();
}

void Profiler::Add(const char* section, uint64_t microseconds) {
    Run& run = TheRun();
    if (!run.active) return;
    std::lock_guard lock(run.lock);
    // Checked again under the lock: End may have closed the run since, and its report must not
    // change afterwards.
    if (!run.active) return;
    Section& s = run.sections[section];
    ++s.calls;
    s.micros += microseconds;
}

std::string Profiler::GetReport() {
    Run& run = TheRun();
    std::lock_guard lock(run.lock);
    uint64_t end = run.active ? CurrentClock().Microseconds() : run.end;
    double total = double(end - run.start) / 1000.0;
    std::vector<std::pair<std::string, Section>> rows(run.sections.begin(), run.sections.end());
    // The map yields names in order, and the stable sort keeps that order among equal times.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.micros > b.second.micros; });
    std::string text = FormatString("Run: %.1f ms\r\n", total);
    text += "Section: calls, total ms, ms per call, % of the run\r\n";
    for (const auto& [name, s] : rows) {
        double ms = double(s.micros) / 1000.0;
        // 60 calls and 30000 microseconds in a 200 ms run print as 60, 30.0, 0.500, 15.0%.
        text += FormatString("%s: %llu, %.1f, %.3f, %.1f%%\r\n", name.c_str(), (unsigned long long)s.calls, ms,
                             s.calls ? ms / double(s.calls) : 0.0, total > 0 ? ms * 100.0 / total : 0.0);
    }
    return text;
}

ProfileScope::ProfileScope(const char* section) : mSection(section) {
    if (!Profiler::IsActive()) return;
    // Remembered, so a scope begun while no run is open adds nothing, even if one opens before it
    // ends.
    mTiming = true;
    mStart = CurrentClock().Microseconds();
}

ProfileScope::~ProfileScope() {
    if (mTiming) Profiler::Add(mSection, CurrentClock().Microseconds() - mStart);
}

} // namespace plat
