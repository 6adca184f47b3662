#pragma once
// Console output of Google Benchmark that also keeps each benchmark's time
// per iteration (real or CPU time) for ratios printed after the runs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(bool cpuTime = false) : mCpuTime(cpuTime) {}
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.iterations > 0) times[r.benchmark_name()] = mCpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

private:
    bool mCpuTime;
};
