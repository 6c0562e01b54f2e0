// The budgets the benchmark run is held to: CPU time per iteration, taken
// from the median of the repetitions (or the one run when not repeated).
#pragma once

#include <benchmark/benchmark.h>

// Prints the results as the console reporter does and keeps the figures of
// the budgeted benchmarks.
class budget_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
};

// Prints every budgeted figure against its budget; false when one is over.
bool budgets_kept();
