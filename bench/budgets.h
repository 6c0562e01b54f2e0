// The budgets the benchmark run is held to: CPU time per iteration, taken
// from the median of the repetitions (or the one run when not repeated).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>

// Keeps the figures of the budgeted benchmarks and hands every report on to
// `display`, the reporter the command line asked for.
class budget_reporter : public benchmark::BenchmarkReporter {
public:
    explicit budget_reporter(benchmark::BenchmarkReporter* display) : display(display) {}
    bool ReportContext(const Context& context) override { return display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override { display->Finalize(); }

private:
    benchmark::BenchmarkReporter* display;
};

// Prints every budgeted figure against its budget to `out`; false when one is
// over.
bool budgets_kept(FILE* out);
