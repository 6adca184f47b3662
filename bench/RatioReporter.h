#pragma once
// Console output of Google Benchmark that also keeps each benchmark's time
// per iteration (real or CPU time in `times`, real time in `realTimes`) for
// ratios printed after the runs. With --benchmark_repetitions the times kept
// are the medians of the repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(bool cpuTime = false) : mCpuTime(cpuTime) {}
    std::map<std::string, double> times, realTimes;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::string name = r.run_name.str();
            // With --benchmark_report_aggregates_only only the aggregates come.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times[name] = mCpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
                realTimes[name] = r.GetAdjustedRealTime();
            }
            if (r.iterations <= 0 || r.run_type != Run::RT_Iteration) continue;
            times[name] = Median(mRuns[name], mCpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime());
            realTimes[name] = Median(mRealRuns[name], r.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static double Median(std::vector<double>& all, double t) {
        all.push_back(t);
        std::vector<double> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    bool mCpuTime;
    std::map<std::string, std::vector<double>> mRuns, mRealRuns;
};
