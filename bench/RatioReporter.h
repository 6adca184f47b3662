#pragma once
// Console output of Google Benchmark that also keeps each benchmark's time
// per iteration (real or CPU time) for ratios printed after the runs. With
// --benchmark_repetitions the time kept is the median of the repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(bool cpuTime = false) : mCpuTime(cpuTime) {}
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.iterations <= 0 || r.run_type != Run::RT_Iteration) continue;
            std::string name = r.run_name.str();
            auto& all = mRuns[name];
            all.push_back(mCpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime());
            std::vector<double> sorted = all;
            std::sort(sorted.begin(), sorted.end());
            size_t n = sorted.size();
            times[name] = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    bool mCpuTime;
    std::map<std::string, std::vector<double>> mRuns;
};
