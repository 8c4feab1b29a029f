// Runs the benchmarks of a program and then prints, per pair, how many times longer the first takes than the second.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Keeps each run's time per iteration by name (the median when repetitions are asked for).
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& R : Runs)
            if (R.aggregate_name.empty() || R.aggregate_name == "median")
                Times[R.run_name.function_name] = R.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Times;
};

// The benchmark program's main: runs what the command line selects, then the ratio of each pair under Title.
inline int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<std::pair<const char*, const char*>>& Pairs,
                                   const char* Title)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    std::printf("\n%s\n", Title);
    for (const auto& [Slower, Faster] : Pairs)
    {
        auto a = Reporter.Times.find(Slower), b = Reporter.Times.find(Faster);
        if (a != Reporter.Times.end() && b != Reporter.Times.end() && b->second > 0)
            std::printf("  %-26s / %-28s %6.2f\n", Slower, Faster, a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}
